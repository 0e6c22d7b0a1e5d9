#pragma once
// What the views need from the rest of the SDK, as replaceable functions. The SDK's
// start-up sets them; each has a safe default so the views also run alone (tests).
#include <functional>

namespace sdk::ui {

struct ViewHooks {
  // The full-screen layer went on (true) or off (false): the banner pauses meanwhile.
  // Default: nothing (no banner scenario).
  std::function<void(bool paused)> bannerPause;
  // The banner's height and its extra margin, as fractions of the screen height.
  // Default: the platform plugin's answers (0 without one).
  std::function<float()> bannerHeight;
  std::function<float()> bannerHeightExtra;

  static ViewHooks& Get();
  static void Reset();
};

}  // namespace sdk::ui
