#pragma once
// The output size, for places that must not see the render headers.
namespace app {
void ScreenSize(int& width, int& height);
}  // namespace app
