#pragma once
// The output surface in pixels. Set by the video backend (and on window resizes);
// tests may set it directly.
#include "engine/core/screen_orientation.h"

namespace eng {


class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int w, int h);  // non-positive values are ignored
  // Portrait when taller than wide, landscape left otherwise, unless set explicitly.
  static ScreenOrientation orientation();
  static void setOrientation(ScreenOrientation o);  // Unknown/AutoRotation: follow the size
  static bool portrait() { auto o = orientation(); return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown; }
  static float dpi();
  static void setDpi(float d);
};

}  // namespace eng
