#pragma once
// Pictures loaded from the assets folder (SVG or bitmap) or made at run time.
//
// A Texture has a logical size in pixels (an SVG's own size, a bitmap's size) that
// sprites measure their regions in. Device textures are made lazily when first
// drawn: an SVG is rasterised at the pixel size it is drawn at, rounded up to a size
// step (SizeBucket), and cached per (path, step). An SVG that is one rectangle of one
// flat colour over its whole canvas is rasterised once, at the smallest step, however
// large it is drawn. A picture that cannot be read or
// decoded logs once and draws as a grey placeholder box; nothing crashes.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/device.h"

namespace eng {

class Texture {
 public:
  // Cached by path. Never null: a missing picture gives a placeholder (missing() true).
  static std::shared_ptr<Texture> Load(std::string_view path);
  // A texture from pixels made at run time (downloads, generated art). Not cached.
  static std::shared_ptr<Texture> FromImage(const Image& image, std::string name = "image");
  // From encoded bytes (PNG/JPEG/SVG); a bad picture gives a placeholder.
  static std::shared_ptr<Texture> FromBytes(std::span<const uint8_t> bytes, std::string name);

  const std::string& path() const { return path_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool isSvg() const { return svg_; }
  bool missing() const { return missing_; }
  // One flat colour over the whole picture (an SVG of a single covering rectangle).
  bool flat() const { return flat_; }

  // The device texture to draw this picture about `screenPixels` wide or high (its
  // larger side). 0 when no device is set.
  TextureId Acquire(float screenPixels);
  // Size steps for rasterising: 16, 24, 32, 48, 64, 96, ... up to 4096.
  static int SizeBucket(float pixels);

  // Drops every device texture (device change, tests). Textures stay usable.
  static void ReleaseDeviceTextures();
  // Forgets the path cache (tests).
  static void ClearCache();

  // How asset bytes are read (relative path -> bytes). The default reads through
  // eng::Resources (relative paths below the asset root); absolute paths are read as
  // files (our own tools and tests).
  using Reader = std::function<bool(std::string_view path, std::vector<uint8_t>& out)>;
  static void SetReader(Reader reader);
  static bool ReadAsset(std::string_view path, std::vector<uint8_t>& out);

  // The SVG's size from its root element (width/height, else the view box).
  static bool ParseSvgSize(std::span<const uint8_t> svg, int& w, int& h);

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

 private:
  Texture() = default;
  void MakePlaceholder(int w, int h);
  std::string path_;
  std::vector<uint8_t> bytes_;  // encoded picture (SVG, PNG, ...)
  Image image_;                 // run-time pixels
  int width_ = 0, height_ = 0;
  bool svg_ = false, missing_ = false;
  bool flat_ = false;  // an SVG of one flat colour over its whole canvas
  struct Raster { int bucket; TextureId id; };
  std::vector<Raster> rasters_;
  uint32_t deviceEpoch_ = 0;
  friend struct TextureAccess;
};

}  // namespace eng
