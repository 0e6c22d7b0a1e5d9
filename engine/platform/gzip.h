#pragma once
// gzip streams (zlib). Inflate never throws and never grows past its output bound.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace eng::Gzip {

constexpr size_t kDefaultMaxOutput = 64 * 1024 * 1024;

// Decompresses a complete gzip stream (several members in a row are joined). nullopt
// for anything else: empty input, not gzip, a corrupt or truncated stream, trailing
// bytes that are not another member, or output beyond maxOutput.
std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> bytes, size_t maxOutput = kDefaultMaxOutput);
std::optional<std::vector<uint8_t>> Inflate(std::string_view bytes, size_t maxOutput = kDefaultMaxOutput);

// Compresses into one gzip member (level 0..9, -1 = zlib's default).
std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes, int level = -1);
std::vector<uint8_t> Deflate(std::string_view bytes, int level = -1);

}  // namespace eng::Gzip
