#pragma once
// The drawing device over an SDL renderer (a window's accelerated renderer or a
// software renderer drawing into a surface).
//
// Over a surface (headless) nothing looks at the pixels unless they are read back,
// so the frame's commands are recorded and handed to the renderer only when they are
// (ReadPixels, a screenshot). A clear at BeginFrame covers the whole surface, so the
// commands before it are dropped unseen. The replay makes the same renderer calls in
// the same order as drawing at once would, so the pixels are the same. Likewise a large
// SVG raster is made when a replay first draws with it (or its size is asked for).
//
// The software renderer samples the nearest texel; a texture it draws smaller than its
// size is drawn from a copy filtered down to that size (SoftMinifier).
//
// On a GPU renderer, pictures decoded by the workers reach the GPU a few rows at a time
// within a budget of pixels per frame (uploadPixelsPerFrame), when they are drawn: a
// scene's pictures arriving together never make one long frame. A draw with a picture
// not all there yet is left out (it shows once whole, never as a plain box); a frame
// that is read back (a screenshot) sends everything it draws.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/soft_minify.h"
#include "engine/render/device.h"

namespace eng::backend {

// The SVG's own size: from its root element, or by rasterising it at its own size
// when that size is known to be small enough.
bool SdlSvgNaturalSize(std::span<const uint8_t> svg, int& w, int& h);
// Decodes a picture to straight RGBA pixels (RenderDevice::PictureDecoder): any thread.
bool SdlDecodePicture(std::span<const uint8_t> bytes, bool svg, int w, int h, Image& out);
// Writes straight RGBA pixels to a PNG file (logs when it cannot).
bool SdlSavePng(const Image& image, const std::string& path);

class SdlRenderDevice final : public RenderDevice {
 public:
  // Takes ownership of the renderer. `surface` (headless) is owned too when given.
  SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface);
  ~SdlRenderDevice() override;

  int width() const override;
  int height() const override;
  TextureId CreateTexture(const Image& image) override;
  TextureId LoadImage(std::span<const uint8_t> bytes, int* outW, int* outH) override;
  TextureId RasteriseSvg(std::span<const uint8_t> svg, int w, int h, int* outW, int* outH) override;
  bool SvgNaturalSize(std::span<const uint8_t> svg, int& w, int& h) override;
  bool TextureSize(TextureId id, int& w, int& h) const override;
  PictureDecoder pictureDecoder() const override { return &SdlDecodePicture; }
  TextureId AdoptDecoded(Image& image) override;
  void DestroyTexture(TextureId id) override;
  int textureCount() const override { return static_cast<int>(textures_.size()); }
  void BeginFrame(Color clear) override;
  void SetClipRect(const Rect* pixels) override;
  void DrawTriangles(TextureId texture, const DrawVertex* vertices, int vertexCount, const int* indices, int indexCount,
                     BlendMode blend) override;
  void Present() override;
  bool ReadPixels(Image& out) override;
  void RequestScreenshot(const std::string& path) override { pending_.push_back(path); }
  bool readBackPending() const override { return wholeFrame(); }
  bool SavePng(const Image& image, const std::string& path) override;
  Stats lastFrameStats() const override { return last_; }

  SDL_Renderer* renderer() const { return renderer_; }
  // Pixels sent to the GPU in one frame (at least a row of the picture drawn first).
  static constexpr long long kUploadPixelsPerFrame = 512 * 1024;
  void SetUploadPixelsPerFrame(long long pixels) { uploadPerFrame_ = std::max(1LL, pixels); }
  // Staging is for GPU renderers; tests turn it on over a software renderer on a window.
  void SetStagedUploads(bool on) { staged_ = on && !deferred_; }
  // Pictures whose pixels are still on their way to the GPU.
  int uploadsWaiting() const;
  // Draws once with every blend mode, with and without a picture and a clip, so that a
  // driver that builds its shaders when first used (OpenGL drawn in software does, for
  // tens of milliseconds each) builds them before the first frame, not in a later one.
  // The next frame's clear covers what it drew. Returns the milliseconds it took.
  double WarmUp();
  // Warms up once the first frame has been shown. That frame is drawn whole (every
  // picture it draws made at once, as for a screenshot), so the window shows it, never
  // an empty screen, meanwhile.
  void WarmUpAfterFirstFrame() { warmUpDue_ = true; }

 private:
  TextureId FromSurface(SDL_Surface* s, int* outW, int* outH);
  // An SDL texture of a surface (freed here); null on failure (logged).
  SDL_Texture* MakeTexture(SDL_Surface* s, int& w, int& h);
  struct Tex;
  // Rasterises a texture whose raster was put off; false when that fails.
  bool Materialise(Tex& t) const;
  // Sends the recorded commands to the renderer.
  void Replay();
  void DropRecorded();
  void ApplyClip(bool on, const SDL_Rect& rc);
  // Software renderer: when a triangle of the draw is too large for the renderer's
  // arithmetic, puts the draw with every such triangle split into pieces into
  // splitVerts_/splitIdx_ and returns true.
  bool SplitLarge(SDL_Texture* tex, const int* idx, int ni);
  // Sends triangles `idx` of verts_ to the renderer (split first when too large).
  bool Submit(SDL_Texture* tex, SDL_BlendMode mode, const int* idx, int ni);
  void Geometry(SDL_Texture* tex, SDL_BlendMode mode, const DrawVertex* v, int n, const int* idx, int ni, float H);
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  struct Tex {
    SDL_Texture* t = nullptr;
    int w = 0, h = 0;
    // A raster still to be made (deferred only): the SVG and the size asked for.
    std::vector<uint8_t> svg;
    int askW = 0, askH = 0;
    bool pending = false;
    // Pixels still to be sent to the GPU (staged only): rows from `sentRows` on.
    std::vector<uint8_t> staged;
    int sentRows = 0;
    bool staging = false;
    bool broken = false;  // the GPU refused it: drawn as nothing
  };
  // Sends the next rows of a staged picture within the frame's budget (all of it in a
  // frame that is read back); true once the texture is whole.
  bool Upload(Tex& t);
  // The frame being made shows every picture it draws: it is read back, or it is the
  // frame before the warm-up.
  bool wholeFrame() const { return !pending_.empty() || warmUpDue_; }
  mutable std::unordered_map<TextureId, Tex> textures_;
  TextureId next_ = 1;
  std::vector<SDL_Vertex> verts_;
  bool software_ = false;
  // A GPU renderer: decoded pictures are staged and sent within a budget per frame.
  bool staged_ = false;
  long long uploadPerFrame_ = kUploadPixelsPerFrame;
  long long uploadLeft_ = 0;
  bool warmUpDue_ = false;
  std::unique_ptr<SoftMinifier> minify_;  // software renderer only
  // Destroys one of our SDL textures and what is kept for it.
  void Free(SDL_Texture* t);
  std::vector<SDL_Vertex> splitVerts_;
  std::vector<int> splitIdx_;
  struct Piece { int v[3]; int depth; };
  std::vector<Piece> splitStack_;
  std::vector<std::string> pending_;
  Stats cur_, last_;

  // Recorded commands (surface only).
  bool deferred_ = false;
  struct Cmd {
    enum Kind : uint8_t { Clear, Clip, Draw } kind;
    bool clipOn = false;
    Uint8 rgba[4] = {0, 0, 0, 0};
    SDL_Rect clip{};
    SDL_Texture* tex = nullptr;
    TextureId lazy = 0;  // a texture whose raster is still to be made
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    float height = 0;
    size_t v0 = 0, i0 = 0;
    int nv = 0, ni = 0;
  };
  std::vector<Cmd> cmds_;
  std::vector<DrawVertex> recVerts_;
  std::vector<int> recIdx_;
  // Textures destroyed while recorded commands still use them (rasters still to be
  // made kept as they are, by id).
  std::vector<SDL_Texture*> doomed_;
  std::unordered_map<TextureId, Tex> doomedLazy_;
};

}  // namespace eng::backend
