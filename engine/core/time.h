#pragma once
// Frame time. The world's clock advances it once per frame; everything reads it here.
// A fixed frame time (tests, harness) makes every run repeatable.
#include <cstdint>

namespace eng {

class Time {
 public:
  static float deltaTime() { return s.deltaTime; }          // scaled frame time
  static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
  static float fixedDeltaTime() { return s.fixedDeltaTime; }
  static float time() { return s.time; }                    // scaled game time
  static double timeAsDouble() { return s.timeD; }           // the same, without float drift
  static double unscaledTime() { return s.unscaledTime; }      // kept as a double: it never drifts or stops
  static double realtimeSinceStartup();                      // wall clock, or simulated with a fixed clock
  static float timeScale() { return s.timeScale; }
  static void setTimeScale(float v) { s.timeScale = v < 0 ? 0 : v; }
  static int64_t frameCount() { return s.frameCount; }
  static bool inFixedStep() { return s.inFixedStep; }
  // Fixed steps due this frame (scaled time, at most kMaxFixedSteps).
  static int fixedStepsThisFrame() { return s.fixedSteps; }
  static constexpr int kMaxFixedSteps = 8;

  // Clock control (the app and tests).
  static void Reset();
  // Fixed frame time in seconds (> 0), or 0 for the real wall clock.
  static void SetFixedFrameTime(float seconds);
  static float FixedFrameTime() { return s.fixedFrame; }
  static void SetFixedStep(float seconds) { s.fixedDeltaTime = seconds > 0 ? seconds : 0.02f; }
  // Called by the world at the start of a frame: measures or takes the frame time.
  static void BeginFrame();
  // The longest frame the game sees (a long stall counts as this much).
  static constexpr float kMaxDeltaTime = 0.3333333f;

  struct State {
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f;
    float time = 0, timeScale = 1;
    double unscaledTime = 0;
    double simulatedReal = 0;
    double timeD = 0;
    int fixedSteps = 0;
    int64_t frameCount = 0;
    float fixedFrame = 0;
    bool inFixedStep = false;
    float fixedAccumulator = 0;
    double lastWall = -1;
    double startWall = 0;
  };
  static State s;
};

}  // namespace eng
