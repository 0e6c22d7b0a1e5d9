/*
 * Fills a convex polygon one row at a time with a plain colour or a bilinearly sampled texture.
 * FillConvexSpans checks the input, turns the corners into inward edge distances and limits the
 * rows; Dispatch then picks a compile-time variant of Fill, so that the pixel loop does not branch
 * on the kind of drawing. For each row Fill works out an outer range, touched by the polygon at
 * all, and an inner range, wholly covered, and hands the pieces to Run. Run samples, tints, weighs
 * and blends the pixels, with SSE2 where available and with 64-bit integer lanes otherwise.
 */
#include "engine/backend/headless/soft_spans.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::backend {
namespace {

// A pixel with its four channels in the low bytes of four 16-bit lanes, so that one
// 64-bit multiply weighs them all: lanes B, R, G, A from the bottom (for the word's
// byte order A R G B; any order of the colour bytes works alike).
constexpr uint64_t kLanes = 0x00ff00ff00ff00ffull;
// The 24-bit shift lifts the second and fourth bytes into the upper two lanes: 0x80402010 becomes
// 0x0080002000400010. Pack undoes it.
inline uint64_t Expand(uint32_t p) { return (p & 0x00ff00ffu) | (static_cast<uint64_t>(p & 0xff00ff00u) << 24); }
inline uint32_t Pack(uint64_t e) { return static_cast<uint32_t>((e & 0x00ff00ffu) | ((e >> 24) & 0xff00ff00u)); }
// a + (b - a) * f / 256, lane by lane (f in 0..256).
inline uint64_t Lerp(uint64_t a, uint64_t b, uint32_t f) { return ((a * (256 - f) + b * f) >> 8) & kLanes; }
// Lanes over 255 (a sum) held at 255.
inline uint64_t Saturate(uint64_t t) {
  // Two channels add up to 510 at most, so bit 8 alone tells an overflow. A lane of 300 (0x12c)
  // gives 1 here, and the OR with 255 then fills its low byte.
  uint64_t over = (t >> 8) & 0x0001000100010001ull;
  return (t | (over * 0xff)) & kLanes;
}
// 0..255 -> 0..256, so that x * Scale(a) >> 8 is x * a / 255 to within one.
inline uint32_t Scale(uint32_t a) { return a + (a >> 7); }

struct Edge {
  double nx, ny, c;  // inward unit normal; distance = nx * x + ny * y + c
};

struct Sampler {
  const uint32_t* px;
  int w, h, stride;
  // Premultiplied texel blend of the four texels around (u, v) in 16.16 texel units,
  // already moved back half a texel (texel centres on whole numbers).
  inline uint64_t At(int64_t u, int64_t v) const {
    // The shift rounds towards minus infinity, so positions left of the first centre work too: u =
    // -0.25 gives x0 = -1 and fx = 192, three quarters of the weight on texel 0.
    int x0 = static_cast<int>(u >> 16), y0 = static_cast<int>(v >> 16);
    uint32_t fx = static_cast<uint32_t>((u >> 8) & 0xff), fy = static_cast<uint32_t>((v >> 8) & 0xff);
    // Each index is clamped by itself. Beyond the border both land on the same texel, and the
    // blend returns that texel, which repeats the edge outwards.
    int xa = std::clamp(x0, 0, w - 1), xb = std::clamp(x0 + 1, 0, w - 1);
    int ya = std::clamp(y0, 0, h - 1), yb = std::clamp(y0 + 1, 0, h - 1);
    const uint32_t* ra = px + static_cast<std::ptrdiff_t>(ya) * stride;
    const uint32_t* rb = px + static_cast<std::ptrdiff_t>(yb) * stride;
    uint64_t top = Lerp(Expand(ra[xa]), Expand(ra[xb]), fx);
    uint64_t bot = Lerp(Expand(rb[xa]), Expand(rb[xb]), fx);
    return Lerp(top, bot, fy);
  }
};

// How a sample is multiplied: not at all, by one factor for all lanes, or by a factor for each
// lane.
enum class Tint { None, Alpha, Colour };

#if defined(__SSE2__)
// The same pipeline on SSE2: one pixel's four channels in four 16-bit lanes.
struct Sse {
  static inline __m128i Load(uint32_t p) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128()); }
  // The pack holds each lane at 255, which is why the SSE2 path needs no Saturate after an
  // addition.
  static inline uint32_t Store(__m128i v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
  // k may be up to 256: the product, 65280 at most, fits 16 unsigned bits, and the logical shift
  // keeps its top bit from being taken for a sign.
  static inline __m128i Weigh(__m128i v, uint32_t k) { return _mm_srli_epi16(_mm_mullo_epi16(v, _mm_set1_epi16(static_cast<short>(k))), 8); }
  // Safe: all four texels are inside the texture (no clamping).
  // All four texels see-through (nothing to draw): `clear` set, the result unused.
  template <bool Safe>
  static inline __m128i Sample(const Sampler& s, int64_t u, int64_t v, bool& clear) {
    int x0 = static_cast<int>(u >> 16), y0 = static_cast<int>(v >> 16);
    int fx = static_cast<int>((u >> 8) & 0xff), fy = static_cast<int>((v >> 8) & 0xff);
    __m128i top, bot;
    const __m128i zero = _mm_setzero_si128();
    if constexpr (Safe) {
      // Each load below takes two neighbouring texels at once, so x0 + 1 and y0 + 1 must also lie
      // inside the texture. Fill picks the pixels for which this holds.
      const uint32_t* ra = s.px + static_cast<std::ptrdiff_t>(y0) * s.stride + x0;
      __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ra));
      __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ra + s.stride));
      // The loads zero their upper halves, so the mask is 0xffff exactly when all bytes of the
      // four texels are zero. Colour counts as well as alpha, because a premultiplied texel with
      // zero alpha can still add light.
      clear = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(t, b), zero)) == 0xffff;
      if (clear) return zero;
      top = _mm_unpacklo_epi8(t, zero);
      bot = _mm_unpacklo_epi8(b, zero);
    } else {
      // The clamped path does not touch `clear`; it stays as the caller set it.
      int xa = std::clamp(x0, 0, s.w - 1), xb = std::clamp(x0 + 1, 0, s.w - 1);
      int ya = std::clamp(y0, 0, s.h - 1), yb = std::clamp(y0 + 1, 0, s.h - 1);
      const uint32_t* ra = s.px + static_cast<std::ptrdiff_t>(ya) * s.stride;
      const uint32_t* rb = s.px + static_cast<std::ptrdiff_t>(yb) * s.stride;
      top = _mm_unpacklo_epi8(
          _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(ra[xa])), _mm_cvtsi32_si128(static_cast<int>(ra[xb]))), zero);
      bot = _mm_unpacklo_epi8(
          _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(rb[xa])), _mm_cvtsi32_si128(static_cast<int>(rb[xb]))), zero);
    }
    const __m128i k256 = _mm_set1_epi16(256);
    __m128i wy = _mm_set1_epi16(static_cast<short>(fy));
    // Rows are blended before columns, the other way round from At: one multiply then handles both
    // columns, the left one in the low four lanes and the right one in the high four.
    __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(k256, wy)), _mm_mullo_epi16(bot, wy)), 8);
    // Low four lanes 256 - fx, high four fx: (~fx + 257) is 256 - fx in 16 bits.
    const __m128i lowMask = _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1);
    const __m128i low257 = _mm_set_epi16(0, 0, 0, 0, 257, 257, 257, 257);
    __m128i wx = _mm_add_epi16(_mm_xor_si128(_mm_set1_epi16(static_cast<short>(fx)), lowMask), low257);
    col = _mm_mullo_epi16(col, wx);
    // Adds the right column's share onto the left one. The upper half keeps the right share, which
    // is no larger than the sum below it, so it cannot upset the test for an all-zero pixel in
    // Run.
    return _mm_srli_epi16(_mm_add_epi16(col, _mm_srli_si128(col, 8)), 8);
  }
};
#endif

// One run of pixels [x0, x1) of a row; cover(x) gives the coverage 0..256, or is
// skipped (full) when Full.
#if defined(__SSE2__)
template <bool Textured, Tint T, bool Additive, bool Full, class Cover, bool Safe = false>
void Run(uint32_t* row, int x0, int x1, const Sampler& s, int64_t u, int64_t v, int64_t du, int64_t dv, uint64_t colour,
         uint32_t alpha, const uint32_t (&ch)[4], Cover cover) {
  // Expand orders the lanes B, R, G, A but Load gives B, G, R, A, so the colour goes through Pack
  // first.
  const __m128i plain = Sse::Load(Pack(colour));
  // ch follows the lane order of Expand; entries 1 and 2 trade places here to match the order of
  // Load.
  const __m128i tint = _mm_set_epi16(0, 0, 0, 0, static_cast<short>(ch[3]), static_cast<short>(ch[1]), static_cast<short>(ch[2]),
                                     static_cast<short>(ch[0]));
  // u and v advance in the loop header, so a skipped pixel still moves the texture position on.
  for (int x = x0; x < x1; ++x, u += du, v += dv) {
    uint32_t c = 256;
    if constexpr (!Full) {
      c = cover(x);
      if (c == 0) continue;
    }
    __m128i e;
    if constexpr (Textured) {
      bool clear = false;
      e = Sse::Sample<Safe>(s, u, v, clear);
      if (clear) continue;
      if constexpr (T == Tint::Alpha) e = Sse::Weigh(e, alpha);
      if constexpr (T == Tint::Colour) e = _mm_srli_epi16(_mm_mullo_epi16(e, tint), 8);
    } else {
      e = plain;
    }
    if constexpr (!Full) e = Sse::Weigh(e, c);
    // Read after tint and coverage, so the destination is dimmed by what is really laid over it.
    uint32_t sa = static_cast<uint32_t>(_mm_extract_epi16(e, 3));
    if constexpr (Additive) {
      row[x] = Sse::Store(_mm_add_epi16(e, Sse::Load(row[x])));
    } else if (sa == 255) {
      row[x] = Sse::Store(e);
    } else if (sa != 0 || _mm_movemask_epi8(_mm_cmpeq_epi16(e, _mm_setzero_si128())) != 0xffff) {
      // OVER for premultiplied pixels. With sa = 127 the factor is Scale(128) = 129: a destination
      // channel of 200 keeps 200 * 129 >> 8 = 100, and the source channel is added to that.
      row[x] = Sse::Store(_mm_add_epi16(e, Sse::Weigh(Sse::Load(row[x]), Scale(255 - sa))));
    }
  }
}
#else
// The same steps without SSE2. There is no Safe variant here: At clamps for every sample.
template <bool Textured, Tint T, bool Additive, bool Full, class Cover>
void Run(uint32_t* row, int x0, int x1, const Sampler& s, int64_t u, int64_t v, int64_t du, int64_t dv, uint64_t colour,
         uint32_t alpha, const uint32_t (&ch)[4], Cover cover) {
  for (int x = x0; x < x1; ++x, u += du, v += dv) {
    uint32_t c = 256;
    if constexpr (!Full) {
      c = cover(x);
      if (c == 0) continue;
    }
    uint64_t e;
    if constexpr (Textured) {
      e = s.At(u, v);
      if constexpr (T == Tint::Alpha) e = ((e * alpha) >> 8) & kLanes;
      if constexpr (T == Tint::Colour) {
        // Each lane has its own factor, so one wide multiply will not do. The order of ch matches
        // Expand, with no swap.
        uint64_t lane0 = ((e & 0xff) * ch[0]) >> 8, lane1 = (((e >> 16) & 0xff) * ch[1]) >> 8;
        uint64_t lane2 = (((e >> 32) & 0xff) * ch[2]) >> 8, lane3 = (((e >> 48) & 0xff) * ch[3]) >> 8;
        e = lane0 | (lane1 << 16) | (lane2 << 32) | (lane3 << 48);
      }
    } else {
      e = colour;
    }
    if constexpr (!Full) e = ((e * c) >> 8) & kLanes;
    uint32_t sa = static_cast<uint32_t>(e >> 48);
    if constexpr (Additive) {
      if (e == 0) continue;
      row[x] = Pack(Saturate(e + Expand(row[x])));
    } else {
      if (sa == 255) {
        row[x] = Pack(e);
      } else if (e != 0) {
        uint64_t d = Expand(row[x]);
        row[x] = Pack(Saturate(e + (((d * Scale(255 - sa)) >> 8) & kLanes)));
      }
    }
  }
}

#endif

// m must not exceed 48, the size of rowE, and y0..y1 must already lie inside the destination.
template <bool Textured, Tint T, bool Additive>
void Fill(uint32_t* dst, int stride, const SpanDraw& d, const Edge* edges, int m, int y0, int y1, const Sampler& s) {
  const double inf = std::numeric_limits<double>::infinity();
  uint64_t colour = Expand(d.color);
  uint32_t alpha = Scale(d.color >> 24);
  uint32_t ch[4];
  for (int k = 0; k < 4; ++k) ch[k] = Scale(static_cast<uint32_t>((colour >> (16 * k)) & 0xff));
  const double kFix = 65536.0;
  // Along a row only x changes, so the texel step is the first column of A. Rounding it to 16.16
  // costs at most half a unit a pixel, under 0.01 texel after 1000 pixels.
  int64_t du = static_cast<int64_t>(std::llround(d.A[0][0] * kFix));
  int64_t dv = static_cast<int64_t>(std::llround(d.A[1][0] * kFix));
  double rowE[48];
  for (int y = y0; y < y1; ++y) {
    double yc = y + 0.5;
    // Bounds for pixel centres in this row: between oL and oR every edge distance is above -0.5
    // (some coverage), between iL and iR it is at least 0.5 (full coverage).
    double oL = -inf, oR = inf, iL = -inf, iR = inf;
    bool empty = false;
    for (int i = 0; i < m; ++i) {
      const Edge& e = edges[i];
      // The part of the distance that is the same for the whole row; band adds nx * x to it.
      double c = e.ny * yc + e.c;
      rowE[i] = c;
      if (e.nx > 1e-12) {
        // Solves nx * x + c = -0.5 and = 0.5 for x. A left edge at x = 10.25 has nx = 1 and c =
        // -10.25, so oL = 9.75 and iL = 10.75. A negative nx turns the inequality round and bounds
        // the right side.
        oL = std::max(oL, (-0.5 - c) / e.nx);
        iL = std::max(iL, (0.5 - c) / e.nx);
      } else if (e.nx < -1e-12) {
        oR = std::min(oR, (-0.5 - c) / e.nx);
        iR = std::min(iR, (0.5 - c) / e.nx);
      } else if (c <= -0.5) {
        empty = true;
        break;
      } else if (c < 0.5) {
        iL = inf;  // the whole row is within this edge's band
      }
    }
    if (empty || !(oL < oR)) continue;
    // Pixel x has its centre at x + 0.5.
    double lo = std::max(oL - 0.5, static_cast<double>(d.clip[0]) - 1);
    double hi = std::min(oR - 0.5, static_cast<double>(d.clip[2]) + 1);
    int xo0 = std::max(d.clip[0], static_cast<int>(std::floor(lo)));
    // Rounding outwards may take in a pixel with no coverage; band returns 0 for it and Run skips
    // it.
    int xo1 = std::min(d.clip[2], static_cast<int>(std::ceil(hi)) + 1);
    if (xo0 >= xo1) continue;
    // Without an inner range the first Run takes the whole row with coverage, and the later pieces
    // are empty.
    int xi0 = xo1, xi1 = xo1;
    if (iL < iR && iL < inf) {
      double a = std::max(iL - 0.5, static_cast<double>(xo0) - 1), b = std::min(iR - 0.5, static_cast<double>(xo1) + 1);
      // With the left edge at 10.25, a = 10.25 and the full pixels start at 11; pixel 10 belongs
      // to the band. The clamps keep xo0 <= xi0 <= xi1 <= xo1.
      xi0 = std::clamp(static_cast<int>(std::ceil(a)), xo0, xo1);
      xi1 = std::clamp(static_cast<int>(std::floor(b)) + 1, xi0, xo1);
    }
    uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * stride;
    auto band = [&](int x) -> uint32_t {
      double xc = x + 0.5, k = 1;
      for (int i = 0; i < m; ++i) {
        // Coverage rises from 0 to 1 over the pixel's width around an edge: pixel 10 beside the
        // edge at 10.25 gets 0.75, or 192. At a corner the factors multiply, so two halves give
        // 64.
        double dist = edges[i].nx * xc + rowE[i] + 0.5;
        if (dist <= 0) return 0;
        if (dist < 1) k *= dist;
      }
      return static_cast<uint32_t>(k * 256 + 0.5);
    };
    auto start = [&](int x, int64_t& u, int64_t& v) {
      if constexpr (Textured) {
        double xc = x + 0.5;
        // Maps the pixel's centre to the texture, then takes off half a texel so that whole
        // numbers fall on texel centres, as the samplers expect.
        u = static_cast<int64_t>(std::floor((d.A[0][0] * xc + d.A[0][1] * yc + d.B[0] - 0.5) * kFix));
        v = static_cast<int64_t>(std::floor((d.A[1][0] * xc + d.A[1][1] * yc + d.B[1] - 0.5) * kFix));
      } else {
        u = v = 0;
      }
    };
    int64_t u, v;
    start(xo0, u, v);
    Run<Textured, T, Additive, false>(row, xo0, xi0, s, u, v, du, dv, colour, alpha, ch, band);
    if (xi0 < xi1) {
#if defined(__SSE2__)
      if constexpr (Textured) {
        // Where all four texels of every sample lie inside the texture, nothing is
        // clamped: the pixels [xs0, xs1) of the run.
        int xs0 = xi1, xs1 = xi1;
        double lo = xi0, hi = xi1;
        auto within = [&](double a, double da, double top) {
          // a + da * (x - xi0) in [0, top) for x in [lo, hi).
          if (std::fabs(da) < 1e-12) {
            // The coordinate does not move along the row, so either the whole range passes or none
            // of it.
            if (!(a >= 0 && a < top)) hi = lo;
            return;
          }
          double t0 = -a / da + xi0, t1 = (top - a) / da + xi0;
          if (da < 0) std::swap(t0, t1);
          // The small margins leave a pixel whose crossing falls on a whole number to the clamped
          // path: t0 = 5 starts the range at 6. This keeps rounding from letting a read outside
          // the texture through.
          lo = std::max(lo, std::ceil(t0 + 1e-6));
          hi = std::min(hi, std::ceil(t1 - 1e-6));
        };
        start(xi0, u, v);
        // Uses the rounded fixed-point values that Run will step through, not the exact mapping.
        // The limit is w - 1 because the right neighbour is read too; a texture one texel wide
        // gets no unclamped pixels.
        within(static_cast<double>(u) / kFix, static_cast<double>(du) / kFix, s.w - 1);
        within(static_cast<double>(v) / kFix, static_cast<double>(dv) / kFix, s.h - 1);
        if (lo < hi) {
          xs0 = static_cast<int>(lo);
          xs1 = static_cast<int>(hi);
        } else {
          xs0 = xs1 = xi1;
        }
        Run<Textured, T, Additive, true>(row, xi0, xs0, s, u, v, du, dv, colour, alpha, ch, band);
        if (xs0 < xs1) {
          // A whole-number multiple of du gives exactly the position that stepping pixel by pixel
          // would have reached.
          int64_t su = u + du * (xs0 - xi0), sv = v + dv * (xs0 - xi0);
          // Safe comes after Cover in the template list, so the lambda's type has to be spelled
          // out.
          Run<Textured, T, Additive, true, decltype(band), true>(row, xs0, xs1, s, su, sv, du, dv, colour, alpha, ch, band);
          int64_t eu = u + du * (xs1 - xi0), ev = v + dv * (xs1 - xi0);
          Run<Textured, T, Additive, true>(row, xs1, xi1, s, eu, ev, du, dv, colour, alpha, ch, band);
        }
      } else
#endif
      {
        start(xi0, u, v);
        Run<Textured, T, Additive, true>(row, xi0, xi1, s, u, v, du, dv, colour, alpha, ch, band);
      }
    }
    if (xi1 < xo1) {
      // Starting afresh from the mapping drops the rounding gathered across the inner run.
      start(xi1, u, v);
      Run<Textured, T, Additive, false>(row, xi1, xo1, s, u, v, du, dv, colour, alpha, ch, band);
    }
  }
}

template <bool Textured>
void Dispatch(uint32_t* dst, int stride, const SpanDraw& d, const Edge* e, int m, int y0, int y1, const Sampler& s) {
  uint32_t a = d.color >> 24;
  bool white = d.color == 0xffffffffu;
  // Colour channels equal to alpha mean premultiplied white, such as 0x80808080, so one factor
  // serves all four lanes.
  bool grey = ((d.color >> 16) & 0xff) == a && ((d.color >> 8) & 0xff) == a && (d.color & 0xff) == a;
  // Without a texture the colour itself is drawn, so there is nothing to tint.
  Tint t = !Textured || white ? Tint::None : grey ? Tint::Alpha : Tint::Colour;
  if (d.additive) {
    if (t == Tint::None) Fill<Textured, Tint::None, true>(dst, stride, d, e, m, y0, y1, s);
    else if (t == Tint::Alpha) Fill<Textured, Tint::Alpha, true>(dst, stride, d, e, m, y0, y1, s);
    else Fill<Textured, Tint::Colour, true>(dst, stride, d, e, m, y0, y1, s);
  } else {
    if (t == Tint::None) Fill<Textured, Tint::None, false>(dst, stride, d, e, m, y0, y1, s);
    else if (t == Tint::Alpha) Fill<Textured, Tint::Alpha, false>(dst, stride, d, e, m, y0, y1, s);
    else Fill<Textured, Tint::Colour, false>(dst, stride, d, e, m, y0, y1, s);
  }
}

}  // namespace

// Input that cannot be drawn is dropped silently. The limit of 48 corners matches the fixed edge
// arrays here and in Fill.
void FillConvexSpans(uint32_t* dst, int w, int h, int stride, const SpanDraw& d) {
  if (!dst || d.n < 3 || d.n > 48) return;
  bool textured = d.tex.px != nullptr;
  if (textured && (d.tex.w <= 0 || d.tex.h <= 0 || d.tex.stride < d.tex.w)) return;
  double area = 0, minY = d.poly[0].y, maxY = d.poly[0].y;
  for (int i = 0; i < d.n; ++i) {
    const SpanPoint& p = d.poly[i];
    const SpanPoint& q = d.poly[(i + 1) % d.n];
    // Sums up to twice the signed area; its sign tells the winding and its size reveals a
    // collapsed polygon.
    area += p.x * q.y - q.x * p.y;
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (std::fabs(area) < 1e-9) return;
  double sign = area > 0 ? 1 : -1;
  Edge edges[48];
  int m = 0;
  for (int i = 0; i < d.n; ++i) {
    const SpanPoint& p = d.poly[i];
    const SpanPoint& q = d.poly[(i + 1) % d.n];
    double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
    // A repeated corner has no direction and would divide by zero, so it adds no edge.
    if (len < 1e-9) continue;
    // Turns the edge by 90 degrees, and sign points it inwards for either winding. For the square
    // (0,0), (4,0), (4,4), (0,4) the area sum is 32 and the first edge gets the normal (0, 1),
    // towards larger y.
    double nx = -dy / len * sign, ny = dx / len * sign;
    edges[m++] = {nx, ny, -(nx * p.x + ny * p.y)};
  }
  if (m < 3) return;
  int x0 = std::max(0, d.clip[0]), x1 = std::min(w, d.clip[2]);
  // Half a pixel is added above and below because the soft band reaches that far out; Fill drops
  // rows that turn out empty.
  int y0 = std::max({0, d.clip[1], static_cast<int>(std::floor(minY - 0.5))});
  int y1 = std::min({h, d.clip[3], static_cast<int>(std::ceil(maxY + 0.5))});
  if (x0 >= x1 || y0 >= y1) return;
  // Fill reads the column limits from the draw's clip, so a copy carries them cut to the
  // destination's width; the rows go as y0 and y1.
  SpanDraw clipped = d;
  clipped.clip[0] = x0;
  clipped.clip[2] = x1;
  Sampler s{d.tex.px, d.tex.w, d.tex.h, d.tex.stride};
  if (textured) Dispatch<true>(dst, stride, clipped, edges, m, y0, y1, s);
  else Dispatch<false>(dst, stride, clipped, edges, m, y0, y1, s);
}

}  // namespace eng::backend
