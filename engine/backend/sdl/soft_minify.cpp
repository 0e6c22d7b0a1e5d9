#include "engine/backend/sdl/soft_minify.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace eng::backend {

SoftMinifier::~SoftMinifier() {
  for (auto& [t, e] : entries_)
    for (auto& c : e.copies) SDL_DestroyTexture(c.t);
}

void SoftMinifier::Remember(SDL_Texture* t, const SDL_Surface* s) {
  if (!t || !s || s->w <= 0 || s->h <= 0 || s->format->format != SDL_PIXELFORMAT_RGBA32) return;
  Forget(t);
  Entry& e = entries_[t];
  e.w = s->w;
  e.h = s->h;
  e.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&e.rgba[static_cast<size_t>(y) * s->w * 4], static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
}

void SoftMinifier::Forget(SDL_Texture* t) {
  auto it = entries_.find(t);
  if (it == entries_.end()) return;
  for (auto& c : it->second.copies) SDL_DestroyTexture(c.t);
  entries_.erase(it);
}

int SoftMinifier::Plan(SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
  groupCount_ = 0;
  if (!t || !v || !idx || ni < 3) return 0;
  auto it = entries_.find(t);
  if (it == entries_.end()) return 0;
  for (int k = 0; k < ni; ++k)
    if (idx[k] < 0 || idx[k] >= nv) return 0;
  Entry& e = it->second;
  bool any = false;
  int planned = 0;
  for (int k = 0; k + 2 < ni; k += 3) {
    // The triangle maps pixels to texels linearly: texel = A pixel + c. A row of A is
    // how many texels along u (or v) one pixel step covers at most; above 1 texels are
    // skipped, so that side of the copy is shrunk by it.
    const SDL_Vertex &a = v[idx[k]], &b = v[idx[k + 1]], &c = v[idx[k + 2]];
    double p00 = double(b.position.x) - a.position.x, p10 = double(b.position.y) - a.position.y;
    double p01 = double(c.position.x) - a.position.x, p11 = double(c.position.y) - a.position.y;
    double det = p00 * p11 - p01 * p10;
    int w = e.w, h = e.h;
    if (std::fabs(det) > 1e-6) {
      double t00 = (double(b.tex_coord.x) - a.tex_coord.x) * e.w, t01 = (double(c.tex_coord.x) - a.tex_coord.x) * e.w;
      double t10 = (double(b.tex_coord.y) - a.tex_coord.y) * e.h, t11 = (double(c.tex_coord.y) - a.tex_coord.y) * e.h;
      // A = T P^-1 with P^-1 = [p11 -p01; -p10 p00] / det.
      double a00 = (t00 * p11 - t01 * p10) / det, a01 = (t01 * p00 - t00 * p01) / det;
      double a10 = (t10 * p11 - t11 * p10) / det, a11 = (t11 * p00 - t10 * p01) / det;
      double ru = std::hypot(a00, a01), rv = std::hypot(a10, a11);
      // The copy is as large as the triangle draws it, so its texels map one to one
      // onto pixels (a copy even slightly larger drops a column now and then, which
      // kinks slanted outlines).
      auto side = [](int n, double r) {
        if (!(r > 1.0 + 1.0 / 256) || !std::isfinite(r)) return n;
        return std::clamp(static_cast<int>(std::lround(n / r)), 1, n);
      };
      w = side(e.w, ru);
      h = side(e.h, rv);
    }
    any = any || w != e.w || h != e.h;
    int g = 0;
    while (g < planned && (groups_[g].w != w || groups_[g].h != h)) ++g;
    if (g == planned) {
      if (groups_.size() <= static_cast<size_t>(planned)) groups_.emplace_back();
      groups_[g].w = w;
      groups_[g].h = h;
      groups_[g].idx.clear();
      ++planned;
    }
    groups_[g].idx.insert(groups_[g].idx.end(), idx + k, idx + k + 3);
  }
  if (!any) return 0;
  ++clock_;
  for (int g = 0; g < planned; ++g)
    groups_[g].t = groups_[g].w == e.w && groups_[g].h == e.h ? t : CopyOf(t, e, groups_[g].w, groups_[g].h);
  groupCount_ = planned;
  return planned;
}

SDL_Texture* SoftMinifier::CopyOf(SDL_Texture* t, Entry& e, int w, int h) {
  for (auto& c : e.copies)
    if (c.w == w && c.h == h) {
      c.used = clock_;
      return c.t;
    }
  // Every kept copy drawn by this very plan: none may go, so the texture draws as it is.
  if (e.copies.size() >= kMaxCopies &&
      std::all_of(e.copies.begin(), e.copies.end(), [&](const Copy& c) { return c.used == clock_; }))
    return t;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return t;
  Shrink(e.rgba.data(), e.w, e.h, e.w * 4, static_cast<uint8_t*>(s->pixels), w, h, s->pitch);
  SDL_Texture* copy = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!copy) {
    log::WarnOnce(std::string("smaller texture copy failed: ") + SDL_GetError());
    return t;
  }
  if (e.copies.size() >= kMaxCopies) {
    // The least recently used goes (one this plan uses was used just now).
    auto old = std::min_element(e.copies.begin(), e.copies.end(), [](const Copy& x, const Copy& y) { return x.used < y.used; });
    SDL_DestroyTexture(old->t);
    e.copies.erase(old);
  }
  e.copies.push_back({w, h, copy, clock_});
  return copy;
}

void SoftMinifier::Shrink(const uint8_t* src, int sw, int sh, int srcPitch, uint8_t* dst, int dw, int dh, int dstPitch) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dw > sw || dh > sh) return;
  // Source texels [i, i + 1) each output cell [x, x + 1) x sw/dw covers, with the part covered.
  struct Tap { int first, count; size_t weights; };
  auto taps = [](int from, int to, std::vector<Tap>& out, std::vector<float>& weights) {
    double step = static_cast<double>(from) / to;
    out.resize(static_cast<size_t>(to));
    weights.clear();
    for (int x = 0; x < to; ++x) {
      double a = x * step, b = std::min<double>(from, (x + 1) * step);
      int i0 = static_cast<int>(std::floor(a)), i1 = std::min(from, static_cast<int>(std::ceil(b)));
      out[x] = {i0, i1 - i0, weights.size()};
      for (int i = i0; i < i1; ++i) weights.push_back(static_cast<float>((std::min<double>(b, i + 1) - std::max<double>(a, i)) / step));
    }
  };
  std::vector<Tap> tx, ty;
  std::vector<float> wx, wy;
  taps(sw, dw, tx, wx);
  taps(sh, dh, ty, wy);
  // First pass: columns, in colours weighted by alpha.
  std::vector<float> mid(static_cast<size_t>(dw) * sh * 4, 0.0f);
  for (int y = 0; y < sh; ++y) {
    const uint8_t* row = src + static_cast<size_t>(y) * srcPitch;
    float* out = &mid[static_cast<size_t>(y) * dw * 4];
    for (int x = 0; x < dw; ++x) {
      float acc[4] = {0, 0, 0, 0};
      const Tap& t = tx[x];
      for (int k = 0; k < t.count; ++k) {
        const uint8_t* p = row + static_cast<size_t>(t.first + k) * 4;
        float w = wx[t.weights + k] * p[3];
        acc[0] += p[0] * w;
        acc[1] += p[1] * w;
        acc[2] += p[2] * w;
        acc[3] += w;
      }
      std::memcpy(out + x * 4, acc, sizeof acc);
    }
  }
  // Second pass: rows; back to straight alpha.
  for (int y = 0; y < dh; ++y) {
    const Tap& t = ty[y];
    uint8_t* out = dst + static_cast<size_t>(y) * dstPitch;
    for (int x = 0; x < dw; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < t.count; ++k) {
        const float* p = &mid[(static_cast<size_t>(t.first + k) * dw + x) * 4];
        float w = wy[t.weights + k];
        for (int c = 0; c < 4; ++c) acc[c] += p[c] * w;
      }
      uint8_t* q = out + x * 4;
      if (acc[3] <= 0.0f) {
        q[0] = q[1] = q[2] = q[3] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(std::clamp(std::lround(acc[c] / acc[3]), 0L, 255L));
      q[3] = static_cast<uint8_t>(std::clamp(std::lround(acc[3]), 0L, 255L));
    }
  }
}

}  // namespace eng::backend
