/*
 * Recognises a picture's format and reads its pixel size from the header bytes alone. Check
 * refuses oversized input first, then tries the PNG, JPEG and SVG tests in that order, and the
 * first match settles the format. The PNG and JPEG readers hand back an unsigned width and height,
 * which Check holds against the limits before storing them as int. The helpers keep no state and
 * answer a mismatch with false.
 */
#include "engine/platform/picture_check.h"

#include <algorithm>
#include <string_view>

namespace eng::picture {

namespace {

uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t Be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | uint32_t{p[1]}; }

// PNG: the signature, then the IHDR chunk first with the width and height.
bool PngSize(std::span<const uint8_t> b, uint32_t& w, uint32_t& h) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The 24 bytes cover all that is read below: 8 of signature, 4 of chunk length, 4 of chunk type
  // and 4 each for width and height.
  if (b.size() < 24) return false;
  for (int i = 0; i < 8; ++i)
    if (b[i] != kSignature[i]) return false;
  if (Be32(&b[8]) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
  w = Be32(&b[16]);
  h = Be32(&b[20]);
  return true;
}

// JPEG: segments after the start-of-image marker until a start-of-frame segment.
bool JpegSize(std::span<const uint8_t> b, uint32_t& w, uint32_t& h) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return false;
    const uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // end, or scan data before any frame
    const size_t length = Be16(&b[i + 2]);
    // The length counts its own two bytes but not the marker, so less than 2 is malformed. The
    // second test keeps the whole segment inside the buffer, and the frame reads below rely on
    // that.
    if (length < 2 || i + 2 + length > b.size()) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7) return false;
      h = Be16(&b[i + 5]);
      w = Be16(&b[i + 7]);
      return true;
    }
    // A segment of length 16 at i = 2 puts the next marker at 2 + 2 + 16 = 20.
    i += 2 + length;
  }
  return false;
}

// An SVG document: "<svg" near the start, after blanks and an XML declaration or comments.
bool LooksSvg(std::span<const uint8_t> b) {
  const std::string_view text(reinterpret_cast<const char*>(b.data()), std::min<size_t>(b.size(), 1024));
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  return i < text.size() && text[i] == '<' && text.find("<svg") != std::string_view::npos;
}

}  // namespace

bool Check(std::span<const uint8_t> bytes, Info& info, std::string& why, const Limits& limits) {
  info = {};
  if (bytes.size() > limits.maxBytes) {
    why = "the picture has " + std::to_string(bytes.size()) + " bytes, more than " + std::to_string(limits.maxBytes);
    return false;
  }
  uint32_t w = 0, h = 0;
  if (PngSize(bytes, w, h)) {
    info.format = Format::Png;
  } else if (JpegSize(bytes, w, h)) {
    info.format = Format::Jpeg;
  } else if (LooksSvg(bytes)) {
    info.format = Format::Svg;
    // Width and height stay 0 on this path, so a caller must not take them as the size.
    if (limits.acceptSvg) return true;
    why = "an SVG document, and only PNG or JPEG pictures are taken";
    return false;
  } else {
    why = limits.acceptSvg ? "not a PNG, JPEG or SVG picture" : "not a PNG or JPEG picture";
    return false;
  }
  // Comparing as unsigned before the casts matters: with the default limits a width of 0x80000000
  // is refused here instead of turning negative as an int.
  if (w == 0 || h == 0 || w > static_cast<uint32_t>(limits.maxWidth) || h > static_cast<uint32_t>(limits.maxHeight)) {
    why = "picture size " + std::to_string(w) + "x" + std::to_string(h) + " outside 1x1.." +
          std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight);
    return false;
  }
  info.width = static_cast<int>(w);
  info.height = static_cast<int>(h);
  return true;
}

}  // namespace eng::picture
