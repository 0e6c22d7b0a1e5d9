#include "engine/backend/headless/soft_device.h"

#include <SDL.h>
#include <SDL_image.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/backend/headless/soft_spans.h"
#include "engine/backend/sdl/sdl_device.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng::backend {
namespace {

// Bytes B, G, R, A in memory: the layout pixman's SIMD paths serve best.
constexpr pixman_format_code_t kFormat = PIXMAN_a8r8g8b8;
// Surface sizes are clamped to this, while a picture with a longer side is refused.
constexpr int kMaxSide = 8192;
// Filtered copies kept for one texture; past this the least recently used one makes way.
constexpr size_t kMaxCopies = 8;
// Vertices in one polygon. Draw() stops gathering a longer fan here, and its next triangle starts
// a new polygon from the same first vertex.
constexpr int kMaxPoly = 48;

uint8_t U8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// The word reads 0xAARRGGBB: Pack(1, 2, 3, 4) is 0x04010203.
uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}
// Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. The result can't exceed
// a (255 gives exactly a), which keeps colour within alpha as premultiplied blending expects.
uint8_t Premul(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }
uint32_t PremulPixel(Color c) {
  uint8_t a = U8(c.a);
  return Pack(Premul(U8(c.r), a), Premul(U8(c.g), a), Premul(U8(c.b), a), a);
}

// Straight RGBA rows into a new premultiplied image; null on failure.
// Straight RGBA rows into premultiplied words at `dst` (w a row); `dst` may be the
// pixels themselves (each word replaces the four bytes it is made from).
void PremultiplyRows(const uint8_t* rgba, int w, int h, int pitch, uint32_t* dst) {
  for (int y = 0; y < h; ++y) {
    // Working in place needs pitch == w * 4: then each source pixel lies exactly under the word
    // that replaces it, and its bytes are read before the word is written.
    const uint8_t* s = rgba + static_cast<size_t>(y) * pitch;
    uint32_t* d = dst + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x, s += 4) {
      uint8_t a = s[3];
      // Both shortcuts give what the general case would, since Premul(c, 255) is c and Premul(c,
      // 0) is 0; they only save the divisions.
      d[x] = a == 255 ? Pack(s[0], s[1], s[2], 255)
             : a == 0 ? 0
                      : Pack(Premul(s[0], a), Premul(s[1], a), Premul(s[2], a), a);
    }
  }
}

// Given no buffer, pixman allocates the pixels and the image owns them, so the caller's rgba may
// go once this returns.
pixman_image_t* FromRgba(const uint8_t* rgba, int w, int h, int pitch) {
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  pixman_image_t* img = pixman_image_create_bits(kFormat, w, h, nullptr, w * 4);
  if (!img) return nullptr;
  PremultiplyRows(rgba, w, h, pitch, pixman_image_get_data(img));
  return img;
}

// The device's decoder: decoded, then premultiplied into the device's words in place
// (on the worker, so taking the pixels in costs nothing on the frame's thread).
bool DecodePremultiplied(std::span<const uint8_t> bytes, bool svg, int w, int h, Image& out) {
  if (!SdlDecodePicture(bytes, svg, w, h, out)) return false;
  if (out.width > kMaxSide || out.height > kMaxSide) return false;
  // From here out.rgba holds device words, no longer straight RGBA. It belongs in AdoptDecoded();
  // CreateTexture() would premultiply it a second time.
  PremultiplyRows(out.rgba.data(), out.width, out.height, out.width * 4, reinterpret_cast<uint32_t*>(out.rgba.data()));
  return true;
}

// Maps an output position to a source one, the direction pixman transforms work in: x' = a*x + b*y
// + c and y' = d*x + e*y + f. Values become 16.16 fixed point, so steps are 1/65536.
pixman_transform_t Affine(double a, double b, double c, double d, double e, double f) {
  pixman_transform_t t;
  t.matrix[0][0] = pixman_double_to_fixed(a);
  t.matrix[0][1] = pixman_double_to_fixed(b);
  t.matrix[0][2] = pixman_double_to_fixed(c);
  t.matrix[1][0] = pixman_double_to_fixed(d);
  t.matrix[1][1] = pixman_double_to_fixed(e);
  t.matrix[1][2] = pixman_double_to_fixed(f);
  t.matrix[2][0] = 0;
  t.matrix[2][1] = 0;
  t.matrix[2][2] = pixman_fixed_1;
  return t;
}

struct XY { double x, y; };

// Keeps the part of a convex polygon on the kept side of an axis-aligned line.
int ClipAxis(const XY* in, int n, XY* out, bool xAxis, double at, bool keepGreater) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const XY& p = in[i];
    const XY& q = in[(i + 1) % n];
    double sp = (xAxis ? p.x : p.y) - at, sq = (xAxis ? q.x : q.y) - at;
    // Flipping both signs lets one test, distance >= 0 means kept, serve either side. A point
    // exactly on the line is kept.
    if (!keepGreater) { sp = -sp; sq = -sq; }
    if (sp >= 0 && m < kMaxPoly) out[m++] = p;
    if ((sp >= 0) != (sq >= 0) && m < kMaxPoly) {
      // The two distances differ in sign here, so the divisor is not zero. An edge from x = 2 to x
      // = 10 cut at 4 has distances -2 and 6, t = 0.25, and the new point falls at x = 4.
      double t = sp / (sp - sq);
      out[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
    }
  }
  // Fewer than three points enclose nothing; 0 tells the caller to stop.
  return m >= 3 ? m : 0;
}

// Compares the turn at each corner by the sign of the cross product of its two edges. Turns near
// zero (points in a line, repeated points) are skipped, so they don't decide the direction.
bool Convex(const XY* p, int n) {
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    const XY& a = p[i];
    const XY& b = p[(i + 1) % n];
    const XY& c = p[(i + 2) % n];
    double cr = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (std::fabs(cr) < 1e-9) continue;
    int s = cr > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  return true;
}

}  // namespace

SoftRenderDevice::SoftRenderDevice(int width, int height) : w_(std::clamp(width, 1, kMaxSide)), h_(std::clamp(height, 1, kMaxSide)) {
  target_ = pixman_image_create_bits(kFormat, w_, h_, nullptr, w_ * 4);
  // The 8-bit mask needs rows of a multiple of four bytes: a width of 5 gets a stride of 8.
  coverage_ = pixman_image_create_bits(PIXMAN_a8, w_, h_, nullptr, ((w_ + 3) & ~3));
  solid_ = pixman_image_create_bits(kFormat, 1, 1, nullptr, 4);
  solidAlpha_ = pixman_image_create_bits(PIXMAN_a8, 1, 1, nullptr, 4);
  solidCa_ = pixman_image_create_bits(kFormat, 1, 1, nullptr, 4);
  // A null target_ marks the device as failed, and Resize(), Replay() and ReadPixels() test it.
  // The images that were made stay for the destructor to release.
  if (!target_ || !coverage_ || !solid_ || !solidAlpha_ || !solidCa_) {
    log::Error("software surface failed");
    if (target_) pixman_image_unref(target_);
    target_ = nullptr;
    return;
  }
  // The pixel pointers are kept so that a draw sets its colour by writing one word into a 1x1
  // image, instead of creating an image each time.
  bits_ = pixman_image_get_data(target_);
  solidBits_ = pixman_image_get_data(solid_);
  solidAlphaBits_ = reinterpret_cast<uint8_t*>(pixman_image_get_data(solidAlpha_));
  solidCaBits_ = pixman_image_get_data(solidCa_);
  // Repeating makes the single pixel cover an area of any size.
  for (pixman_image_t* s : {solid_, solidAlpha_, solidCa_}) pixman_image_set_repeat(s, PIXMAN_REPEAT_NORMAL);
  // With component alpha each channel of this mask scales the same channel of the source, which is
  // how DrawSampled() tints texels.
  pixman_image_set_component_alpha(solidCa_, 1);
  std::memset(bits_, 0, static_cast<size_t>(w_) * h_ * 4);
  clip_[2] = w_;
  clip_[3] = h_;
}

bool SoftRenderDevice::Resize(int width, int height) {
  if (!target_) return false;
  const int w = std::clamp(width, 1, kMaxSide), h = std::clamp(height, 1, kMaxSide);
  if (w == w_ && h == h_) return true;
  // Both new surfaces are made before anything old is released, so a failure leaves the device as
  // it was, recorded commands included.
  pixman_image_t* target = pixman_image_create_bits(kFormat, w, h, nullptr, w * 4);
  pixman_image_t* coverage = pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, ((w + 3) & ~3));
  if (!target || !coverage) {
    log::Error("software surface of " + std::to_string(w) + "x" + std::to_string(h) + " failed; the size stays");
    for (pixman_image_t* i : {target, coverage})
      if (i) pixman_image_unref(i);
    return false;
  }
  DropRecorded();  // drawn for the old size
  for (pixman_image_t* i : {target_, coverage_, tinted_})
    if (i) pixman_image_unref(i);
  tinted_ = nullptr;  // made again at the new size when first needed
  target_ = target;
  coverage_ = coverage;
  w_ = w;
  h_ = h;
  bits_ = pixman_image_get_data(target_);
  std::memset(bits_, 0, static_cast<size_t>(w_) * h_ * 4);
  // The old clip could reach past a smaller surface, so it goes back to the whole of the new one.
  clip_[0] = clip_[1] = 0;
  clip_[2] = w_;
  clip_[3] = h_;
  return true;
}

SoftRenderDevice::~SoftRenderDevice() {
  // Textures are released while this device is still installed and its textures_ map is intact. If
  // another device has taken over, its registration is left alone.
  if (RenderDevice::Get() == this) {
    Texture::ReleaseDeviceTextures();
    RenderDevice::Set(nullptr);
  }
  DropRecorded();
  for (auto& [id, t] : textures_) FreeTex(t);
  textures_.clear();
  for (pixman_image_t* i : {target_, coverage_, tinted_, solid_, solidAlpha_, solidCa_})
    if (i) pixman_image_unref(i);
}

void SoftRenderDevice::FreeTex(Tex& t) {
  for (Copy& c : t.copies) FreeCopy(c);
  t.copies.clear();
  for (Tex::Part& p : t.parts) pixman_image_unref(p.img);
  t.parts.clear();
  if (t.xf) pixman_image_unref(t.xf);
  FreeMirror(t);
  if (t.img) {
    textureBytes_ -= static_cast<size_t>(t.w) * t.h * 4;
    pixman_image_unref(t.img);
  }
  t.img = t.xf = nullptr;
  std::vector<uint8_t>().swap(t.store);
}

void SoftRenderDevice::FreeCopy(Copy& c) {
  size_t bytes = static_cast<size_t>(c.w) * c.h * 4;
  textureBytes_ -= bytes;
  copyBytes_ -= bytes;
  pixman_image_unref(c.img);
  pixman_image_unref(c.plain);
  c.img = c.plain = nullptr;
}

void SoftRenderDevice::FreeMirror(Tex& t) {
  if (t.mirror) {
    size_t bytes = static_cast<size_t>(t.w) * t.h * 4;
    textureBytes_ -= bytes;
    copyBytes_ -= bytes;
    pixman_image_unref(t.mirror);
  }
  if (t.mirrorXf) pixman_image_unref(t.mirrorXf);
  t.mirror = t.mirrorXf = nullptr;
}

void SoftRenderDevice::MakeRoomForCopy(size_t adding) {
  // Only when a copy is about to be made (itself a cost of ~10 ns a texel), so a walk
  // over every texture is cheap beside it.
  while (copyBytes_ > 0 && copyBytes_ + adding > copyBudget_) {
    Tex* oldest = nullptr;
    Copy* copy = nullptr;
    uint64_t when = frameClock_;  // nothing drawn in this frame is a candidate
    for (auto& [id, t] : textures_) {
      if (t.mirror && t.mirrorUsed < when) {
        when = t.mirrorUsed;
        oldest = &t;
        copy = nullptr;
      }
      for (Copy& c : t.copies)
        if (c.used < when) {
          when = c.used;
          oldest = &t;
          copy = &c;
        }
    }
    if (!oldest) return;
    if (!copy) {
      FreeMirror(*oldest);
      continue;
    }
    FreeCopy(*copy);
    oldest->copies.erase(oldest->copies.begin() + (copy - oldest->copies.data()));
  }
}

SoftRenderDevice::Tex* SoftRenderDevice::Find(TextureId id) {
  if (Tex* t = Live(id)) return t;
  if (auto it = doomed_.find(id); it != doomed_.end()) return &it->second;
  return nullptr;
}

// Takes over img and releases it on failure. `store` is the buffer behind img when pixman did not
// allocate the pixels, and is empty otherwise; moving a vector keeps its heap block, so img stays
// valid as the Tex moves.
TextureId SoftRenderDevice::Adopt(pixman_image_t* img, int w, int h, std::vector<uint8_t> store) {
  if (!img) return 0;
  Tex t;
  t.store = std::move(store);
  t.img = img;
  t.w = w;
  t.h = h;
  // A second header over the same pixels. Transforms and the bilinear filter are set on xf, while
  // img stays untouched for whole-texel blits.
  t.xf = pixman_image_create_bits(kFormat, w, h, pixman_image_get_data(img), w * 4);
  if (!t.xf) {
    pixman_image_unref(img);
    return 0;
  }
  pixman_image_set_repeat(t.xf, PIXMAN_REPEAT_PAD);
  pixman_image_set_filter(t.xf, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  const uint32_t* px = pixman_image_get_data(img);
  size_t count = static_cast<size_t>(w) * h;
  t.texel = px[0];
  // A texture of one colour needs no sampling: Polygon() draws it as a plain colour. The scan is
  // paid once, here.
  t.uniform = std::all_of(px, px + count, [&](uint32_t p) { return p == t.texel; });
  textureBytes_ += static_cast<size_t>(w) * h * 4;
  TextureId id = next_++;
  textures_.emplace(id, std::move(t));
  return id;
}

// The buffer must hold the full picture (4x2 pixels need 32 bytes) before FromRgba() reads it. A
// null from there becomes id 0 in Adopt().
TextureId SoftRenderDevice::CreateTexture(const Image& image) {
  if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return 0;
  return Adopt(FromRgba(image.rgba.data(), image.width, image.height, image.width * 4), image.width, image.height);
}

TextureId SoftRenderDevice::LoadImage(std::span<const uint8_t> bytes, int* outW, int* outH) {
  return Decoded(bytes, false, 0, 0, outW, outH);
}

TextureId SoftRenderDevice::RasteriseSvg(std::span<const uint8_t> svg, int w, int h, int* outW, int* outH) {
  return Decoded(svg, true, std::clamp(w, 0, kMaxSide), std::clamp(h, 0, kMaxSide), outW, outH);
}

TextureId SoftRenderDevice::Decoded(std::span<const uint8_t> bytes, bool svg, int w, int h, int* outW, int* outH) {
  Image img;
  if (!DecodePremultiplied(bytes, svg, w, h, img)) {
    log::Warn(std::string(svg ? "SVG rasterising failed: " : "image decoding failed: ") + IMG_GetError());
    return 0;
  }
  // The size is read first because AdoptDecoded() empties the image.
  int iw = img.width, ih = img.height;
  TextureId id = AdoptDecoded(img);
  if (id && outW) *outW = iw;
  if (id && outH) *outH = ih;
  return id;
}

// A plain function with no device state, so it can run off the frame's thread; what it yields is
// meant for AdoptDecoded().
RenderDevice::PictureDecoder SoftRenderDevice::pictureDecoder() const { return &DecodePremultiplied; }

TextureId SoftRenderDevice::AdoptDecoded(Image& image) {
  if (image.empty() || image.width > kMaxSide || image.height > kMaxSide ||
      image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
    return 0;
  // The pixels are already the device's: the texture keeps the buffer itself.
  std::vector<uint8_t> store = std::move(image.rgba);
  int w = image.width, h = image.height;
  image = {};
  // pixman only points at the buffer and doesn't own it, so the store must live as long as the
  // image; Adopt() keeps the two together in the Tex. A refusal above leaves the caller's image
  // untouched, but by this step it has been emptied.
  pixman_image_t* img = pixman_image_create_bits(kFormat, w, h, reinterpret_cast<uint32_t*>(store.data()), w * 4);
  return Adopt(img, w, h, std::move(store));
}

bool SoftRenderDevice::SvgNaturalSize(std::span<const uint8_t> svg, int& w, int& h) { return SdlSvgNaturalSize(svg, w, h); }

bool SoftRenderDevice::TextureSize(TextureId id, int& w, int& h) const {
  auto it = textures_.find(id);
  if (it == textures_.end()) return false;
  w = it->second.w;
  h = it->second.h;
  return true;
}

void SoftRenderDevice::DestroyTexture(TextureId id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  lookup_[id % kLookup] = {};
  bool used = false;
  for (const Cmd& c : cmds_)
    if (c.kind == Cmd::Draw && c.tex == id) { used = true; break; }
  if (used) doomed_.emplace(id, std::move(it->second));
  else FreeTex(it->second);
  textures_.erase(it);
}

// The doomed textures were kept for these commands alone, so both go together; clearing the
// commands without freeing them would hold the memory for longer.
void SoftRenderDevice::DropRecorded() {
  cmds_.clear();
  recVerts_.clear();
  recIdx_.clear();
  for (auto& [id, t] : doomed_) FreeTex(t);
  doomed_.clear();
}

// Draws of a frame that nobody replayed are discarded here unpainted, which is what makes frames
// without a viewer cheap.
void SoftRenderDevice::BeginFrame(Color c) {
  cur_ = {};
  drawSeconds_ = 0;
  DropRecorded();  // the clear covers every pixel: nothing recorded before it can show
  Cmd cmd{Cmd::Clear};
  cmd.clearPixel = PremulPixel(c);
  cmds_.push_back(cmd);
}

void SoftRenderDevice::SetClipRect(const Rect* r) {
  Cmd cmd{Cmd::Clip};
  if (r) {
    // Incoming y runs upward and surface rows run downward. On a surface 100 high, a rectangle 20
    // high with its top at y = 30 covers rows 70 to 89. The size is rounded up on its own and
    // added to the floored corner: x = 1.5 with width 3.2 gives columns 1 to 4.
    int x0 = static_cast<int>(std::floor(r->x)), y0 = static_cast<int>(std::floor(h_ - r->yMax()));
    cmd.clip[0] = std::clamp(x0, 0, w_);
    cmd.clip[1] = std::clamp(y0, 0, h_);
    cmd.clip[2] = std::clamp(x0 + static_cast<int>(std::ceil(r->w)), 0, w_);
    cmd.clip[3] = std::clamp(y0 + static_cast<int>(std::ceil(r->h)), 0, h_);
  } else {
    cmd.clip[2] = w_;
    cmd.clip[3] = h_;
  }
  // Recorded, not applied: clip_ is the state of the replay and must change in step with the draws
  // around it. The h_ used above still holds then, since a change of size drops the commands.
  cmds_.push_back(cmd);
}

int SoftRenderDevice::Accept(TextureId texture, const DrawVertex* v, int n, const int* idx, int ni) {
  if (!v || n <= 0 || !idx || ni < 3) return -1;
  ni -= ni % 3;
  // What a renderer accepts: an index out of range, or with a texture a uv outside
  // 0..1, refuse the whole draw.
  // (Checked whole, without an early way out: a draw is a quad or a few.)
  bool outside = false;
  for (int i = 0; i < ni; ++i) outside |= static_cast<unsigned>(idx[i]) >= static_cast<unsigned>(n);
  if (outside) return -1;
  // A texture id this device does not hold (never made, or freed) draws nothing: filled
  // untextured it would show as a white box.
  if (texture && !Live(texture)) {
    log::WarnOnce("soft-device-unknown-texture:" + std::to_string(texture),
                  "software device: texture " + std::to_string(texture) + " is unknown; its quads are not drawn");
    return -1;
  }
  bool textured = texture != 0;
  if (textured) {
    bool inside = true;
    for (int i = 0; i < n; ++i) {
      float u = v[i].uv.x, w = v[i].uv.y;
      inside &= (u >= 0.0f) & (w >= 0.0f) & (u <= 1.0f) & (w <= 1.0f);  // a NaN is outside
    }
    if (!inside) return -1;
  }
  cur_.drawCalls++;
  cur_.triangles += ni / 3;
  return textured ? 1 : 0;
}

void SoftRenderDevice::DrawTriangles(TextureId texture, const DrawVertex* v, int n, const int* idx, int ni, BlendMode blend) {
  int textured = Accept(texture, v, n, idx, ni);
  if (textured < 0) return;
  ni -= ni % 3;
  Cmd cmd{Cmd::Draw};
  cmd.tex = textured ? texture : 0;
  cmd.blend = blend;
  cmd.v0 = recVerts_.size();
  cmd.i0 = recIdx_.size();
  cmd.nv = n;
  cmd.ni = ni;
  recVerts_.insert(recVerts_.end(), v, v + n);
  recIdx_.insert(recIdx_.end(), idx, idx + ni);
  cmds_.push_back(cmd);
}

void SoftRenderDevice::DrawBatches(std::vector<DrawVertex>& vertices, std::vector<int>& indices, const Batch* batches,
                                   int count) {
  if (!batches || count <= 0) return;
  // The buffers are taken in whole: swapped in when nothing is recorded yet (the
  // caller gets the spent ones back), else appended. The runs refer into them.
  size_t v0 = recVerts_.size(), i0 = recIdx_.size();
  if (v0 == 0 && i0 == 0) {
    recVerts_.swap(vertices);
    recIdx_.swap(indices);
  } else {
    recVerts_.insert(recVerts_.end(), vertices.begin(), vertices.end());
    recIdx_.insert(recIdx_.end(), indices.begin(), indices.end());
  }
  const size_t nv = recVerts_.size() - v0, ni = recIdx_.size() - i0;
  const DrawVertex* v = recVerts_.data() + v0;
  const int* idx = recIdx_.data() + i0;
  for (int k = 0; k < count; ++k) {
    const Batch& b = batches[k];
    if (!b.Within(nv, ni)) continue;
    int textured = Accept(b.texture, v + b.firstVertex, b.vertexCount, idx + b.firstIndex, b.indexCount);
    if (textured < 0) continue;
    // Filled in place: a command built aside and copied in stalls on the copy.
    Cmd& cmd = cmds_.emplace_back();
    cmd.kind = Cmd::Draw;
    cmd.tex = textured ? b.texture : 0;
    cmd.blend = b.blend;
    cmd.v0 = v0 + b.firstVertex;
    cmd.i0 = i0 + b.firstIndex;
    cmd.nv = b.vertexCount;
    cmd.ni = b.indexCount - b.indexCount % 3;
  }
}

SoftRenderDevice::Tex* SoftRenderDevice::Live(TextureId id) {
  // Draws come one texture after another: a small table in front of the map.
  auto& slot = lookup_[id % kLookup];
  if (slot.id == id && id) return slot.tex;
  auto it = textures_.find(id);
  if (it == textures_.end()) return nullptr;
  slot = {id, &it->second};
  return slot.tex;
}

void SoftRenderDevice::Replay() {
  if (cmds_.empty() || !target_) return;
  shrinkLeft_ = kShrinkTexelsPerFrame;
  frameClock_ = ++clock_;
  auto t0 = std::chrono::steady_clock::now();
  for (size_t i = 0; i < cmds_.size(); ++i) {
    const Cmd& c = cmds_[i];
    switch (c.kind) {
      case Cmd::Clear:
        // A camera's background fills the whole surface right after: the clear would
        // only be painted over (8 MB of writes at 1920x1080).
        if (!CoveredNext(i)) pixman_fill(bits_, w_, 32, 0, 0, w_, h_, c.clearPixel);
        clip_[0] = clip_[1] = 0;
        clip_[2] = w_;
        clip_[3] = h_;
        break;
      case Cmd::Clip: std::copy(c.clip, c.clip + 4, clip_); break;
      case Cmd::Draw: Draw(c); break;
    }
  }
  drawSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  DropRecorded();
}

bool SoftRenderDevice::CoveredNext(size_t clear) const {
  // Clip commands up to the first draw (the last one holds for it).
  int clip[4] = {0, 0, w_, h_};
  for (size_t i = clear + 1; i < cmds_.size(); ++i) {
    const Cmd& c = cmds_[i];
    if (c.kind == Cmd::Clip) {
      std::copy(c.clip, c.clip + 4, clip);
      continue;
    }
    if (c.kind != Cmd::Draw) return false;
    // An opaque plain colour on one rectangle over every pixel: drawn as a fill of the
    // clip rectangle, which must be the whole surface.
    if (c.tex || c.blend != BlendMode::Opaque || c.nv != 4 || c.ni != 6) return false;
    if (clip[0] > 0 || clip[1] > 0 || clip[2] < w_ || clip[3] < h_) return false;
    const DrawVertex* v = &recVerts_[c.v0];
    for (int k = 0; k < 4; ++k) {
      float x = v[k].position.x, y = v[k].position.y;
      if (!((x <= 0 || x >= w_) && (y <= 0 || y >= h_))) return false;
    }
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    for (int k = 1; k < 4; ++k) {
      minX = std::min(minX, v[k].position.x);
      maxX = std::max(maxX, v[k].position.x);
      minY = std::min(minY, v[k].position.y);
      maxY = std::max(maxY, v[k].position.y);
    }
    return minX <= 0 && maxX >= w_ && minY <= 0 && maxY >= h_;
  }
  return false;
}

// Joining a fan matters for looks as well as speed: two triangles with smooth edges would each
// blend along their shared diagonal and leave a seam. Indices 0,1,2, 0,2,3 become the single
// polygon 0,1,2,3.
void SoftRenderDevice::Draw(const Cmd& c) {
  Tex* tex = c.tex ? Find(c.tex) : nullptr;
  const DrawVertex* v = &recVerts_[c.v0];
  const int* idx = &recIdx_[c.i0];
  P poly[kMaxPoly];
  // Triangles that continue a fan (a, b, c), (a, c, d), ... make one polygon.
  for (int t = 0; t + 2 < c.ni;) {
    int a = idx[t];
    int n = 0;
    float r = 0, g = 0, b = 0, al = 0;
    auto add = [&](int k) {
      // y is flipped to the surface's downward rows here; everything after this works in surface
      // coordinates.
      const DrawVertex& d = v[k];
      poly[n++] = {d.position.x, static_cast<double>(h_) - d.position.y, d.uv.x, d.uv.y};
      r += d.color.r;
      g += d.color.g;
      b += d.color.b;
      al += d.color.a;
    };
    add(a);
    add(idx[t + 1]);
    add(idx[t + 2]);
    int last = idx[t + 2];
    t += 3;
    // The next triangle continues the fan if it starts at the same vertex and its second vertex is
    // the last one added.
    while (t + 2 < c.ni && n < kMaxPoly && idx[t] == a && idx[t + 1] == last) {
      add(idx[t + 2]);
      last = idx[t + 2];
      t += 3;
    }
    XY xy[kMaxPoly];
    for (int i = 0; i < n; ++i) xy[i] = {poly[i].x, poly[i].y};
    // A polygon has one flat colour, the mean of its vertices: red 1 at two corners and 0 at the
    // other two is drawn as 0.5 throughout.
    Color col(r / n, g / n, b / n, al / n);
    if (n == 3 || Convex(xy, n)) {
      Polygon(tex, c.blend, poly, n, col);
    } else {
      // The clipping and filling in Polygon() expect a convex outline, so any other fan is drawn
      // triangle by triangle, still in the mean colour of the whole.
      for (int i = 1; i + 1 < n; ++i) {
        P tri[3] = {poly[0], poly[i], poly[i + 1]};
        Polygon(tex, c.blend, tri, 3, col);
      }
    }
  }
}

SoftRenderDevice::Copy* SoftRenderDevice::Shrunk(Tex& t, double du, double dv) {
  // Up to a little smaller than its size a texture is sampled as it is; below that,
  // from a copy filtered down to about the size drawn: copies come in steps of 1.25,
  // so that a picture that grows or shrinks (a pop-up) is copied once a step, not
  // every frame, and is never sampled at less than 1/1.3 of a texel a pixel.
  auto step = [](double d) {
    if (d <= 1.3) return 1.0;
    return std::pow(1.25, std::floor(std::log(d) / std::log(1.25)));
  };
  double fu = step(du), fv = step(dv);
  if (fu == 1.0 && fv == 1.0) return nullptr;
  int cw = std::max(1, static_cast<int>(std::lround(t.w / fu)));
  int ch = std::max(1, static_cast<int>(std::lround(t.h / fv)));
  ++clock_;
  for (Copy& c : t.copies)
    if (c.w == cw && c.h == ch) {
      c.used = clock_;
      return &c;
    }
  // Filtering costs about 10 ns a texel: a frame filters a bounded number of texels,
  // and a texture larger than that bound is drawn as it is (so no frame stalls on it).
  long long texels = static_cast<long long>(t.w) * t.h;
  if (texels > shrinkLeft_) return nullptr;
  shrinkLeft_ -= texels;
  if (t.copies.size() >= kMaxCopies) {
    auto old = std::min_element(t.copies.begin(), t.copies.end(), [](const Copy& a, const Copy& b) { return a.used < b.used; });
    FreeCopy(*old);
    t.copies.erase(old);
  }
  MakeRoomForCopy(static_cast<size_t>(cw) * ch * 4);
  pixman_image_t* img = pixman_image_create_bits(kFormat, cw, ch, nullptr, cw * 4);
  pixman_image_t* plain = img ? pixman_image_create_bits(kFormat, cw, ch, pixman_image_get_data(img), cw * 4) : nullptr;
  if (!plain) {
    if (img) pixman_image_unref(img);
    return nullptr;
  }
  double kx = static_cast<double>(t.w) / cw, ky = static_cast<double>(t.h) / ch;
  pixman_transform_t m = Affine(kx, 0, 0, 0, ky, 0);
  pixman_image_t* src = pixman_image_create_bits(kFormat, t.w, t.h, pixman_image_get_data(t.img), t.w * 4);
  if (src) {
    int n = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(kx), pixman_double_to_fixed(ky), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
        PIXMAN_KERNEL_BOX, 2, 2);
    pixman_image_set_transform(src, &m);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    if (params) pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    else pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, img, 0, 0, 0, 0, 0, 0, cw, ch);
    free(params);
    pixman_image_unref(src);
  }
  pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
  pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  t.copies.push_back({cw, ch, img, plain, clock_});
  textureBytes_ += static_cast<size_t>(cw) * ch * 4;
  copyBytes_ += static_cast<size_t>(cw) * ch * 4;
  return &t.copies.back();
}

// A view of a rectangle of the texture, without copying pixels. Since the view ends at the
// rectangle, padding repeats its own edge texels, and bilinear sampling doesn't pick up the
// neighbouring sprite on a sheet.
pixman_image_t* SoftRenderDevice::Part(Tex& t, int x0, int y0, int x1, int y1) {
  ++clock_;
  for (Tex::Part& p : t.parts)
    if (p.x0 == x0 && p.y0 == y0 && p.x1 == x1 && p.y1 == y1) {
      p.used = clock_;
      return p.img;
    }
  // The view starts at its first texel and keeps the full texture's stride: in a texture 256 wide,
  // a part at (32, 16) starts 16 * 256 + 32 = 4128 words in.
  uint32_t* bits = pixman_image_get_data(t.img) + static_cast<size_t>(y0) * t.w + x0;
  pixman_image_t* img = pixman_image_create_bits(kFormat, x1 - x0, y1 - y0, bits, t.w * 4);
  if (!img) return t.xf;
  pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
  pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  constexpr size_t kMaxParts = 64;
  if (t.parts.size() >= kMaxParts) {
    auto old = std::min_element(t.parts.begin(), t.parts.end(), [](const Tex::Part& a, const Tex::Part& b) { return a.used < b.used; });
    pixman_image_unref(old->img);
    t.parts.erase(old);
  }
  t.parts.push_back({x0, y0, x1, y1, img, clock_});
  return img;
}

// Source and mask are read at the output's own coordinates. That suits coverage_ and tinted_,
// which have the size of the target, and the repeating 1x1 images.
void SoftRenderDevice::Composite(int op, pixman_image_t* src, pixman_image_t* mask, int x0, int y0, int x1, int y1) {
  pixman_image_composite32(static_cast<pixman_op_t>(op), src, mask, target_, x0, y0, x0, y0, x0, y0, x1 - x0, y1 - y0);
}

void SoftRenderDevice::Polygon(Tex* tex, BlendMode blend, const P* poly, int n, Color color) {
  // The texture mapping (output pixel -> texel), from the fan's largest triangle.
  double A[2][2] = {{1, 0}, {0, 1}}, B[2] = {0, 0};
  int best = -1;
  double bestDet = 0;
  for (int i = 1; i + 1 < n; ++i) {
    // Twice the triangle's signed area, and the divisor of the mapping below. Taking the largest
    // triangle keeps a sliver from magnifying rounding errors.
    double det = (poly[i].x - poly[0].x) * (poly[i + 1].y - poly[0].y) - (poly[i + 1].x - poly[0].x) * (poly[i].y - poly[0].y);
    if (std::fabs(det) > std::fabs(bestDet)) { bestDet = det; best = i; }
  }
  if (best < 0 || std::fabs(bestDet) < 1e-9) return;  // no area
  if (tex) {
    const P &p0 = poly[0], &p1 = poly[best], &p2 = poly[best + 1];
    double dx1 = p1.x - p0.x, dy1 = p1.y - p0.y, dx2 = p2.x - p0.x, dy2 = p2.y - p0.y;
    double du1 = (p1.u - p0.u) * tex->w, du2 = (p2.u - p0.u) * tex->w;
    double dv1 = (p1.v - p0.v) * tex->h, dv2 = (p2.v - p0.v) * tex->h;
    // Solves for the linear map that takes two edges of the triangle to their texel edges. A
    // texture 64 wide drawn 128 pixels wide gives A[0][0] = 0.5, half a texel a pixel.
    A[0][0] = (du1 * dy2 - du2 * dy1) / bestDet;
    A[0][1] = (du2 * dx1 - du1 * dx2) / bestDet;
    A[1][0] = (dv1 * dy2 - dv2 * dy1) / bestDet;
    A[1][1] = (dv2 * dx1 - dv1 * dx2) / bestDet;
    // The offset that makes the first vertex land exactly on its own texel.
    B[0] = p0.u * tex->w - (A[0][0] * p0.x + A[0][1] * p0.y);
    B[1] = p0.v * tex->h - (A[1][0] * p0.x + A[1][1] * p0.y);
  }

  // The polygon within the clip rectangle.
  XY a[kMaxPoly], b[kMaxPoly];
  for (int i = 0; i < n; ++i) a[i] = {poly[i].x, poly[i].y};
  int m = n;
  // Each pass reads one array and writes the other, so the fourth leaves its result in a, which
  // the code below reads.
  m = ClipAxis(a, m, b, true, clip_[0], true);
  m = m ? ClipAxis(b, m, a, true, clip_[2], false) : 0;
  m = m ? ClipAxis(a, m, b, false, clip_[1], true) : 0;
  m = m ? ClipAxis(b, m, a, false, clip_[3], false) : 0;
  if (!m) return;
  double minX = a[0].x, maxX = a[0].x, minY = a[0].y, maxY = a[0].y;
  for (int i = 1; i < m; ++i) {
    minX = std::min(minX, a[i].x);
    maxX = std::max(maxX, a[i].x);
    minY = std::min(minY, a[i].y);
    maxY = std::max(maxY, a[i].y);
  }
  bool rect = true;
  constexpr double kEps = 1e-3;
  for (int i = 0; i < m && rect; ++i)
    rect = (std::fabs(a[i].x - minX) < kEps || std::fabs(a[i].x - maxX) < kEps) &&
           (std::fabs(a[i].y - minY) < kEps || std::fabs(a[i].y - maxY) < kEps);

  int x0, y0, x1, y1;
  if (rect) {
    // Whole pixels whose centres are inside.
    x0 = static_cast<int>(std::ceil(minX - 0.5));
    // x1 is exclusive. Edges at 10.5 and 20.5 give pixels 10 to 19: the centre of pixel 20 lies on
    // the right edge and goes to a neighbour starting there, so rectangles that touch neither
    // overlap nor leave a gap.
    x1 = static_cast<int>(std::ceil(maxX - 0.5));
    y0 = static_cast<int>(std::ceil(minY - 0.5));
    y1 = static_cast<int>(std::ceil(maxY - 0.5));
  } else {
    // Rounded outward, so that partly covered edge pixels are inside the box.
    x0 = static_cast<int>(std::floor(minX));
    x1 = static_cast<int>(std::ceil(maxX));
    y0 = static_cast<int>(std::floor(minY));
    y1 = static_cast<int>(std::ceil(maxY));
  }
  // Rounding can step past the clip again. pixman_fill() does no bounds check of its own, so the
  // box must lie within the surface before it is used.
  x0 = std::max(x0, clip_[0]);
  y0 = std::max(y0, clip_[1]);
  x1 = std::min(x1, clip_[2]);
  y1 = std::min(y1, clip_[3]);
  if (x0 >= x1 || y0 >= y1) return;

  // A polygon that is not a rectangle of whole pixels is filled span by span, with
  // smooth edges (spans_); the trapezoid coverage mask below is for tests of the
  // pixman path only.
  pixman_image_t* cover = nullptr;
  // Reset for each polygon: DrawSampled() takes the span path whenever spanPoly_ is set. It points
  // at the local array below, so it is good only during this call.
  spanPoly_ = nullptr;
  spanN_ = 0;
  SpanPoint spanPts[kMaxPoly];
  if (!rect && spans_) {
    for (int i = 0; i < m; ++i) spanPts[i] = {a[i].x, a[i].y};
    spanPoly_ = spanPts;
    spanN_ = m;
  } else if (!rect) {
    auto* cb = reinterpret_cast<uint32_t*>(pixman_image_get_data(coverage_));
    // Only the polygon's box is cleared, since the composite reads the mask nowhere else.
    pixman_fill(cb, pixman_image_get_stride(coverage_) / 4, 8, x0, y0, x1 - x0, y1 - y0, 0);
    double ys[kMaxPoly];
    for (int i = 0; i < m; ++i) ys[i] = a[i].y;
    std::sort(ys, ys + m);
    // Between two neighbouring vertex heights a convex polygon is bounded by just two edges, so
    // each such band is one trapezoid.
    for (int k = 0; k + 1 < m; ++k) {
      double ya = ys[k], yb = ys[k + 1];
      if (yb - ya < 1e-6) continue;
      // The band's middle height decides which edges cross it and which of them is on the left; at
      // the ends two edges can meet in a point.
      double ym = (ya + yb) * 0.5;
      int found = 0;
      pixman_line_fixed_t lines[2];
      double xs[2];
      for (int i = 0; i < m && found < 2; ++i) {
        const XY& p = a[i];
        const XY& q = a[(i + 1) % m];
        if ((p.y <= ym) == (q.y <= ym)) continue;
        xs[found] = p.x + (q.x - p.x) * (ym - p.y) / (q.y - p.y);
        const XY& top = p.y < q.y ? p : q;
        const XY& bot = p.y < q.y ? q : p;
        lines[found] = {{pixman_double_to_fixed(top.x), pixman_double_to_fixed(top.y)},
                        {pixman_double_to_fixed(bot.x), pixman_double_to_fixed(bot.y)}};
        ++found;
      }
      if (found < 2) continue;
      pixman_trapezoid_t trap;
      // The lines are whole edges; top and bottom cut them to the band.
      trap.top = pixman_double_to_fixed(ya);
      trap.bottom = pixman_double_to_fixed(yb);
      trap.left = xs[0] <= xs[1] ? lines[0] : lines[1];
      trap.right = xs[0] <= xs[1] ? lines[1] : lines[0];
      pixman_rasterize_trapezoid(coverage_, &trap, 0, 0);
    }
    cover = coverage_;
  }

  // Opaque replaces pixels only for a rectangle. Other shapes need OVER so that their smooth edges
  // mix with what is underneath.
  int op = blend == BlendMode::Additive ? PIXMAN_OP_ADD
           : blend == BlendMode::Opaque && rect ? PIXMAN_OP_SRC
                                                : PIXMAN_OP_OVER;
  // 0.999 * 255 rounds to 255, so a colour this close to 1 would change nothing and the tinting
  // can be skipped.
  bool white = color.r >= 0.999f && color.g >= 0.999f && color.b >= 0.999f;
  bool opaque = color.a >= 0.999f;
  if (tex && tex->uniform) {
    // One colour all over: the texel times the colour, drawn as a plain colour.
    uint32_t p = tex->texel;
    // In the word's byte order, lowest first, with the alpha multiplied in because the texel is
    // premultiplied. A white texel with red at alpha 0.5 gives 127.5 in red and alpha, rounded to
    // 0x80800000.
    float k[4] = {color.b * color.a, color.g * color.a, color.r * color.a, color.a};
    uint32_t out = 0;
    for (int ch = 0; ch < 4; ++ch) {
      float v = static_cast<float>((p >> (8 * ch)) & 0xff) * std::clamp(k[ch], 0.0f, 1.0f);
      out |= static_cast<uint32_t>(std::lround(v)) << (8 * ch);
    }
    *solidBits_ = out;
    if (spanPoly_) {
      Spans(nullptr, A, B, out, op == PIXMAN_OP_ADD, x0, y0, x1, y1);
      return;
    }
    // Full alpha without a mask makes OVER the same as replacing, so the cheaper fill does.
    if (op == PIXMAN_OP_SRC || (op == PIXMAN_OP_OVER && !cover && (out >> 24) == 255))
      pixman_fill(bits_, w_, 32, x0, y0, x1 - x0, y1 - y0, out);
    else
      Composite(op, solid_, cover, x0, y0, x1, y1);
    return;
  }
  if (!tex) {
    *solidBits_ = PremulPixel(blend == BlendMode::Opaque ? Color(color.r, color.g, color.b, 1) : color);
    if (spanPoly_) {
      Spans(nullptr, A, B, *solidBits_, op == PIXMAN_OP_ADD, x0, y0, x1, y1);
      return;
    }
    if (op == PIXMAN_OP_SRC) pixman_fill(bits_, w_, 32, x0, y0, x1 - x0, y1 - y0, *solidBits_);
    else Composite(op, solid_, cover, x0, y0, x1, y1);
    return;
  }

  // The sampled image: the texture, a part of it, or a copy filtered down to the
  // drawn size; `base` is the same pixels never transformed, at (baseX, baseY).
  double du = std::hypot(A[0][0], A[0][1]), dv = std::hypot(A[1][0], A[1][1]);
  bool whole = true;  // the draw maps the whole texture
  for (int i = 0; i < n && whole; ++i)
    whole = (poly[i].u < 1e-4 || poly[i].u > 1 - 1e-4) && (poly[i].v < 1e-4 || poly[i].v > 1 - 1e-4);
  // An unrotated flip drawn near its own size or larger; 1.3 is the limit under which Shrunk()
  // makes no copy either. Mirror() stands last so that the mirrored image is built only when the
  // other tests pass.
  if (whole && A[0][0] < 0 && std::fabs(A[0][1]) < 1e-6 && std::fabs(A[1][0]) < 1e-6 && du <= 1.3 && dv <= 1.3 && Mirror(*tex)) {
    // Mirrored left to right (a character facing the other way): drawn from a
    // mirrored copy, as plainly as the texture itself would be.
    A[0][0] = -A[0][0];
    // Counts texels from the other edge. A texture 64 wide, flipped at its own size at x = 0, has
    // A = -1 and B = 64; these become 1 and 0, which DrawSampled() can blit.
    B[0] = tex->w - B[0];
    pixman_image_t* src = tex->mirrorXf;
    pixman_image_t* base = tex->mirror;
    DrawSampled(src, base, 0, 0, A, B, op, cover, color, white, opaque, x0, y0, x1, y1);
    return;
  }
  Copy* copy = Shrunk(*tex, du, dv);
  pixman_image_t* src = copy ? copy->img : tex->xf;
  pixman_image_t* base = copy ? copy->plain : tex->img;
  // The mapping was worked out in the texture's texels; these factors turn it into the copy's, 131
  // / 256 in the example of a side shrunk from 256 to 131.
  double sx = copy ? static_cast<double>(copy->w) / tex->w : 1, sy = copy ? static_cast<double>(copy->h) / tex->h : 1;
  double a00 = A[0][0] * sx, a01 = A[0][1] * sx, b0 = B[0] * sx;
  double a10 = A[1][0] * sy, a11 = A[1][1] * sy, b1 = B[1] * sy;
  int baseX = 0, baseY = 0;
  if (!copy) {
    // A part of the texture on whole texels (a sprite of a sheet, a piece of a panel)
    // is sampled on its own.
    double u0 = poly[0].u, u1 = poly[0].u, v0 = poly[0].v, v1 = poly[0].v;
    for (int i = 1; i < n; ++i) {
      u0 = std::min(u0, poly[i].u);
      u1 = std::max(u1, poly[i].u);
      v0 = std::min(v0, poly[i].v);
      v1 = std::max(v1, poly[i].v);
    }
    double e[4] = {u0 * tex->w, v0 * tex->h, u1 * tex->w, v1 * tex->h};
    int r[4];
    bool whole = true;
    // Edges within a thousandth of a texel of a whole number count as whole. On a sheet 256 wide,
    // u from 0.125 to 0.25 is texels 32 to 64.
    for (int k = 0; k < 4; ++k) {
      r[k] = static_cast<int>(std::lround(e[k]));
      whole = whole && std::fabs(e[k] - r[k]) < 1e-3;
    }
    r[0] = std::max(r[0], 0);
    r[1] = std::max(r[1], 0);
    r[2] = std::min(r[2], tex->w);
    r[3] = std::min(r[3], tex->h);
    if (whole && r[0] < r[2] && r[1] < r[3] && (r[0] > 0 || r[1] > 0 || r[2] < tex->w || r[3] < tex->h)) {
      src = Part(*tex, r[0], r[1], r[2], r[3]);
      // The mapping now counts from the part's corner, but `base` is still the full texture. The
      // negative base position lets DrawSampled() add the corner back when it blits.
      baseX = -r[0];
      baseY = -r[1];
      b0 -= r[0];
      b1 -= r[1];
    }
  }
  double M[2][2] = {{a00, a01}, {a10, a11}}, N[2] = {b0, b1};
  DrawSampled(src, base, baseX, baseY, M, N, op, cover, color, white, opaque, x0, y0, x1, y1);
}

void SoftRenderDevice::DrawSampled(pixman_image_t* src, pixman_image_t* base, int baseX, int baseY, const double (&A)[2][2],
                                   const double (&B)[2], int op, pixman_image_t* cover, Color color, bool white, bool opaque,
                                   int x0, int y0, int x1, int y1) {
  if (spanPoly_) {
    Spans(src, A, B, white && opaque ? 0xffffffffu : PremulPixel(color), op == PIXMAN_OP_ADD, x0, y0, x1, y1);
    return;
  }
  double a00 = A[0][0], a01 = A[0][1], a10 = A[1][0], a11 = A[1][1], b0 = B[0], b1 = B[1];
  int shiftX = 0, shiftY = 0;
  // Drawn at its own size, to within a pixel in a hundred: a blit of whole texels.
  bool plain = std::fabs(a00 - 1) < 0.01 && std::fabs(a11 - 1) < 0.01 && std::fabs(a01) < 1e-3 && std::fabs(a10) < 1e-3;
  if (plain) {
    double cx = x0 + 0.5, cy = y0 + 0.5;  // the first pixel's texel, as the mapping has it
    shiftX = static_cast<int>(std::floor(a00 * cx + a01 * cy + b0 - baseX)) - x0;
    shiftY = static_cast<int>(std::floor(a10 * cx + a11 * cy + b1 - baseY)) - y0;
    src = base;
  }
  if (spans_ && !cover && op != PIXMAN_OP_SRC && (!plain || !white)) {
    // A rectangle of whole pixels that is scaled (a picture that breathes or beats) or
    // tinted is filled by the span filler too: one pass, faster than the composite
    // library's general filtered path or its two passes for a colour. Unscaled, pixel
    // x takes texel x + shiftX exactly, as the blit would.
    SpanPoint rect[4] = {{static_cast<double>(x0), static_cast<double>(y0)},
                         {static_cast<double>(x1), static_cast<double>(y0)},
                         {static_cast<double>(x1), static_cast<double>(y1)},
                         {static_cast<double>(x0), static_cast<double>(y1)}};
    spanPoly_ = rect;
    spanN_ = 4;
    double M[2][2] = {{plain ? 1 : a00, plain ? 0 : a01}, {plain ? 0 : a10, plain ? 1 : a11}};
    double N[2] = {plain ? static_cast<double>(shiftX) : b0, plain ? static_cast<double>(shiftY) : b1};
    Spans(src, M, N, white && opaque ? 0xffffffffu : PremulPixel(color), op == PIXMAN_OP_ADD, x0, y0, x1, y1);
    spanPoly_ = nullptr;
    spanN_ = 0;
    return;
  }
  if (!plain) {
    pixman_transform_t xf = Affine(a00, a01, b0, a10, a11, b1);
    pixman_image_set_transform(src, &xf);
  }
  auto sample = [&](pixman_op_t o, pixman_image_t* mask, pixman_image_t* dst) {
    pixman_image_composite32(o, src, mask, dst, x0 + shiftX, y0 + shiftY, x0, y0, x0, y0, x1 - x0, y1 - y0);
  };
  if (white) {
    pixman_image_t* mask = cover;
    if (!opaque) {
      *solidAlphaBits_ = U8(color.a);
      if (cover) {
        // The coverage times the colour's alpha.
        pixman_image_composite32(PIXMAN_OP_IN, solidAlpha_, nullptr, coverage_, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
      } else {
        mask = solidAlpha_;
      }
    }
    sample(static_cast<pixman_op_t>(op), mask, target_);
    return;
  }
  // A coloured draw: texels times the colour (premultiplied, channel by channel) into
  // a scratch surface, then that over the output.
  if (!tinted_) {
    tinted_ = pixman_image_create_bits(kFormat, w_, h_, nullptr, w_ * 4);
    if (!tinted_) return;
  }
  *solidCaBits_ = PremulPixel(color);
  sample(PIXMAN_OP_SRC, solidCa_, tinted_);
  Composite(op, tinted_, cover, x0, y0, x1, y1);
}

// Hands the polygon and its box to the span filler. Without a source, the texture fields and the
// mapping are left unset and the colour alone is drawn.
void SoftRenderDevice::Spans(pixman_image_t* src, const double (&A)[2][2], const double (&B)[2], uint32_t color, bool additive,
                             int x0, int y0, int x1, int y1) {
  SpanDraw d;
  d.poly = spanPoly_;
  d.n = spanN_;
  d.clip[0] = x0;
  d.clip[1] = y0;
  d.clip[2] = x1;
  d.clip[3] = y1;
  if (src) {
    // Raw pixels and their stride in words, so a part of a sheet works like a whole texture. A
    // transform set on src plays no role here; the mapping goes along in A and B.
    d.tex.px = pixman_image_get_data(src);
    d.tex.w = pixman_image_get_width(src);
    d.tex.h = pixman_image_get_height(src);
    d.tex.stride = pixman_image_get_stride(src) / 4;
    std::copy(&A[0][0], &A[0][0] + 4, &d.A[0][0]);
    std::copy(B, B + 2, d.B);
  }
  d.color = color;
  d.additive = additive;
  FillConvexSpans(bits_, w_, h_, w_, d);
}

bool SoftRenderDevice::Mirror(Tex& t) {
  t.mirrorUsed = ++clock_;
  if (t.mirror) return true;
  MakeRoomForCopy(static_cast<size_t>(t.w) * t.h * 4);
  t.mirror = pixman_image_create_bits(kFormat, t.w, t.h, nullptr, t.w * 4);
  if (!t.mirror) return false;
  t.mirrorXf = pixman_image_create_bits(kFormat, t.w, t.h, pixman_image_get_data(t.mirror), t.w * 4);
  if (!t.mirrorXf) {
    pixman_image_unref(t.mirror);
    t.mirror = nullptr;
    return false;
  }
  const uint32_t* from = pixman_image_get_data(t.img);
  uint32_t* to = pixman_image_get_data(t.mirror);
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x) to[static_cast<size_t>(y) * t.w + x] = from[static_cast<size_t>(y) * t.w + (t.w - 1 - x)];
  pixman_image_set_repeat(t.mirrorXf, PIXMAN_REPEAT_PAD);
  pixman_image_set_filter(t.mirrorXf, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  textureBytes_ += static_cast<size_t>(t.w) * t.h * 4;
  copyBytes_ += static_cast<size_t>(t.w) * t.h * 4;
  return true;
}

void SoftRenderDevice::Present() {
  SaveScreenshots(pending_, cur_);
  if (drawEveryFrame_ || presenter_) Replay();
  if (presenter_) presenter_(bits_, w_, h_);
  last_ = cur_;
  lastDrawSeconds_ = drawSeconds_;
  wholeNext_ = false;
}

// Replays what is pending, then converts a copy of the surface to straight RGBA; the surface
// itself stays premultiplied.
bool SoftRenderDevice::ReadPixels(Image& out) {
  if (!target_) return false;
  Replay();
  out.width = w_;
  out.height = h_;
  size_t n = static_cast<size_t>(w_) * h_;
  out.rgba.resize(n * 4);
  uint8_t* d = out.rgba.data();
  std::memcpy(d, bits_, n * 4);
  for (size_t i = 0; i < n; ++i, d += 4) {
    std::swap(d[0], d[2]);
    uint8_t al = d[3];
    if (al == 255) continue;
    if (al == 0) {
      d[0] = d[1] = d[2] = 0;
      continue;
    }
    // Divides the alpha back out, rounded, with a cap for a channel above its alpha. Rounding
    // makes the trip lossy: 200 at alpha 128 is stored as 100 and comes back as 25564 / 128 = 199.
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::min(255, (d[c] * 255 + al / 2) / al));
  }
  return true;
}

bool SoftRenderDevice::SavePng(const Image& image, const std::string& path) { return SdlSavePng(image, path); }

}  // namespace eng::backend
