#include "engine/backend/sdl/sdl_device.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng::backend {
namespace {

// Hands the whole memory pages inside [from, to) back to the system: pixels already
// copied out of a surface that is about to be freed. The pages read as zeros
// afterwards; the block stays allocated (and is freed as usual).
void DiscardCopied(const uint8_t* from, const uint8_t* to) {
#if defined(__linux__)
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t a = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
  uintptr_t b = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
  if (page > 0 && b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
#else
  (void)from;
  (void)to;
#endif
}
Uint8 U8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The largest side, in pixels, a picture may have at its own size.
constexpr double kMaxSvgSide = 16384;

bool XmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of attribute `name` in an XML start tag (quoted with " or ').
bool TagAttr(std::string_view tag, std::string_view name, std::string& out) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !XmlSpace(tag[at - 1])) continue;
    size_t i = at + name.size();
    while (i < tag.size() && XmlSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && XmlSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    size_t end = tag.find(tag[i], i + 1);
    if (end == std::string_view::npos) return false;
    out.assign(tag.substr(i + 1, end - i - 1));
    return true;
  }
  return false;
}

// A length in pixels (96 per inch); percentages and unknown units are not lengths.
bool PixelLength(const std::string& v, double& px) {
  const char* s = v.c_str();
  char* end = nullptr;
  double x = std::strtod(s, &end);
  if (end == s || !std::isfinite(x)) return false;
  std::string_view unit(end);
  while (!unit.empty() && unit.back() == ' ') unit.remove_suffix(1);
  double k = unit.empty() || unit == "px" ? 1 : unit == "pt" ? 96.0 / 72 : unit == "pc" ? 16 : unit == "mm" ? 96 / 25.4
             : unit == "cm" ? 96 / 2.54 : unit == "in" ? 96 : unit == "em" || unit == "ex" ? 16 : 0;
  if (k == 0) return false;
  px = x * k;
  return true;
}

// Whether rasterising the picture at its own size is safe: its root declares a width and
// height (or a view box standing in for them) of at most kMaxSvgSide pixels. A root with
// no size would take the size of its shapes, which only rasterising can tell.
bool SvgOwnSizeFits(std::span<const uint8_t> svg) {
  std::string_view text(reinterpret_cast<const char*>(svg.data()), svg.size());
  size_t start = text.find("<svg");
  if (start == std::string_view::npos) return false;
  size_t end = text.find('>', start);
  if (end == std::string_view::npos) return false;
  std::string_view tag = text.substr(start + 4, end - start - 4);
  double side[2] = {0, 0};
  std::string v;
  const char* names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i)
    if (TagAttr(tag, names[i], v) && !PixelLength(v, side[i])) side[i] = 0;
  if (TagAttr(tag, "viewBox", v)) {
    for (char& c : v)
      if (c == ',') c = ' ';
    double box[4];
    const char* p = v.c_str();
    int n = 0;
    for (; n < 4; ++n) {
      char* e = nullptr;
      box[n] = std::strtod(p, &e);
      if (e == p || !std::isfinite(box[n])) break;
      p = e;
    }
    if (n == 4) {
      if (side[0] <= 0) side[0] = box[2];
      if (side[1] <= 0) side[1] = box[3];
    }
  }
  return side[0] > 0 && side[1] > 0 && side[0] <= kMaxSvgSide && side[1] <= kMaxSvgSide;
}
}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface), deferred_(surface != nullptr) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software_ = surface != nullptr || (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE));
  if (software_) minify_ = std::make_unique<SoftMinifier>(renderer_);
  staged_ = !deferred_ && !software_;
  uploadLeft_ = uploadPerFrame_;
}

void SdlRenderDevice::Free(SDL_Texture* t) {
  if (!t) return;
  if (minify_) minify_->Forget(t);
  SDL_DestroyTexture(t);
}

SdlRenderDevice::~SdlRenderDevice() {
  if (RenderDevice::Get() == this) {
    Texture::ReleaseDeviceTextures();
    RenderDevice::Set(nullptr);
  }
  DropRecorded();
  for (auto& [id, t] : textures_) Free(t.t);
  textures_.clear();
  minify_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

int SdlRenderDevice::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}
int SdlRenderDevice::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

SDL_Texture* SdlRenderDevice::MakeTexture(SDL_Surface* s, int& w, int& h) {
  if (!s) return nullptr;
  auto t0 = std::chrono::steady_clock::now();
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!conv) {
    log::Warn(std::string("texture conversion failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, conv);
  w = conv->w;
  h = conv->h;
  if (t && minify_) minify_->Remember(t, conv);
  SDL_FreeSurface(conv);
  if (!software_) {
    cur_.uploadPixels += static_cast<long long>(w) * h;
    cur_.uploadMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  if (!t) {
    log::Warn(std::string("texture creation failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

TextureId SdlRenderDevice::AdoptDecoded(Image& image) {
  if (!staged_) return CreateTexture(image);
  if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return 0;
  TextureId id = next_++;
  Tex& e = textures_[id];
  e.w = image.width;
  e.h = image.height;
  e.staged = std::move(image.rgba);
  image = {};
  e.staging = true;
  return id;
}

bool SdlRenderDevice::Upload(Tex& e) {
  if (!e.staging) return e.t != nullptr;
  const bool all = wholeFrame();
  if (!all && uploadLeft_ <= 0) return false;
  auto t0 = std::chrono::steady_clock::now();
  auto fail = [&](const char* what) {
    log::Warn(std::string(what) + SDL_GetError());
    if (e.t) SDL_DestroyTexture(e.t);
    e.t = nullptr;
    e.staging = false;
    e.broken = true;
    std::vector<uint8_t>().swap(e.staged);
    return false;
  };
  if (!e.t) {
    e.t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, e.w, e.h);
    if (!e.t) return fail("texture creation failed: ");
    SDL_SetTextureBlendMode(e.t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.t, SDL_ScaleModeLinear);
  }
  int rows = e.h - e.sentRows;
  if (!all) rows = static_cast<int>(std::clamp<long long>(uploadLeft_ / e.w, 1, rows));
  const size_t pitch = static_cast<size_t>(e.w) * 4;
  SDL_Rect band{0, e.sentRows, e.w, rows};
  if (SDL_UpdateTexture(e.t, &band, e.staged.data() + pitch * e.sentRows, static_cast<int>(pitch)) != 0)
    return fail("texture upload failed: ");
  e.sentRows += rows;
  const long long sent = static_cast<long long>(rows) * e.w;
  uploadLeft_ -= sent;
  cur_.uploadPixels += sent;
  cur_.uploadMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (e.sentRows < e.h) return false;
  e.staging = false;
  std::vector<uint8_t>().swap(e.staged);
  return true;
}

double SdlRenderDevice::WarmUp() {
  auto t0 = std::chrono::steady_clock::now();
  // Pictures come in both byte orders (staged ones as RGBA, converted ones in the
  // renderer's own order), and a driver may build apart for sides that are powers of two
  // and sides that are not.
  std::vector<SDL_Texture*> pics;
  const uint32_t white[16] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                              0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu,
                              0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
  for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888})
    for (int w : {4, 3})
      for (int h : {4, 3}) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) continue;
        SDL_UpdateTexture(t, nullptr, white, w * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        pics.push_back(t);
      }
  SDL_Vertex tri[3] = {{{0, 0}, {255, 255, 255, 128}, {0, 0}}, {{4, 0}, {255, 255, 255, 128}, {1, 0}},
                       {{0, 4}, {255, 255, 255, 128}, {0, 1}}};
  for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_NONE}) {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, nullptr, tri, 3, nullptr, 0);
    for (SDL_Texture* t : pics) {
      SDL_SetTextureBlendMode(t, mode);
      SDL_RenderGeometry(renderer_, t, tri, 3, nullptr, 0);
    }
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderFlush(renderer_);
  for (SDL_Texture* t : pics) SDL_DestroyTexture(t);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

int SdlRenderDevice::uploadsWaiting() const {
  int n = 0;
  for (const auto& [id, e] : textures_) n += e.staging ? 1 : 0;
  return n;
}

TextureId SdlRenderDevice::FromSurface(SDL_Surface* s, int* outW, int* outH) {
  int w = 0, h = 0;
  SDL_Texture* t = MakeTexture(s, w, h);
  if (!t) return 0;
  TextureId id = next_++;
  Tex& e = textures_[id];
  e.t = t;
  e.w = w;
  e.h = h;
  if (outW) *outW = w;
  if (outH) *outH = h;
  return id;
}

bool SdlRenderDevice::Materialise(Tex& e) const {
  if (!e.pending) return e.t != nullptr;
  e.pending = false;
  std::vector<uint8_t> svg = std::move(e.svg);
  e.svg = {};
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, e.askW, e.askH) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) {
    log::Warn(std::string("SVG rasterising failed: ") + IMG_GetError());
    return false;
  }
  e.t = const_cast<SdlRenderDevice*>(this)->MakeTexture(s, e.w, e.h);
  return e.t != nullptr;
}

TextureId SdlRenderDevice::CreateTexture(const Image& image) {
  if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return 0;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                                      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return 0;
  // FromSurface converts (copies) before the borrowed pixels go away.
  return FromSurface(s, nullptr, nullptr);
}

TextureId SdlRenderDevice::LoadImage(std::span<const uint8_t> bytes, int* outW, int* outH) {
  if (bytes.empty()) return 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    log::Warn(std::string("image decoding failed: ") + IMG_GetError());
    return 0;
  }
  return FromSurface(s, outW, outH);
}

TextureId SdlRenderDevice::RasteriseSvg(std::span<const uint8_t> svg, int w, int h, int* outW, int* outH) {
  if (svg.empty()) return 0;
  w = std::clamp(w, 0, 8192);
  h = std::clamp(h, 0, 8192);
  // Headless: a large raster is put off until a replay draws with it. The SVG is read
  // now at its own (small) size, so a broken file still fails here.
  constexpr int kLarge = 512;
  int nw = 0, nh = 0;
  if (deferred_ && !outW && !outH && std::max(w, h) > kLarge && Texture::ParseSvgSize(svg, nw, nh) &&
      std::max(nw, nh) <= kLarge) {
    SDL_RWops* check = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* small = check ? IMG_LoadSVG_RW(check) : nullptr;
    if (check) SDL_RWclose(check);
    if (!small) {
      log::Warn(std::string("SVG rasterising failed: ") + IMG_GetError());
      return 0;
    }
    SDL_FreeSurface(small);
    TextureId id = next_++;
    Tex& e = textures_[id];
    e.svg.assign(svg.begin(), svg.end());
    e.askW = w;
    e.askH = h;
    e.pending = true;
    return id;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) {
    log::Warn(std::string("SVG rasterising failed: ") + IMG_GetError());
    return 0;
  }
  return FromSurface(s, outW, outH);
}

bool SdlRenderDevice::SvgNaturalSize(std::span<const uint8_t> svg, int& w, int& h) { return SdlSvgNaturalSize(svg, w, h); }

bool SdlSvgNaturalSize(std::span<const uint8_t> svg, int& w, int& h) {
  if (Texture::ParseSvgSize(svg, w, h)) return true;
  // Only rasterised at its own size when that size is known to be small: a picture that
  // claims to be a billion pixels wide would be drawn into a buffer that big.
  if (!SvgOwnSizeFits(svg)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = rw ? IMG_LoadSVG_RW(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) return false;
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
  return w > 0 && h > 0;
}

bool SdlRenderDevice::TextureSize(TextureId id, int& w, int& h) const {
  auto it = textures_.find(id);
  if (it == textures_.end()) return false;
  if (it->second.pending) Materialise(it->second);
  w = it->second.w;
  h = it->second.h;
  return true;
}

void SdlRenderDevice::DestroyTexture(TextureId id) {
  auto it = textures_.find(id);
  if (it == textures_.end()) return;
  // Recorded draws may still use it: it goes when they have been replayed or dropped.
  bool used = false;
  for (const Cmd& c : cmds_)
    if (c.kind == Cmd::Draw && (c.lazy == id || (c.tex && c.tex == it->second.t))) { used = true; break; }
  if (used && it->second.pending) {
    doomedLazy_[id] = std::move(it->second);
    textures_.erase(it);
    return;
  }
  SDL_Texture* t = it->second.t;
  textures_.erase(it);
  if (!t) return;
  for (Cmd& c : cmds_)
    if (c.lazy == id) { c.tex = t; c.lazy = 0; }
  if (used) doomed_.push_back(t);
  else Free(t);
}

void SdlRenderDevice::DropRecorded() {
  cmds_.clear();
  recVerts_.clear();
  recIdx_.clear();
  for (SDL_Texture* t : doomed_) Free(t);
  doomed_.clear();
  for (auto& [id, e] : doomedLazy_) Free(e.t);
  doomedLazy_.clear();
}

void SdlRenderDevice::ApplyClip(bool on, const SDL_Rect& rc) { SDL_RenderSetClipRect(renderer_, on ? &rc : nullptr); }

bool SdlRenderDevice::Submit(SDL_Texture* tex, SDL_BlendMode mode, const int* idx, int ni) {
  if (tex) SDL_SetTextureBlendMode(tex, mode);
  else SDL_SetRenderDrawBlendMode(renderer_, mode);
  if (software_ && SplitLarge(tex, idx, ni)) {
    // Nothing of it left on the output counts as drawn.
    return splitIdx_.empty() || SDL_RenderGeometry(renderer_, tex, splitVerts_.data(), static_cast<int>(splitVerts_.size()),
                                                   splitIdx_.data(), static_cast<int>(splitIdx_.size())) == 0;
  }
  return SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()), idx, ni) == 0;
}

void SdlRenderDevice::Geometry(SDL_Texture* tex, SDL_BlendMode mode, const DrawVertex* v, int n, const int* idx, int ni,
                               float H) {
  verts_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    verts_[i].position = {v[i].position.x, H - v[i].position.y};
    verts_[i].color = {U8(v[i].color.r), U8(v[i].color.g), U8(v[i].color.b), U8(v[i].color.a)};
    verts_[i].tex_coord = {v[i].uv.x, v[i].uv.y};
  }
  // The software renderer: a texture drawn smaller goes as copies filtered down.
  int groups = minify_ && tex ? minify_->Plan(tex, verts_.data(), n, idx, ni) : 0;
  bool ok = true;
  if (groups == 0) {
    ok = Submit(tex, mode, idx, ni);
  } else {
    for (int g = 0; g < groups; ++g) {
      const auto& gi = minify_->groupIndices(g);
      ok = Submit(minify_->groupTexture(g), mode, gi.data(), static_cast<int>(gi.size())) && ok;
    }
  }
  if (ok) {
    cur_.drawCalls++;
    cur_.triangles += ni / 3;
  }
}

bool SdlRenderDevice::SplitLarge(SDL_Texture* tex, const int* idx, int ni) {
  // The software renderer finds a pixel's texel with 32-bit products of a triangle's
  // doubled fixed-point area (8 times its area in pixels) and the texel coordinates: when
  // area x texture size passes 2^28 they overflow, and the triangle shows misplaced
  // texels or reads outside the texture (a crash). That is a full-screen 1280x720 quad
  // with a texture over about 580 pixels wide, or a sprite several screens wide. Such
  // triangles are halved along every edge (four alike triangles, no slivers) until each
  // piece is small enough; pieces off the output are dropped. The renderer interpolates
  // linearly in screen space and a midpoint's colour and uv are the means of its ends,
  // so the pieces draw what the whole triangle should. Other triangles go as they are.
  float extent = 256;  // colour channels, for triangles without a texture
  if (tex) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
    extent = static_cast<float>(std::max({tw, th, 1}));
  }
  const float maxArea = static_cast<float>(1 << 27) / extent;  // half the limit, for rounding
  auto area = [](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return 0.5f * std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                            (b.position.y - a.position.y) * (c.position.x - a.position.x));
  };
  bool any = false;
  for (int t = 0; t + 2 < ni && !any; t += 3) any = area(verts_[idx[t]], verts_[idx[t + 1]], verts_[idx[t + 2]]) > maxArea;
  if (!any) return false;
  int W = 0, H = 0;
  SDL_GetRendererOutputSize(renderer_, &W, &H);
  splitVerts_.assign(verts_.begin(), verts_.end());
  splitIdx_.clear();
  auto mid = [](const SDL_Vertex& a, const SDL_Vertex& b) {
    auto c = [](Uint8 p, Uint8 q) { return static_cast<Uint8>((p + q + 1) / 2); };
    return SDL_Vertex{{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
                      {c(a.color.r, b.color.r), c(a.color.g, b.color.g), c(a.color.b, b.color.b), c(a.color.a, b.color.a)},
                      {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
  };
  constexpr int kMaxDepth = 16;
  for (int t = 0; t + 2 < ni; t += 3) {
    splitStack_.clear();
    splitStack_.push_back({{idx[t], idx[t + 1], idx[t + 2]}, 0});
    while (!splitStack_.empty()) {
      Piece p = splitStack_.back();
      splitStack_.pop_back();
      const SDL_Vertex &a = splitVerts_[p.v[0]], &b = splitVerts_[p.v[1]], &c = splitVerts_[p.v[2]];
      if (std::max({a.position.x, b.position.x, c.position.x}) < 0 || std::max({a.position.y, b.position.y, c.position.y}) < 0 ||
          std::min({a.position.x, b.position.x, c.position.x}) > W || std::min({a.position.y, b.position.y, c.position.y}) > H)
        continue;  // off the output
      if (p.depth >= kMaxDepth || area(a, b, c) <= maxArea) {
        splitIdx_.insert(splitIdx_.end(), p.v, p.v + 3);
        continue;
      }
      int base = static_cast<int>(splitVerts_.size());
      SDL_Vertex ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);  // copies: the push may move a, b, c
      splitVerts_.push_back(ab);
      splitVerts_.push_back(bc);
      splitVerts_.push_back(ca);
      int d = p.depth + 1;
      splitStack_.push_back({{p.v[0], base, base + 2}, d});
      splitStack_.push_back({{base, p.v[1], base + 1}, d});
      splitStack_.push_back({{base + 2, base + 1, p.v[2]}, d});
      splitStack_.push_back({{base, base + 1, base + 2}, d});
    }
  }
  return true;
}

void SdlRenderDevice::Replay() {
  if (cmds_.empty()) return;
  Stats keep = cur_;
  for (const Cmd& c : cmds_) {
    switch (c.kind) {
      case Cmd::Clear:
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
        SDL_RenderClear(renderer_);
        break;
      case Cmd::Clip: ApplyClip(c.clipOn, c.clip); break;
      case Cmd::Draw: {
        SDL_Texture* tex = c.tex;
        if (c.lazy) {
          Tex* e = nullptr;
          if (auto it = textures_.find(c.lazy); it != textures_.end()) e = &it->second;
          else if (auto gone = doomedLazy_.find(c.lazy); gone != doomedLazy_.end()) e = &gone->second;
          if (e && Materialise(*e)) tex = e->t;
        }
        Geometry(tex, c.mode, &recVerts_[c.v0], c.nv, &recIdx_[c.i0], c.ni, c.height);
        break;
      }
    }
  }
  cur_ = keep;  // counted when recorded
  DropRecorded();
}

void SdlRenderDevice::BeginFrame(Color c) {
  cur_ = {};
  uploadLeft_ = uploadPerFrame_;
  if (deferred_) {
    // The clear covers every pixel: what was recorded before it can never be seen.
    DropRecorded();
    Cmd cmd{Cmd::Clear};
    cmd.rgba[0] = U8(c.r);
    cmd.rgba[1] = U8(c.g);
    cmd.rgba[2] = U8(c.b);
    cmd.rgba[3] = U8(c.a);
    cmds_.push_back(cmd);
    return;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, U8(c.r), U8(c.g), U8(c.b), U8(c.a));
  SDL_RenderClear(renderer_);
}

void SdlRenderDevice::SetClipRect(const Rect* r) {
  SDL_Rect rc{};
  if (r) {
    int H = height();
    rc = {static_cast<int>(std::floor(r->x)), static_cast<int>(std::floor(H - r->yMax())),
          static_cast<int>(std::ceil(r->w)), static_cast<int>(std::ceil(r->h))};
  }
  if (deferred_) {
    Cmd cmd{Cmd::Clip};
    cmd.clipOn = r != nullptr;
    cmd.clip = rc;
    cmds_.push_back(cmd);
    return;
  }
  ApplyClip(r != nullptr, rc);
}

void SdlRenderDevice::DrawTriangles(TextureId texture, const DrawVertex* v, int n, const int* idx, int ni, BlendMode blend) {
  if (!v || n <= 0 || !idx || ni < 3) return;
  SDL_Texture* tex = nullptr;
  TextureId lazy = 0;
  if (texture) {
    auto it = textures_.find(texture);
    if (it != textures_.end()) {
      if (it->second.pending && !deferred_) Materialise(it->second);
      if (it->second.broken) return;  // its picture never reached the GPU (logged)
      if (it->second.staging && !Upload(it->second)) {
        if (!it->second.broken) cur_.drawsWaiting++;  // shows once its picture is whole
        return;
      }
      tex = it->second.t;
      if (it->second.pending) lazy = texture;
    }
  }
  float H = static_cast<float>(height());
  SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  ni -= ni % 3;
  if (!deferred_) {
    Geometry(tex, mode, v, n, idx, ni, H);
    return;
  }
  // What the renderer would accept: fewer than three vertices draw nothing and
  // succeed; an index out of range, or with a texture a uv outside 0..1, fail.
  if (n < 3) {
    cur_.drawCalls++;
    cur_.triangles += ni / 3;
    return;
  }
  for (int i = 0; i < ni; ++i)
    if (idx[i] < 0 || idx[i] >= n) return;
  if (tex || lazy)
    for (int i = 0; i < n; ++i) {
      float u = v[i].uv.x, w = v[i].uv.y;
      if (u < 0.0f || w < 0.0f || u > 1.0f || w > 1.0f) return;
    }
  cur_.drawCalls++;
  cur_.triangles += ni / 3;
  Cmd cmd{Cmd::Draw};
  cmd.tex = tex;
  cmd.lazy = lazy;
  cmd.mode = mode;
  cmd.height = H;
  cmd.v0 = recVerts_.size();
  cmd.i0 = recIdx_.size();
  cmd.nv = n;
  cmd.ni = ni;
  recVerts_.insert(recVerts_.end(), v, v + n);
  recIdx_.insert(recIdx_.end(), idx, idx + ni);
  cmds_.push_back(cmd);
}

bool SdlRenderDevice::ReadPixels(Image& out) {
  int w = width(), h = height();
  if (w <= 0 || h <= 0) return false;
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  if (surface_) {
    Replay();
    // The software renderer draws straight into the surface.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) return false;
    for (int y = 0; y < h; ++y)
      std::memcpy(&out.rgba[static_cast<size_t>(y) * w * 4], static_cast<uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch, static_cast<size_t>(w) * 4);
    SDL_FreeSurface(conv);
    return true;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
}

bool SdlRenderDevice::SavePng(const Image& image, const std::string& path) { return SdlSavePng(image, path); }

bool SdlSavePng(const Image& image, const std::string& path) {
  if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                                      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) log::Warn("screenshot not written: " + path + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

bool SdlDecodePicture(std::span<const uint8_t> bytes, bool svg, int w, int h, Image& out) {
  if (bytes.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return false;
  SDL_Surface* s = nullptr;
  if (svg) {
    s = IMG_LoadSizedSVG_RW(rw, std::clamp(w, 0, 8192), std::clamp(h, 0, 8192));
    SDL_RWclose(rw);
  } else {
    s = IMG_Load_RW(rw, 1);
  }
  if (!s) return false;
  SDL_Surface* conv = s->format->format == SDL_PIXELFORMAT_RGBA32 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  bool ok = conv && conv->w > 0 && conv->h > 0 && conv->w <= 8192 && conv->h <= 8192;
  if (ok) {
    out.width = conv->w;
    out.height = conv->h;
    size_t row = static_cast<size_t>(conv->w) * 4;
    // A large picture is not held twice over while it is copied: the rows are appended
    // (the new block's pages are touched only as they fill), and those of the surface
    // already copied go back to the system a megabyte at a time (a surface of our own;
    // SDL keeps no other use of it).
    out.rgba.clear();
    out.rgba.reserve(row * conv->h);
    if (SDL_MUSTLOCK(conv)) SDL_LockSurface(conv);
    const uint8_t* src = static_cast<const uint8_t*>(conv->pixels);
    const uint8_t* discarded = src;
    for (int y = 0; y < conv->h; ++y) {
      const uint8_t* line = src + static_cast<size_t>(y) * conv->pitch;
      out.rgba.insert(out.rgba.end(), line, line + row);
      const uint8_t* copied = line + conv->pitch;
      if (!SDL_MUSTLOCK(conv) && copied - discarded >= (1 << 20)) {
        DiscardCopied(discarded, copied);
        discarded = copied;
      }
    }
    if (SDL_MUSTLOCK(conv)) SDL_UnlockSurface(conv);
  }
  if (conv && conv != s) SDL_FreeSurface(conv);
  SDL_FreeSurface(s);
  return ok;
}

void SdlRenderDevice::Present() {
  SaveScreenshots(pending_, cur_);
  SDL_RenderPresent(renderer_);
  last_ = cur_;
  if (warmUpDue_) {
    warmUpDue_ = false;
    double ms = WarmUp();
    log::Info("window: the renderer's shaders were built in " + std::to_string(static_cast<int>(ms + 0.5)) +
              " ms after the first frame");
  }
}

}  // namespace eng::backend
