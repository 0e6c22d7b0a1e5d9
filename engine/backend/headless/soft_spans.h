#pragma once
// A span filler for convex polygons that are not rectangles of whole pixels (turned
// sprites, sprites cut by a turned mask): row by row, the pixels well inside the
// polygon are drawn without any coverage work, only the band of about a pixel along
// its edges is weighed by how much of each pixel lies inside (smooth edges).
//
// Pixels are premultiplied 32-bit words, alpha in the top byte (any channel order:
// the filler treats the three colour channels alike).
#include <cstdint>

namespace eng::backend {

struct SpanImage {
  const uint32_t* px = nullptr;
  int w = 0, h = 0;
  int stride = 0;  // in pixels
};

struct SpanPoint {
  double x, y;
};

struct SpanDraw {
  // The polygon in output pixels (convex, either winding; up to 48 corners).
  const SpanPoint* poly = nullptr;
  int n = 0;
  // Rows and columns that may be written: [x0, x1) x [y0, y1).
  int clip[4] = {0, 0, 0, 0};
  // The texture (null px: a plain colour) and its mapping from an output point to a
  // texel point: texel = A * p + B. Sampled bilinearly, its edges repeated outwards.
  SpanImage tex;
  double A[2][2] = {{1, 0}, {0, 1}};
  double B[2] = {0, 0};
  // Premultiplied colour the texels are multiplied by (channel by channel; for a
  // plain colour, the colour drawn).
  uint32_t color = 0xffffffffu;
  bool additive = false;  // else OVER
};

// Draws into `dst` (w x h pixels, `stride` pixels a row).
void FillConvexSpans(uint32_t* dst, int w, int h, int stride, const SpanDraw& d);

// Whether the filler may draw four pixels at a time where the processor can (256-bit
// vectors, checked at run time; on by default). Off, it draws one pixel at a time;
// the pictures agree to within a level or two along the edges.
void AllowWideSpans(bool allow);

}  // namespace eng::backend
