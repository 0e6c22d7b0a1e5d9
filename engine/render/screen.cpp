/*
 * Keeps the output size, dpi and orientation override in file-level variables behind static
 * accessors, so all callers share one state.
 */
#include "engine/render/screen.h"

namespace eng {
namespace {
int gWidth = 1280, gHeight = 720;
ScreenOrientation gOrientation = ScreenOrientation::Unknown;
float gDpi = 160;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int w, int h) {
  if (w > 0) gWidth = w;
  if (h > 0) gHeight = h;
}
ScreenOrientation Screen::orientation() {
  // Without an explicit choice the size decides; a square surface counts as landscape, since
  // portrait needs a strictly greater height.
  if (gOrientation != ScreenOrientation::Unknown && gOrientation != ScreenOrientation::AutoRotation) return gOrientation;
  return gHeight > gWidth ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}
void Screen::setOrientation(ScreenOrientation o) { gOrientation = o; }
float Screen::dpi() { return gDpi; }
void Screen::setDpi(float d) {
  if (d > 0) gDpi = d;
}

}  // namespace eng
