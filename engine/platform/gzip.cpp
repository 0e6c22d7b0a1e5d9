/*
 * Wraps zlib to turn whole buffers into gzip and back. Inflating passes through a fixed stack
 * chunk into a growing vector, with the bound checked before each append; deflating sizes its
 * output up front and finishes in one call. Each call sets up and ends its own z_stream, so calls
 * share no state.
 */
#include "engine/platform/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace eng::Gzip {

std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> bytes, size_t maxOutput) {
  if (bytes.size() < 18) return std::nullopt;  // smaller than any gzip member
  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  zs.next_in = const_cast<Bytef*>(bytes.data());
  size_t left = bytes.size();
  bool ok = false;
  for (;;) {
    // avail_in is a uInt, so input is fed in slices of at most 1 GiB. inflate advances next_in
    // itself, so only the count is refilled.
    if (zs.avail_in == 0 && left > 0) {
      uInt take = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
      zs.avail_in = take;
      left -= take;
    }
    zs.next_out = chunk;
    zs.avail_out = sizeof(chunk);
    int rc = inflate(&zs, Z_NO_FLUSH);
    size_t produced = sizeof(chunk) - zs.avail_out;
    // Output of exactly maxOutput bytes still passes; one byte more fails the whole call.
    if (out.size() + produced > maxOutput) break;
    out.insert(out.end(), chunk, chunk + produced);
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0 && left == 0) { ok = true; break; }
      // Another member follows: it must be a gzip member too.
      if (inflateReset(&zs) != Z_OK) break;
      continue;
    }
    if (rc == Z_BUF_ERROR && zs.avail_in == 0 && left == 0) break;  // truncated
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
  }
  inflateEnd(&zs);
  if (!ok) return std::nullopt;
  return out;
}

std::optional<std::vector<uint8_t>> Inflate(std::string_view bytes, size_t maxOutput) {
  return Inflate(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), maxOutput);
}

std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes, int level) {
  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  if (level < -1 || level > 9) level = -1;
  // Half the uInt range leaves room for the margin deflateBound adds, so the casts to uInt below
  // lose nothing.
  if (bytes.size() > std::numeric_limits<uInt>::max() / 2) return {};
  if (deflateInit2(&zs, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32);
  zs.next_in = const_cast<Bytef*>(bytes.data());
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  size_t n = out.size() - zs.avail_out;
  deflateEnd(&zs);
  // An empty vector means failure, since even empty input compresses to a member with header and
  // trailer.
  if (rc != Z_STREAM_END) return {};
  out.resize(n);
  return out;
}

std::vector<uint8_t> Deflate(std::string_view bytes, int level) {
  return Deflate(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), level);
}

}  // namespace eng::Gzip
