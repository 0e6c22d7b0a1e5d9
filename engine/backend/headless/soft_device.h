#pragma once
// The software drawing device: one RGBA surface in memory, drawn with a SIMD
// compositing library (pixman). It serves the headless backend and a window with no
// GPU.
//
// Every draw of the engine is a convex polygon (a quad, or the part of one a mask
// leaves) with one texture mapping and one colour. An axis-aligned polygon is drawn
// as a blit over whole pixels (a plain copy when the texture is not scaled, else an
// affine composite with a bilinear filter); any other polygon (rotated, cut by a mask)
// is drawn through a coverage mask with smooth edges. A texture drawn much smaller
// than its size is drawn from a copy filtered down to that size (kept for the next
// frames). Textures are kept premultiplied, once: the device holds no other copy.
//
// Nothing looks at the pixels of a headless frame unless they are read back, so by
// default the frame's commands are recorded and drawn only when they are (ReadPixels,
// a screenshot). With drawEveryFrame every presented frame is drawn (honest timing).
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/device.h"

union pixman_image;

namespace eng::backend {

struct SpanPoint;

class SoftRenderDevice final : public RenderDevice {
 public:
  SoftRenderDevice(int width, int height);
  ~SoftRenderDevice() override;
  SoftRenderDevice(const SoftRenderDevice&) = delete;
  SoftRenderDevice& operator=(const SoftRenderDevice&) = delete;
  bool ok() const { return target_ != nullptr; }
  // A new output size (a headless screen resized): the surface is made again, cleared;
  // textures stay. False (the old size kept) when the new surface cannot be made.
  bool Resize(int width, int height);

  int width() const override { return w_; }
  int height() const override { return h_; }
  TextureId CreateTexture(const Image& image) override;
  TextureId LoadImage(std::span<const uint8_t> bytes, int* outW, int* outH) override;
  TextureId RasteriseSvg(std::span<const uint8_t> svg, int w, int h, int* outW, int* outH) override;
  bool SvgNaturalSize(std::span<const uint8_t> svg, int& w, int& h) override;
  bool TextureSize(TextureId id, int& w, int& h) const override;
  PictureDecoder pictureDecoder() const override;
  TextureId AdoptDecoded(Image& image) override;
  void DestroyTexture(TextureId id) override;
  int textureCount() const override { return static_cast<int>(textures_.size()); }
  void BeginFrame(Color clear) override;
  void SetClipRect(const Rect* pixels) override;
  void DrawTriangles(TextureId texture, const DrawVertex* vertices, int vertexCount, const int* indices, int indexCount,
                     BlendMode blend) override;
  void DrawBatches(std::vector<DrawVertex>& vertices, std::vector<int>& indices, const Batch* batches, int batchCount) override;
  void Present() override;
  bool ReadPixels(Image& out) override;
  void RequestScreenshot(const std::string& path) override { pending_.push_back(path); }
  bool readBackPending() const override { return !pending_.empty() || wholeNext_; }
  // The next frame waits for every picture it draws, as a read-back frame does: a window's
  // first frame shows the splash whole instead of its background alone.
  void DrawNextFrameWhole() { wholeNext_ = true; }
  bool SavePng(const Image& image, const std::string& path) override;
  Stats lastFrameStats() const override { return last_; }

  // Shows each presented frame (a window): called with the drawn surface (see
  // pixels()) at every Present, which then draws every frame.
  using Presenter = std::function<void(const uint32_t* pixels, int width, int height)>;
  void SetPresenter(Presenter p) { presenter_ = std::move(p); }
  // Draw every presented frame, not only those read back.
  void SetDrawEveryFrame(bool on) override { drawEveryFrame_ = on; }
  bool drawEveryFrame() const { return drawEveryFrame_; }
  // Bytes of texture pixels held (rasters and their filtered and mirrored copies).
  size_t textureBytes() const { return textureBytes_; }
  // The filtered-down and mirrored copies are a cache with a byte cap of their own:
  // when a new copy would pass it, the least recently drawn copies are freed (never
  // one the frame being drawn has used; that frame may go over the cap). A freed copy
  // is made again when next drawn.
  static constexpr size_t kDefaultCopyBudgetBytes = 28u << 20;
  void SetCopyBudgetBytes(size_t bytes) { copyBudget_ = bytes; }
  size_t copyBytes() const { return copyBytes_; }
  // Seconds spent drawing (replaying recorded commands) in the last presented frame.
  double lastDrawSeconds() const { return lastDrawSeconds_; }
  // The surface as premultiplied BGRA (one 32-bit word a pixel, alpha in the top
  // byte), top row first (stride width * 4).
  const uint32_t* pixels() const { return bits_; }
  // Turned and cut polygons through the span filler (default) or pixman's coverage
  // mask and affine composite (kept to compare the two).
  void SetSpanFiller(bool on) { spans_ = on; }

 private:
  struct Copy {
    int w = 0, h = 0;
    pixman_image* img = nullptr;    // sampled through a transform
    pixman_image* plain = nullptr;  // the same pixels, never transformed
    uint64_t used = 0;
  };
  struct Tex {
    std::vector<uint8_t> store;   // the pixels, when they came decoded (else img owns them)
    pixman_image* img = nullptr;  // never transformed
    pixman_image* xf = nullptr;   // the same pixels, sampled through a transform
    int w = 0, h = 0;
    bool uniform = false;         // every texel the same (drawn as a plain colour)
    uint32_t texel = 0;
    pixman_image* mirror = nullptr;    // mirrored left to right, made when first drawn so
    pixman_image* mirrorXf = nullptr;  // the same pixels, sampled through a transform
    uint64_t mirrorUsed = 0;
    std::vector<Copy> copies;     // filtered-down copies, most recently used kept
    // Parts of the texture (a nine-slice panel's pieces, a sheet's sprites) sampled on
    // their own, so that filtering never reaches texels beyond the part.
    struct Part { int x0, y0, x1, y1; pixman_image* img; uint64_t used; };
    std::vector<Part> parts;
  };
  struct Cmd {
    enum Kind : uint8_t { Clear, Clip, Draw } kind;
    BlendMode blend = BlendMode::Alpha;
    uint32_t clearPixel = 0;
    int clip[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 in surface rows (top first)
    TextureId tex = 0;
    size_t v0 = 0, i0 = 0;
    int nv = 0, ni = 0;
  };
  struct P { double x, y, u, v; };

  // Takes `img` as a texture; `store` holds its pixels when pixman does not.
  // A texture of decoded bytes (LoadImage, RasteriseSvg); 0 on failure (logged).
  TextureId Decoded(std::span<const uint8_t> bytes, bool svg, int w, int h, int* outW, int* outH);
  TextureId Adopt(pixman_image* img, int w, int h, std::vector<uint8_t> store = {});
  void FreeTex(Tex& t);
  Tex* Find(TextureId id);
  // A live texture (not one destroyed while recorded draws use it); null when none.
  Tex* Live(TextureId id);
  // Checks a draw as DrawTriangles takes it and counts it: -1 refused, else whether
  // it is textured.
  int Accept(TextureId texture, const DrawVertex* v, int n, const int* idx, int ni);
  void Replay();
  // Whether the commands right after the clear at cmds_[clear] paint every pixel over
  // with an opaque fill (a camera's background), so the clear need not be drawn.
  bool CoveredNext(size_t clear) const;
  void DropRecorded();
  void Draw(const Cmd& c);
  void Polygon(Tex* tex, BlendMode blend, const P* poly, int n, Color color);
  // A copy of `t` filtered down for a draw that takes du x dv texels of it per output
  // pixel; null when it is drawn as it is.
  Copy* Shrunk(Tex& t, double du, double dv);
  // Samples `src` through the mapping A, B (output pixel -> texel) over the output
  // rectangle, or blits from `base` (the same texels at baseX, baseY, never
  // transformed) when the mapping does not scale; times the colour; through `cover`.
  void DrawSampled(pixman_image* src, pixman_image* base, int baseX, int baseY, const double (&A)[2][2],
                   const double (&B)[2], int op, pixman_image* cover, Color color, bool white, bool opaque, int x0, int y0,
                   int x1, int y1);
  // Fills the polygon spanPoly_ span by span (src null: a plain colour).
  void Spans(pixman_image* src, const double (&A)[2][2], const double (&B)[2], uint32_t color, bool additive, int x0,
             int y0, int x1, int y1);
  // Frees least recently drawn copies (filtered or mirrored; none drawn in this
  // frame) until `adding` more bytes fit under the copy budget, or none is left.
  void MakeRoomForCopy(size_t adding);
  void FreeCopy(Copy& c);
  void FreeMirror(Tex& t);
  // Makes t.mirror when missing; false when that fails.
  bool Mirror(Tex& t);
  // The image of texels [x0, x1) x [y0, y1) of `t`, edges repeated outwards.
  pixman_image* Part(Tex& t, int x0, int y0, int x1, int y1);
  void Composite(int op, pixman_image* src, pixman_image* mask, int x0, int y0, int x1, int y1);

  int w_ = 0, h_ = 0;
  uint32_t* bits_ = nullptr;
  bool spans_ = true;  // polygons that are not whole-pixel rectangles: span filler
  const SpanPoint* spanPoly_ = nullptr;  // the polygon being drawn by spans
  int spanN_ = 0;
  pixman_image* target_ = nullptr;
  pixman_image* coverage_ = nullptr;  // a8, output-sized: polygon coverage
  pixman_image* tinted_ = nullptr;    // output-sized: a texture times a colour (made when first needed)
  pixman_image* solid_ = nullptr;     // 1x1 repeating colour
  pixman_image* solidAlpha_ = nullptr;  // 1x1 repeating a8
  pixman_image* solidCa_ = nullptr;   // 1x1 repeating component-alpha colour
  uint32_t* solidBits_ = nullptr;
  uint8_t* solidAlphaBits_ = nullptr;
  uint32_t* solidCaBits_ = nullptr;
  std::unordered_map<TextureId, Tex> textures_;
  // Recently looked-up textures (the map's elements stay where they are until erased).
  static constexpr TextureId kLookup = 64;
  struct Looked { TextureId id = 0; Tex* tex = nullptr; };
  Looked lookup_[kLookup];
  TextureId next_ = 1;
  size_t textureBytes_ = 0;
  uint64_t clock_ = 0;
  uint64_t frameClock_ = 0;  // clock_ when the frame being drawn began: copies used since are kept
  size_t copyBudget_ = kDefaultCopyBudgetBytes;
  size_t copyBytes_ = 0;  // pixels of the filtered and mirrored copies
  // Texels a frame's draw may filter into smaller copies.
  static constexpr long long kShrinkTexelsPerFrame = 600000;
  long long shrinkLeft_ = kShrinkTexelsPerFrame;
  int clip_[4] = {0, 0, 0, 0};

  bool drawEveryFrame_ = false;
  Presenter presenter_;
  std::vector<Cmd> cmds_;
  std::vector<DrawVertex> recVerts_;
  std::vector<int> recIdx_;
  std::unordered_map<TextureId, Tex> doomed_;  // destroyed while recorded draws still use them
  std::vector<std::string> pending_;
  bool wholeNext_ = false;
  Stats cur_, last_;
  double drawSeconds_ = 0, lastDrawSeconds_ = 0;
};

}  // namespace eng::backend
