#pragma once
// Pictures loaded from the assets folder (SVG or bitmap) or made at run time.
//
// A Texture has a logical size in pixels (an SVG's own size, a bitmap's size) that
// sprites measure their regions in. Its device texture (one raster at a time) is made
// when first drawn: an SVG is rasterised at the pixel size it is drawn at, and again
// only when it is drawn much larger or much smaller than that raster. An SVG that is
// one rectangle of one flat colour over its whole canvas is rasterised once, small,
// however large it is drawn. A picture that cannot be read or decoded logs once and
// draws as a grey placeholder box; nothing crashes.
//
// Memory: rasters are held under a byte budget (a setting); past it the rasters least
// recently drawn are dropped (made again, alike, when next drawn). A raster not drawn
// for a while (an area that was left) is dropped too. Rasterising during the draw is
// bounded per frame (in pixels, so runs stay repeatable): past the bound a picture
// that has no raster yet waits for a later frame, and one that wants a sharper raster
// draws from the one it has.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/device.h"

namespace eng {

struct PictureJob;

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
  // larger side). 0 when no device is set, or (while a frame is drawn) when the frame's
  // rasterising is used up and the picture has no raster yet.
  TextureId Acquire(float screenPixels);
  // Size steps: 16, 24, 32, 48, 64, 96, ... up to 4096 (the smallest raster size is
  // the first step; flat pictures are rasterised at it).
  static int SizeBucket(float pixels);
  // The raster's larger side (0: none).
  int rasterSide() const { return raster_.id ? raster_.side : 0; }

  // ---- memory
  // Bytes of rasters held at most (default 96 MB); 0: no bound.
  static void SetBudgetBytes(size_t bytes);
  static size_t budgetBytes();
  // Bytes of rasters held now.
  static size_t rasterBytes();
  // Frames a raster may go undrawn before it is dropped (default 300); 0: never.
  static void SetIdleFrames(int frames);
  // Called by the render system around each frame's draw: counts frames, bounds the
  // rasterising of the frame, drops idle rasters.
  static void BeginDrawFrame();
  static void EndDrawFrame();
  // Pixels a frame's draw may rasterise (default 600,000).
  static void SetFrameRasterPixels(long long pixels);
  // Drops the rasters of every picture not drawn in the last `frames` frames (an area
  // left behind). Returns the bytes released.
  static size_t ReleaseUndrawn(int frames = 1);
  // At the end of the next frame's draw, drops the rasters of every picture that frame
  // did not draw (a scene switch calls it once the area left is hidden).
  static void ReleaseUndrawnAfterNextDraw();

  // ---- decoding away from the frame
  // Pictures decoded and rasterised on worker threads (default off): a picture with no
  // raster yet is left out of the frames until its raster is ready (a frame or a few
  // later), one drawn much larger keeps its raster until the sharper one is ready, and
  // a frame that is read back (a screenshot) waits for every picture it draws, so
  // screenshots are the same whatever the timing. The rasterising then never happens
  // inside a frame's draw, however many pictures a scene brings in at once.
  static void SetBackgroundDecoding(bool on);
  static bool backgroundDecoding();
  // Waits until every picture asked for is decoded (tests, tools); the next frame
  // that draws them takes them in.
  static void FinishBackgroundWork();
  // Bytes the pictures being decoded at once may hold (default 24 MB; a picture counts
  // twice its raster: decoded, then copied); past it a picture waits for those under
  // way, and one larger than the bound is decoded alone. 0: no bound.
  static void SetDecodeBytes(size_t bytes);
  // The most bytes pictures being decoded held at once since the last SetDecodeBytes.
  static size_t decodeBytesPeak();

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
  struct Raster { int side = 0; int w = 0, h = 0; TextureId id = 0; };
  Raster raster_;
  uint64_t drawnFrame_ = 0;  // the frame it was last drawn in
  uint64_t handedFrame_ = 0;  // the frame its raster was last handed out in
  TextureId AcquireRaster(float screenPixels);  // Acquire's work
  uint32_t deviceEpoch_ = 0;
  void DropRaster();
  // Decoding on a worker (background decoding): the job under way and the raster side
  // it was asked for.
  std::shared_ptr<PictureJob> job_;
  // A sharper raster to ask for once the job under way is in (the picture, with no
  // raster yet, was drawn much larger meanwhile); 0: none.
  int nextSide_ = 0;
  // Asks a worker for the raster of `side` pixels (replacing a job under way).
  void Ask(int side);
  // Takes in the finished job's pixels as the raster; false when it failed.
  bool TakeJob();
  // Drops the job under way.
  void DropJob();
  // The raster (or the one asked for) is the picture drawn at `side` pixels.
  int wantedSide() const;
  // Makes the raster for `side` pixels (replacing any); false when that fails.
  bool MakeRaster(int side);
  // Keeps device texture `id` (w x h; 0: a placeholder of image_) as the raster for
  // `side` pixels, within the budget; false when there is none.
  bool KeepRaster(int side, TextureId id, int w, int h);
  friend struct TextureAccess;
};

}  // namespace eng
