#pragma once
// Screen orientation, numbered as the platform reports it. Shared by the screen (render)
// and the device services (platform).
namespace eng {
enum class ScreenOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5,
};
}  // namespace eng
