/*
 * Copies the engine's current screen width and height into the caller's variables.
 */
#include "app/screen_size.h"

#include "engine/render/screen.h"

namespace app {
void ScreenSize(int& width, int& height) {
  width = eng::Screen::width();
  height = eng::Screen::height();
}
}  // namespace app
