#pragma once
// The drawing device: textures, triangles, frames, screenshots. Implemented by the
// backends (an SDL renderer on a window, or a software renderer into memory).
//
// Coordinates given to the device are output pixels with the origin at the bottom
// left (as Screen and Input use). Texture pixels are RGBA8, straight alpha, top row
// first. Every call is safe with bad input: a failure logs and returns 0/false.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

using TextureId = uint32_t;  // 0: no texture (draws plain colour)

struct DrawVertex {
  Vec2 position;  // output pixels, origin bottom-left
  Vec2 uv;        // 0..1, v = 0 at the texture's top row
  Color color = Color::White();
};

enum class BlendMode { Alpha = 0, Additive = 1, Opaque = 2 };

// RGBA8 pixels, straight alpha, top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool empty() const { return width <= 0 || height <= 0; }
  uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class RenderDevice {
 public:
  // The process-wide device (set by the backend; tests may set fakes). May be null.
  static RenderDevice* Get();
  static void Set(RenderDevice* device);

  virtual ~RenderDevice() = default;

  virtual int width() const = 0;   // output size in pixels
  virtual int height() const = 0;

  // ---- textures
  virtual TextureId CreateTexture(const Image& image) = 0;
  // Decodes PNG/JPEG/... bytes.
  virtual TextureId LoadImage(std::span<const uint8_t> bytes, int* outW = nullptr, int* outH = nullptr) = 0;
  // Rasterises SVG bytes to fit within w x h pixels keeping the aspect ratio (a
  // non-positive w or h: fit the other one; both non-positive: the natural size).
  virtual TextureId RasteriseSvg(std::span<const uint8_t> svg, int w, int h, int* outW = nullptr, int* outH = nullptr) = 0;
  // The SVG's own size in pixels (its width/height or view box).
  virtual bool SvgNaturalSize(std::span<const uint8_t> svg, int& w, int& h) = 0;
  virtual bool TextureSize(TextureId id, int& w, int& h) const = 0;
  // Turns encoded picture bytes into pixels without touching the device: an SVG
  // rasterised to fit w x h (as RasteriseSvg fits it), a bitmap at its own size, in a
  // form only AdoptDecoded of a device with the same decoder takes. Safe on any
  // thread, also while the device changes or goes. False on failure.
  using PictureDecoder = bool (*)(std::span<const uint8_t> bytes, bool svg, int w, int h, Image& out);
  // The device's decoder (null: pictures are made on the frame's thread only).
  virtual PictureDecoder pictureDecoder() const { return nullptr; }
  // A texture of pixels pictureDecoder() made (it may take the pixels over).
  virtual TextureId AdoptDecoded(Image& image) { return CreateTexture(image); }
  virtual void DestroyTexture(TextureId id) = 0;
  // Number of live textures (diagnostics, tests).
  virtual int textureCount() const = 0;

  // ---- frames
  virtual void BeginFrame(Color clear) = 0;
  // Restricts drawing to a rectangle of output pixels (origin bottom-left); null: none.
  virtual void SetClipRect(const Rect* pixels) = 0;
  virtual void DrawTriangles(TextureId texture, const DrawVertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendMode blend = BlendMode::Alpha) = 0;
  // Runs of triangles in one vertex and index buffer, drawn in order: each run has its
  // texture and blend, and its indices count from its first vertex. The draw list
  // hands a whole camera's quads over in one call (one texture change a quad is
  // common). The device may take the buffers' contents (leaving spent buffers of its
  // own in their place): the caller only clears them afterwards. By default each run
  // is a DrawTriangles call.
  struct Batch {
    TextureId texture = 0;
    BlendMode blend = BlendMode::Alpha;
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;
    // Whether the run lies inside buffers of this many vertices and indices.
    bool Within(size_t vertices, size_t indices) const {
      return firstVertex >= 0 && vertexCount >= 0 && firstIndex >= 0 && indexCount >= 0 &&
             static_cast<size_t>(firstVertex) + vertexCount <= vertices &&
             static_cast<size_t>(firstIndex) + indexCount <= indices;
    }
  };
  virtual void DrawBatches(std::vector<DrawVertex>& vertices, std::vector<int>& indices, const Batch* batches, int batchCount);
  // Shows the frame. A pending screenshot is written from the finished frame first.
  virtual void Present() = 0;

  // ---- read back
  // The frame as drawn so far (before Present) or, on the headless device, the last
  // presented frame. Top row first.
  virtual bool ReadPixels(Image& out) = 0;
  // Writes the next finished frame (at Present) to a PNG file.
  virtual void RequestScreenshot(const std::string& path) = 0;
  // A screenshot is asked for: the frame being made will be read back. Every picture it
  // draws is made at once (a device may also ask that for a frame it wants whole).
  virtual bool readBackPending() const { return false; }
  // Writes an image to a PNG file now.
  virtual bool SavePng(const Image& image, const std::string& path) = 0;

  // A device that draws only frames that are read back (headless) draws every
  // presented frame when asked (honest timing); others draw every frame anyway.
  virtual void SetDrawEveryFrame(bool on) {}

  // Draw statistics of the last finished frame; a frame with screenshots also tells
  // how long reading its pixels back took (drawing it included) and encoding them.
  struct Stats {
    int drawCalls = 0;
    int triangles = 0;
    double readBackMs = 0;
    double encodeMs = 0;
    // Pictures sent to a GPU renderer (none for devices drawing in memory): the pixels
    // and the time it took, and the draws left out because their picture was not all
    // there yet.
    long long uploadPixels = 0;
    double uploadMs = 0;
    int drawsWaiting = 0;
  };
  virtual Stats lastFrameStats() const = 0;

 protected:
  // Reads the frame back once and writes it to every path in `pending` (emptied),
  // timing both into `stats`.
  void SaveScreenshots(std::vector<std::string>& pending, Stats& stats);
};

}  // namespace eng
