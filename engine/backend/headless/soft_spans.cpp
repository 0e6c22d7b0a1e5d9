#include "engine/backend/headless/soft_spans.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define AH_SPANS_AVX2 1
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
  double inx;        // 1 / nx (0 for an edge along the rows)
};

// floor and ceil without a library call (the build targets plain x86-64, where they
// are not inlined): whole numbers as doubles; values too large go to the library.
inline double Floor(double x) {
  if (!(std::fabs(x) < 1e15)) return std::floor(x);
  double t = static_cast<double>(static_cast<int64_t>(x));
  return t > x ? t - 1 : t;
}
inline double Ceil(double x) { return -Floor(-x); }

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

#if defined(AH_SPANS_AVX2)
// a + (b - a) * f / 256 as (a * 256 + (b - a) * f) >> 8, lane by lane: exact in 16 bits.
__attribute__((target("avx2"))) inline __m256i LerpAvx2(__m256i a, __m256i b, __m256i f) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), f)), 8);
}

// Texel columns an upright row may blend ahead (the widest texture), and room for them.
constexpr int kUprightColumns = 8192;
thread_local uint64_t uprightColumns[kUprightColumns + 4];

// What a row needs besides its pixels.
struct RowAvx2Setup {
  int xo0, xo1;  // the pixels that may be touched
  int xi0, xi1;  // those wholly inside (no coverage work)
  int m;         // edges
  float base[48], step[48];  // distance to edge i at pixel xo0 + k: base + step * k (+ 0.5 folded in)
};

// A whole row four pixels at a time on AVX2 (chosen at run time, so the build runs on
// any x86-64): the same sums as the one-pixel path lane by lane (the edge band's
// coverage in single precision), the texture read by gathers with its edges repeated.
// Unit: an upright row at one texel a pixel, its blended columns laid out one a pixel
// (`upright` holds the column of pixel xo0 + k at k, the edges repeated), so a group's
// columns are read side by side.
template <bool Textured, Tint T, bool Additive, bool Unit = false>
__attribute__((target("avx2"))) void RowAvx2(uint32_t* row, const RowAvx2Setup& r, const Sampler& s, int64_t u, int64_t v,
                                             int64_t du, int64_t dv, uint32_t plainColour, uint32_t alpha, const uint32_t (&ch)[4],
                                             const uint64_t* upright = nullptr, int uprightLo = 0) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lowByte = _mm256_set1_epi16(0xff);
  const __m128i byte32 = _mm_set1_epi32(0xff);
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  // Each pixel's weight spread over its eight lanes (two texels of four channels):
  // the low half of a register holds pixel 0 or 1, the high half pixel 2 or 3.
  const __m256i pickX02 = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4,
                                           5, 4, 5);
  const __m256i pickX13 = _mm256_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6,
                                           7, 6, 7);
  const __m256i pickY02 = _mm256_add_epi8(pickX02, _mm256_set1_epi8(8));
  const __m256i pickY13 = _mm256_add_epi8(pickX13, _mm256_set1_epi8(8));
  // A pixel's coverage over its four lanes: p0 p1 | p2 p3.
  const __m256i pickCover = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6,
                                             7, 6, 7, 6, 7);
  const __m256i tint = _mm256_setr_epi16(
      static_cast<short>(ch[0]), static_cast<short>(ch[2]), static_cast<short>(ch[1]), static_cast<short>(ch[3]),
      static_cast<short>(ch[0]), static_cast<short>(ch[2]), static_cast<short>(ch[1]), static_cast<short>(ch[3]),
      static_cast<short>(ch[0]), static_cast<short>(ch[2]), static_cast<short>(ch[1]), static_cast<short>(ch[3]),
      static_cast<short>(ch[0]), static_cast<short>(ch[2]), static_cast<short>(ch[1]), static_cast<short>(ch[3]));
  const __m256i alphaK = _mm256_set1_epi16(static_cast<short>(alpha));
  const __m256i plain = _mm256_cvtepu8_epi16(_mm_set1_epi32(static_cast<int>(plainColour)));
  const __m128i du4 = _mm_set1_epi32(static_cast<int>(du)), dv4 = _mm_set1_epi32(static_cast<int>(dv));
  const __m128i hiX = _mm_set1_epi32(s.w - 1), hiY = _mm_set1_epi32(s.h - 1), stride = _mm_set1_epi32(s.stride);
  const __m128i zero4 = _mm_setzero_si128();
  const int* texels = reinterpret_cast<const int*>(s.px);
  // Positions of the group's four samples, stepped a group at a time (32-bit sums wrap
  // alike, so they equal the products).
  __m128i u4 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)), _mm_mullo_epi32(du4, lane));
  __m128i v4 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(v)), _mm_mullo_epi32(dv4, lane));
  const __m128i du16 = _mm_slli_epi32(du4, 2), dv16 = _mm_slli_epi32(dv4, 2);
  const __m256i unitFx = _mm256_set1_epi16(static_cast<short>((static_cast<uint32_t>(u) >> 8) & 0xff));
  for (int g = r.xo0; g < r.xo1; g += 4, u4 = _mm_add_epi32(u4, du16), v4 = _mm_add_epi32(v4, dv16)) {
    const int k0 = g - r.xo0, n = std::min(4, r.xo1 - g);
    __m256i cover16 = zero;
    const bool full = g >= r.xi0 && g + 4 <= r.xi1;
    if (!full) {
      __m128 off = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(k0), lane));
      __m128 k = _mm_set1_ps(1);
      for (int i = 0; i < r.m; ++i) {
        __m128 dist = _mm_add_ps(_mm_set1_ps(r.base[i]), _mm_mul_ps(_mm_set1_ps(r.step[i]), off));
        k = _mm_mul_ps(k, _mm_min_ps(_mm_max_ps(dist, _mm_setzero_ps()), _mm_set1_ps(1)));
      }
      __m128i c = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(k, _mm_set1_ps(256)), _mm_set1_ps(0.5f)));
      if (n < 4) c = _mm_and_si128(c, _mm_cmpgt_epi32(_mm_set1_epi32(n), lane));
      if (_mm_testz_si128(c, c)) continue;  // outside the polygon
      cover16 = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_packs_epi32(c, c)), pickCover);
    }
    __m256i e;
    if constexpr (Textured) {
     if (Unit) {
      // One texel a pixel: the four samples share their fraction, and their columns
      // follow each other.
      const __m256i* col = reinterpret_cast<const __m256i*>(upright + k0);
      e = _mm256_and_si256(LerpAvx2(_mm256_loadu_si256(col), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upright + k0 + 1)),
                                    unitFx),
                           lowByte);
      if constexpr (T == Tint::Alpha) e = _mm256_srli_epi16(_mm256_mullo_epi16(e, alphaK), 8);
      if constexpr (T == Tint::Colour) e = _mm256_srli_epi16(_mm256_mullo_epi16(e, tint), 8);
     } else if (upright) {
      // An upright row: its two texel rows blended already (UprightRow), column by
      // column; each sample blends its two columns (the same sums as below).
      __m128i x0 = _mm_srai_epi32(u4, 16);
      __m128i xa = _mm_min_epi32(_mm_max_epi32(x0, zero4), hiX);
      __m128i xb = _mm_min_epi32(_mm_max_epi32(_mm_add_epi32(x0, _mm_set1_epi32(1)), zero4), hiX);
      alignas(16) int ia[4], ib[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(ia), _mm_sub_epi32(xa, _mm_set1_epi32(uprightLo)));
      _mm_store_si128(reinterpret_cast<__m128i*>(ib), _mm_sub_epi32(xb, _mm_set1_epi32(uprightLo)));
      const long long* col = reinterpret_cast<const long long*>(upright);
      __m256i left = _mm256_setr_epi64x(col[ia[0]], col[ia[1]], col[ia[2]], col[ia[3]]);
      __m256i right = _mm256_setr_epi64x(col[ib[0]], col[ib[1]], col[ib[2]], col[ib[3]]);
      __m128i fx = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(u4, 8), byte32), zero4);
      e = _mm256_and_si256(LerpAvx2(left, right, _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(fx), pickCover)), lowByte);
      if constexpr (T == Tint::Alpha) e = _mm256_srli_epi16(_mm256_mullo_epi16(e, alphaK), 8);
      if constexpr (T == Tint::Colour) e = _mm256_srli_epi16(_mm256_mullo_epi16(e, tint), 8);
     } else {
      // The fractions only need bits 8..15 of the 16.16 positions; the caller checked
      // that the whole positions fit 32 bits.
      __m128i x0 = _mm_srai_epi32(u4, 16), y0 = _mm_srai_epi32(v4, 16);
      __m128i one = _mm_set1_epi32(1);
      __m128i xa = _mm_min_epi32(_mm_max_epi32(x0, zero4), hiX), xb = _mm_min_epi32(_mm_max_epi32(_mm_add_epi32(x0, one), zero4), hiX);
      // Rows and the stride are below 2^15 (checked by the caller): 16-bit products.
      __m128i ra = _mm_madd_epi16(_mm_min_epi32(_mm_max_epi32(y0, zero4), hiY), stride);
      __m128i rb = _mm_madd_epi16(_mm_min_epi32(_mm_max_epi32(_mm_add_epi32(y0, one), zero4), hiY), stride);
      __m128i ta = _mm_add_epi32(ra, xa), tb = _mm_add_epi32(ra, xb), ba = _mm_add_epi32(rb, xa), bb = _mm_add_epi32(rb, xb);
      // Texel pairs: t0 t1 | t2 t3 (the row above each sample), and the row below.
      __m256i top, bot;
      __m128i clamped = _mm_or_si128(_mm_xor_si128(xa, x0), _mm_xor_si128(_mm_sub_epi32(xb, xa), one));
      clamped = _mm_or_si128(clamped, _mm_sub_epi32(_mm_sub_epi32(rb, ra), stride));
      if (_mm_testz_si128(clamped, clamped) && _mm_testz_si128(_mm_cmplt_epi32(y0, zero4), _mm_cmplt_epi32(y0, zero4))) {
        // No texel repeated: each sample's pairs side by side in memory.
        alignas(16) int at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), ta);
        auto pair = [&](int i, int j, std::ptrdiff_t below) {
          return _mm_castps_si128(
              _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.px + at[i] + below))),
                           reinterpret_cast<const __m64*>(s.px + at[j] + below)));
        };
        top = _mm256_set_m128i(pair(2, 3, 0), pair(0, 1, 0));
        bot = _mm256_set_m128i(pair(2, 3, s.stride), pair(0, 1, s.stride));
      } else {
        top = _mm256_i32gather_epi32(texels, _mm256_set_m128i(_mm_unpackhi_epi32(ta, tb), _mm_unpacklo_epi32(ta, tb)), 4);
        bot = _mm256_i32gather_epi32(texels, _mm256_set_m128i(_mm_unpackhi_epi32(ba, bb), _mm_unpacklo_epi32(ba, bb)), 4);
      }
      __m256i any = _mm256_or_si256(top, bot);
      if (_mm256_testz_si256(any, any)) continue;  // four see-through samples
      __m128i fxy = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(u4, 8), byte32), _mm_and_si128(_mm_srli_epi32(v4, 8), byte32));
      __m256i w = _mm256_broadcastsi128_si256(fxy);
      __m256i col02 = LerpAvx2(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bot, zero), _mm256_shuffle_epi8(w, pickY02));
      __m256i col13 = LerpAvx2(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bot, zero), _mm256_shuffle_epi8(w, pickY13));
      __m256i px02 = LerpAvx2(col02, _mm256_srli_si256(col02, 8), _mm256_shuffle_epi8(w, pickX02));
      __m256i px13 = LerpAvx2(col13, _mm256_srli_si256(col13, 8), _mm256_shuffle_epi8(w, pickX13));
      e = _mm256_and_si256(_mm256_unpacklo_epi64(px02, px13), lowByte);  // p0 p1 | p2 p3
      if constexpr (T == Tint::Alpha) e = _mm256_srli_epi16(_mm256_mullo_epi16(e, alphaK), 8);
      if constexpr (T == Tint::Colour) e = _mm256_srli_epi16(_mm256_mullo_epi16(e, tint), 8);
     }
    } else {
      e = plain;
    }
    if (!full) e = _mm256_srli_epi16(_mm256_mullo_epi16(e, cover16), 8);
    // Opaque pixels are blended like the others (what is under them weighs zero): a
    // branch on whether all four are opaque missed often along soft rims.
    uint32_t* out = row + g;
    const __m128i keep = _mm_cmpgt_epi32(_mm_set1_epi32(n), lane);
    __m128i d8 = n == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(out))
                        : _mm_maskload_epi32(reinterpret_cast<const int*>(out), keep);
    __m256i d = _mm256_cvtepu8_epi16(d8);
    __m256i res;
    if constexpr (Additive) {
      res = _mm256_add_epi16(e, d);
    } else {
      __m256i sa = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(e, 0xff), 0xff);
      __m256i ia = _mm256_sub_epi16(lowByte, sa);
      __m256i k = _mm256_add_epi16(ia, _mm256_srli_epi16(ia, 7));
      res = _mm256_add_epi16(e, _mm256_srli_epi16(_mm256_mullo_epi16(d, k), 8));
    }
    __m128i packed = _mm_packus_epi16(_mm256_castsi256_si128(res), _mm256_extracti128_si256(res, 1));
    if (n == 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
    else _mm_maskstore_epi32(reinterpret_cast<int*>(out), keep, packed);
  }
}

// Texel columns [lo, hi] of two texture rows blended by fy (0..255) into four 16-bit
// lanes each (a column a 64-bit word), as the four-pixel path blends them.
__attribute__((target("avx2"))) void UprightRow(const uint32_t* top, const uint32_t* bottom, int lo, int hi, uint32_t fy,
                                                uint64_t* out) {
  const __m256i f = _mm256_set1_epi16(static_cast<short>(fy));
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  for (int x = lo; x <= hi; x += 4) {
    const int n = std::min(4, hi - x + 1);
    __m128i t, b;
    if (n == 4) {
      t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x));
      b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x));
    } else {
      const __m128i keep = _mm_cmpgt_epi32(_mm_set1_epi32(n), lane);
      t = _mm_maskload_epi32(reinterpret_cast<const int*>(top + x), keep);
      b = _mm_maskload_epi32(reinterpret_cast<const int*>(bottom + x), keep);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (x - lo)), LerpAvx2(_mm256_cvtepu8_epi16(t), _mm256_cvtepu8_epi16(b), f));
  }
}

std::atomic<bool> g_wideAllowed{true};

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && g_wideAllowed.load(std::memory_order_relaxed);
}
#endif

// One run of pixels [x0, x1) of a row; cover(x) gives the coverage 0..256, or is
// skipped (full) when Full.
#if defined(__SSE2__)
template <bool Textured, Tint T, bool Additive, bool Full, class Cover, bool Safe = false>
void Run(uint32_t* row, int x0, int x1, const Sampler& s, int64_t u, int64_t v, int64_t du, int64_t dv, uint64_t colour,
         uint32_t alpha, const uint32_t (&ch)[4], Cover cover) {
  const __m128i plain = Sse::Load(Pack(colour));
  const __m128i tint = _mm_set_epi16(0, 0, 0, 0, static_cast<short>(ch[3]), static_cast<short>(ch[1]), static_cast<short>(ch[2]),
                                     static_cast<short>(ch[0]));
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
    uint32_t sa = static_cast<uint32_t>(_mm_extract_epi16(e, 3));
    if constexpr (Additive) {
      row[x] = Sse::Store(_mm_add_epi16(e, Sse::Load(row[x])));
    } else if (sa == 255) {
      row[x] = Sse::Store(e);
    } else if (sa != 0 || _mm_movemask_epi8(_mm_cmpeq_epi16(e, _mm_setzero_si128())) != 0xffff) {
      row[x] = Sse::Store(_mm_add_epi16(e, Sse::Weigh(Sse::Load(row[x]), Scale(255 - sa))));
    }
  }
}
#else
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

// Wide: the rows are drawn four pixels at a time (AVX2, checked by the caller), and the
// row set-up may use the processor's own rounding.
template <bool Textured, Tint T, bool Additive, bool Wide>
__attribute__((always_inline)) inline void FillRows(uint32_t* dst, int stride, const SpanDraw& d, const Edge* edges, int m,
                                                    int y0, int y1, const Sampler& s) {
  // Exact either way.
  auto Fl = [](double x) {
    if constexpr (Wide) return std::floor(x);
    else return Floor(x);
  };
  auto Ce = [](double x) {
    if constexpr (Wide) return std::ceil(x);
    else return Ceil(x);
  };
  const double inf = std::numeric_limits<double>::infinity();
  uint64_t colour = Expand(d.color);
  uint32_t alpha = Scale(d.color >> 24);
  uint32_t ch[4];
  for (int k = 0; k < 4; ++k) ch[k] = Scale(static_cast<uint32_t>((colour >> (16 * k)) & 0xff));
  const double kFix = 65536.0;
  int64_t du = static_cast<int64_t>(std::llround(d.A[0][0] * kFix));
  int64_t dv = static_cast<int64_t>(std::llround(d.A[1][0] * kFix));
  double rowE[48];
#if defined(AH_SPANS_AVX2)
  // Texel indices must fit 32 bits.
  const bool avx2 = Wide && (!Textured || (s.w < (1 << 15) && s.h < (1 << 15) && s.stride < (1 << 15) &&
                                                static_cast<int64_t>(s.stride) * s.h < (int64_t{1} << 31)));
  RowAvx2Setup setup;
  setup.m = m;
  // Upright (no turn, no shear) and taking at most two texel columns a pixel.
  const bool upright = Textured && d.A[0][1] == 0 && d.A[1][0] == 0 && std::llabs(du) <= 2 * 65536;
#endif
  for (int y = y0; y < y1; ++y) {
    double yc = y + 0.5;
    double oL = -inf, oR = inf, iL = -inf, iR = inf;
    bool empty = false;
    for (int i = 0; i < m; ++i) {
      const Edge& e = edges[i];
      double c = e.ny * yc + e.c;
      rowE[i] = c;
      if (e.nx > 1e-12) {
        oL = std::max(oL, (-0.5 - c) * e.inx);
        iL = std::max(iL, (0.5 - c) * e.inx);
      } else if (e.nx < -1e-12) {
        oR = std::min(oR, (-0.5 - c) * e.inx);
        iR = std::min(iR, (0.5 - c) * e.inx);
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
    int xo0 = std::max(d.clip[0], static_cast<int>(Fl(lo)));
    int xo1 = std::min(d.clip[2], static_cast<int>(Ce(hi)) + 1);
    if (xo0 >= xo1) continue;
    int xi0 = xo1, xi1 = xo1;
    if (iL < iR && iL < inf) {
      double a = std::max(iL - 0.5, static_cast<double>(xo0) - 1), b = std::min(iR - 0.5, static_cast<double>(xo1) + 1);
      xi0 = std::clamp(static_cast<int>(Ce(a)), xo0, xo1);
      xi1 = std::clamp(static_cast<int>(Fl(b)) + 1, xi0, xo1);
    }
    uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * stride;
    // The row two below is fetched while this one is drawn: sprites come in their draw
    // order, scattered over a surface larger than the cache, so a row's first touch
    // would otherwise wait for memory.
    if (y + 2 < y1) {
      const uint32_t* ahead = row + 2 * static_cast<std::ptrdiff_t>(stride);
      for (int x = xo0; x < xo1; x += 16) __builtin_prefetch(ahead + x, 1);
      __builtin_prefetch(ahead + xo1 - 1, 1);
    }
    auto band = [&](int x) -> uint32_t {
      double xc = x + 0.5, k = 1;
      for (int i = 0; i < m; ++i) {
        double dist = edges[i].nx * xc + rowE[i] + 0.5;
        if (dist <= 0) return 0;
        if (dist < 1) k *= dist;
      }
      return static_cast<uint32_t>(k * 256 + 0.5);
    };
    auto start = [&](int x, int64_t& u, int64_t& v) {
      if constexpr (Textured) {
        double xc = x + 0.5;
        u = static_cast<int64_t>(Fl((d.A[0][0] * xc + d.A[0][1] * yc + d.B[0] - 0.5) * kFix));
        v = static_cast<int64_t>(Fl((d.A[1][0] * xc + d.A[1][1] * yc + d.B[1] - 0.5) * kFix));
      } else {
        u = v = 0;
      }
    };
    int64_t u, v;
    start(xo0, u, v);
#if defined(AH_SPANS_AVX2)
    if (avx2) {
      int64_t span = xo1 - xo0;
      auto fits = [](int64_t a) { return a > -(int64_t{1} << 30) && a < (int64_t{1} << 30); };
      if (!Textured || (fits(u) && fits(v) && fits(u + du * span) && fits(v + dv * span))) {
        setup.xo0 = xo0;
        setup.xo1 = xo1;
        setup.xi0 = xi0;
        setup.xi1 = xi1;
        for (int i = 0; i < m; ++i) {
          setup.base[i] = static_cast<float>(edges[i].nx * (xo0 + 0.5) + rowE[i] + 0.5);
          setup.step[i] = static_cast<float>(edges[i].nx);
        }
        if constexpr (Textured && Wide) {
          // An upright draw not shrunk much (a picture scaled, the road's strip): one
          // texel row pair for the whole row, blended once per column.
          if (upright && du == 65536 && span + 5 <= kUprightColumns) {
            // One texel a pixel: pixel xo0 + k blends columns c0 + k and c0 + k + 1
            // (each held to the texture), laid out from k = 0 on.
            const int64_t c0 = static_cast<int64_t>(static_cast<int32_t>(u)) >> 16;
            const int n = static_cast<int>(span) + 5;
            const int32_t v32 = static_cast<int32_t>(v);
            const int y0 = v32 >> 16;
            const uint32_t fy = static_cast<uint32_t>((v32 >> 8) & 0xff);
            const uint32_t* ra = s.px + static_cast<std::ptrdiff_t>(std::clamp(y0, 0, s.h - 1)) * s.stride;
            const uint32_t* rb = s.px + static_cast<std::ptrdiff_t>(std::clamp(y0 + 1, 0, s.h - 1)) * s.stride;
            // Columns inside the texture: k in [kIn0, kIn1).
            const int kIn0 = static_cast<int>(std::clamp<int64_t>(-c0, 0, n));
            const int kIn1 = static_cast<int>(std::clamp<int64_t>(s.w - c0, kIn0, n));
            if (kIn0 < kIn1) {
              UprightRow(ra, rb, static_cast<int>(c0 + kIn0), static_cast<int>(c0 + kIn1 - 1), fy, uprightColumns + kIn0);
              for (int k = 0; k < kIn0; ++k) uprightColumns[k] = uprightColumns[kIn0];
              for (int k = kIn1; k < n; ++k) uprightColumns[k] = uprightColumns[kIn1 - 1];
            } else {
              // Wholly beside the texture: every column is its first or its last.
              UprightRow(ra, rb, c0 < 0 ? 0 : s.w - 1, c0 < 0 ? 0 : s.w - 1, fy, uprightColumns);
              for (int k = 1; k < n; ++k) uprightColumns[k] = uprightColumns[0];
            }
            RowAvx2<Textured, T, Additive, true>(row, setup, s, u, v, du, dv, d.color, alpha, ch, uprightColumns);
            continue;
          }
          if (upright) {
            auto column = [](int64_t p) { return static_cast<int64_t>(static_cast<int32_t>(p)) >> 16; };
            int64_t c0 = column(u), c1 = column(u + du * (span + 3));
            int lo = static_cast<int>(std::clamp<int64_t>(std::min(c0, c1), 0, s.w - 1));
            int hi = static_cast<int>(std::clamp<int64_t>(std::max(c0, c1) + 1, 0, s.w - 1));
            if (hi - lo + 1 <= kUprightColumns) {
              const int32_t v32 = static_cast<int32_t>(v);
              const int y0 = v32 >> 16;
              const uint32_t fy = static_cast<uint32_t>((v32 >> 8) & 0xff);
              const uint32_t* ra = s.px + static_cast<std::ptrdiff_t>(std::clamp(y0, 0, s.h - 1)) * s.stride;
              const uint32_t* rb = s.px + static_cast<std::ptrdiff_t>(std::clamp(y0 + 1, 0, s.h - 1)) * s.stride;
              UprightRow(ra, rb, lo, hi, fy, uprightColumns);
              RowAvx2<Textured, T, Additive>(row, setup, s, u, v, du, dv, d.color, alpha, ch, uprightColumns, lo);
              continue;
            }
          }
        }
        RowAvx2<Textured, T, Additive>(row, setup, s, u, v, du, dv, d.color, alpha, ch);
        continue;
      }
    }
#endif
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
            if (!(a >= 0 && a < top)) hi = lo;
            return;
          }
          double t0 = -a / da + xi0, t1 = (top - a) / da + xi0;
          if (da < 0) std::swap(t0, t1);
          lo = std::max(lo, Ce(t0 + 1e-6));
          hi = std::min(hi, Ce(t1 - 1e-6));
        };
        start(xi0, u, v);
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
          int64_t su = u + du * (xs0 - xi0), sv = v + dv * (xs0 - xi0);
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
      start(xi1, u, v);
      Run<Textured, T, Additive, false>(row, xi1, xo1, s, u, v, du, dv, colour, alpha, ch, band);
    }
  }
}

#if defined(AH_SPANS_AVX2)
template <bool Textured, Tint T, bool Additive>
__attribute__((target("avx2"))) void FillWide(uint32_t* dst, int stride, const SpanDraw& d, const Edge* edges, int m, int y0,
                                             int y1, const Sampler& s) {
  FillRows<Textured, T, Additive, true>(dst, stride, d, edges, m, y0, y1, s);
}
#endif

template <bool Textured, Tint T, bool Additive>
void Fill(uint32_t* dst, int stride, const SpanDraw& d, const Edge* edges, int m, int y0, int y1, const Sampler& s) {
#if defined(AH_SPANS_AVX2)
  if (HasAvx2()) {
    FillWide<Textured, T, Additive>(dst, stride, d, edges, m, y0, y1, s);
    return;
  }
#endif
  FillRows<Textured, T, Additive, false>(dst, stride, d, edges, m, y0, y1, s);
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

void AllowWideSpans(bool allow) {
#if defined(AH_SPANS_AVX2)
  g_wideAllowed.store(allow, std::memory_order_relaxed);
#else
  (void)allow;
#endif
}

void FillConvexSpans(uint32_t* dst, int w, int h, int stride, const SpanDraw& d) {
  if (!dst || d.n < 3 || d.n > 48) return;
  bool textured = d.tex.px != nullptr;
  if (textured && (d.tex.w <= 0 || d.tex.h <= 0 || d.tex.stride < d.tex.w)) return;
  double area = 0, minY = d.poly[0].y, maxY = d.poly[0].y;
  for (int i = 0; i < d.n; ++i) {
    const SpanPoint& p = d.poly[i];
    const SpanPoint& q = d.poly[(i + 1) % d.n];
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
    if (len < 1e-9) continue;
    double nx = -dy / len * sign, ny = dx / len * sign;
    edges[m++] = {nx, ny, -(nx * p.x + ny * p.y), std::fabs(nx) > 1e-12 ? 1 / nx : 0};
  }
  if (m < 3) return;
  int x0 = std::max(0, d.clip[0]), x1 = std::min(w, d.clip[2]);
  int y0 = std::max({0, d.clip[1], static_cast<int>(std::floor(minY - 0.5))});
  int y1 = std::min({h, d.clip[3], static_cast<int>(std::ceil(maxY + 0.5))});
  if (x0 >= x1 || y0 >= y1) return;
  SpanDraw clipped = d;
  clipped.clip[0] = x0;
  clipped.clip[2] = x1;
  Sampler s{d.tex.px, d.tex.w, d.tex.h, d.tex.stride};
  if (textured) Dispatch<true>(dst, stride, clipped, edges, m, y0, y1, s);
  else Dispatch<false>(dst, stride, clipped, edges, m, y0, y1, s);
}

}  // namespace eng::backend
