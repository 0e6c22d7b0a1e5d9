// The software device's span filler on its own: BM_SpanFillerTurnedDiscs draws 667
// turned 40 px discs (a soft rim, see-through corners) at their own size over a
// 1920x1080 surface, scattered as a draw list scatters sprites; one iteration is all
// of them. The counter Mpx_per_s counts covered pixels (millions a second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/backend/headless/soft_spans.h"

namespace {

using eng::backend::FillConvexSpans;
using eng::backend::SpanDraw;
using eng::backend::SpanPoint;

std::vector<uint32_t> PremultipliedDisc(int w) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * w);
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < w; ++x) {
      float dx = x + 0.5f - w * 0.5f, dy = y + 0.5f - w * 0.5f;
      float a = std::fmin(std::fmax(w * 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f), 1.0f);
      uint32_t al = static_cast<uint32_t>(a * 255), c = static_cast<uint32_t>(a * 160);
      px[static_cast<size_t>(y) * w + x] = (al << 24) | (c << 16) | (c / 2 << 8) | c / 3;
    }
  return px;
}

void BM_SpanFillerTurnedDiscs(benchmark::State& state) {
  const int W = 1920, H = 1080, kDiscs = 667, kSize = 40;
  std::vector<uint32_t> surface(static_cast<size_t>(W) * H, 0xff303030u);
  std::vector<uint32_t> disc = PremultipliedDisc(kSize);
  struct Placed {
    SpanPoint poly[4];
    double A[2][2], B[2];
  };
  std::vector<Placed> discs;
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < kDiscs; ++i) {
    double cx = 30 + next() % (W - 60), cy = 30 + next() % (H - 60), turn = (next() % 3600) * 0.1 * M_PI / 180;
    double c = std::cos(turn), s = std::sin(turn), h = kSize * 0.5;
    Placed p{};
    const double corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    for (int k = 0; k < 4; ++k)
      p.poly[k] = {cx + c * corners[k][0] - s * corners[k][1], cy + s * corners[k][0] + c * corners[k][1]};
    // texel = R^-1 (p - centre) + h
    p.A[0][0] = c;
    p.A[0][1] = s;
    p.A[1][0] = -s;
    p.A[1][1] = c;
    p.B[0] = h - (c * cx + s * cy);
    p.B[1] = h - (-s * cx + c * cy);
    discs.push_back(p);
  }
  for (auto _ : state) {
    for (const Placed& p : discs) {
      SpanDraw d;
      d.poly = p.poly;
      d.n = 4;
      d.clip[2] = W;
      d.clip[3] = H;
      d.tex = {disc.data(), kSize, kSize, kSize};
      std::copy(&p.A[0][0], &p.A[0][0] + 4, &d.A[0][0]);
      d.B[0] = p.B[0];
      d.B[1] = p.B[1];
      FillConvexSpans(surface.data(), W, H, W, d);
    }
    benchmark::ClobberMemory();
  }
  state.counters["Mpx_per_s"] =
      benchmark::Counter(static_cast<double>(kDiscs) * kSize * kSize / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SpanFillerTurnedDiscs)->Unit(benchmark::kMillisecond);

}  // namespace
