#pragma once
// Touch scripts: JSON lines {"t": seconds, "id": finger, "phase": "began|moved|stationary|ended|canceled",
// "x": 0..1, "y": 0..1} in screen fractions with the origin at the bottom left.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace app {

struct TouchEvent {
  double t = 0;
  int id = 0;
  eng::TouchPhase phase = eng::TouchPhase::Began;
  float x = 0, y = 0;
};

const char* PhaseName(eng::TouchPhase p);

// Parses a whole script. False with "line N: reason" on the first bad line. Blank lines
// and lines starting with '#' are skipped. Events are sorted by time (stable).
bool ParseTouchScript(std::string_view text, std::vector<TouchEvent>& out, std::string& error);

class TouchPlayer {
 public:
  static constexpr size_t kMaxEvents = 1000000;
  static constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;
  bool Load(const std::string& file, std::string& error);
  // Feeds every event with t <= time to the input.
  void FeedUntil(double time);
  double lastTime() const { return events_.empty() ? 0 : events_.back().t; }
  size_t size() const { return events_.size(); }

 private:
  std::vector<TouchEvent> events_;
  size_t next_ = 0;
};

// Writes this frame's touch changes (not stationary ones) as a script.
class TouchRecorder {
 public:
  ~TouchRecorder();
  bool Open(const std::string& file, std::string& error);
  void Record(double time);
  void Close();

 private:
  std::FILE* f_ = nullptr;
};

// Random touches: on average `rate` new touches per second, at most 3 fingers at once,
// each moving for a few frames before it ends. Repeatable for a seed.
// Mashing (`mash`) is rougher: up to five fingers, several coming down in the same frame,
// fast drags that run off the screen's edge and end out there, and fingers the system
// cancels (a system gesture taking the touch) as well as lifted ones.
class Monkey {
 public:
  Monkey(double rate, uint64_t seed, bool mash = false)
      : rate_(rate), mash_(mash), rng_(seed ^ 0x6d6f6e6b6579ull) {}
  void Step(double dt);
  // Lifts every finger still down (once); no new touches come.
  void LiftAll();
  static constexpr int kMaxFingers = 3;
  static constexpr int kMaxMashFingers = 5;

 private:
  struct Finger {
    bool down = false;
    bool cancel = false;  // ends canceled, not lifted
    int framesLeft = 0;
    float x = 0, y = 0, vx = 0, vy = 0;
  };
  float Uniform() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }
  void StartMash(Finger& f);
  double rate_;
  bool mash_;
  std::mt19937_64 rng_;
  Finger fingers_[kMaxMashFingers];
};

}  // namespace app
