#pragma once
// The real game scene for a game benchmark, as a child sees it at 1920x1080: the shared
// loader of game_scene.h (every system of the app, a headless software surface drawn when
// asked, fixed 60 Hz frames, a seeded random source), loaded and run two seconds.
#include "game_scene.h"

namespace benchgame {

struct GameWorld : bench::GameScene {
  explicit GameWorld(bool drawn) : bench::GameScene(1920, 1080, drawn) {}

  // Steps until pred holds, at most `frames` frames.
  template <class F> bool Until(F pred, int frames) { return StepUntil(pred, frames); }
};

}  // namespace benchgame
