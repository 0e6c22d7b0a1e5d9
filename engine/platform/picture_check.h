#pragma once
// What a picture from outside claims to be, read from its first bytes without decoding
// it: the format (PNG or JPEG; anything else, SVG unless asked for, is refused) and the size in
// pixels, each bounded before the picture is decoded.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace eng::picture {

enum class Format { Unknown, Png, Jpeg, Svg };

struct Limits {
  int maxWidth = 2048;
  int maxHeight = 2048;
  size_t maxBytes = 4 * 1024 * 1024;
  // Whether an SVG document passes (its size is then left to the SVG size parser, which
  // bounds it); off by default.
  bool acceptSvg = false;
};

struct Info {
  Format format = Format::Unknown;
  int width = 0;
  int height = 0;
};

// Reads the format and the size. Returns false (the reason in `why`) for anything that is
// not a PNG or JPEG with a readable size within the limits, and for too many bytes. A
// refused SVG document still has its format set (Svg), so that callers can say so.
bool Check(std::span<const uint8_t> bytes, Info& info, std::string& why, const Limits& limits = {});

}  // namespace eng::picture
