/*
 * Advances one shared clock state a frame at a time, from the steady clock or a fixed frame
 * length. BeginFrame clamps the frame time, then scales it for game time. Whole fixed steps are
 * taken out of an accumulator, and the remainder carries into the next frame.
 */
#include "engine/core/time.h"

#include <chrono>

namespace eng {

Time::State Time::s;

namespace {
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Time::Reset() {
  float fixedFrame = s.fixedFrame;
  s = State{};
  s.fixedFrame = fixedFrame;
  s.startWall = WallSeconds();
}

void Time::SetFixedFrameTime(float seconds) { s.fixedFrame = seconds > 0 ? seconds : 0; }

double Time::realtimeSinceStartup() {
  if (s.fixedFrame > 0) return s.simulatedReal;
  if (s.startWall == 0) s.startWall = WallSeconds();
  return WallSeconds() - s.startWall;
}

void Time::BeginFrame() {
  float dt;
  if (s.fixedFrame > 0) {
    dt = s.fixedFrame;
    s.simulatedReal += dt;
  } else {
    double now = WallSeconds();
    if (s.startWall == 0) s.startWall = now;
    dt = s.lastWall < 0 ? 1.0f / 60.0f : static_cast<float>(now - s.lastWall);
    s.lastWall = now;
  }
  if (dt > kMaxDeltaTime) dt = kMaxDeltaTime;
  if (dt < 0) dt = 0;
  s.frameCount += 1;
  s.unscaledDeltaTime = dt;
  s.deltaTime = dt * s.timeScale;
  s.unscaledTime += dt;
  s.timeD += s.deltaTime;
  s.time = static_cast<float>(s.timeD);
  s.fixedAccumulator += s.deltaTime;
  int steps = 0;
  while (s.fixedAccumulator + 1e-6f >= s.fixedDeltaTime && steps < kMaxFixedSteps) {
    s.fixedAccumulator -= s.fixedDeltaTime;
    ++steps;
  }
  // At the step cap the backlog is dropped, not caught up later: a 0.33 s frame with 0.02 s steps
  // runs 8 steps (0.16 s) and discards the other 0.17 s.
  if (steps == kMaxFixedSteps && s.fixedAccumulator > s.fixedDeltaTime) s.fixedAccumulator = 0;
  s.fixedSteps = steps;
}

}  // namespace eng
