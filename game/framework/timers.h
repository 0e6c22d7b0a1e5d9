#pragma once
// Countdown timers advanced by their owner.

namespace game {

// Counts down from `time`; Tick reports true once, in the tick that runs it out.
class CTimer {
 public:
  bool active = false;
  float time = 0;       // the set length, seconds
  float curTime = -1;   // seconds left; -1 when stopped
  float w = 0;          // progress 0..1

  CTimer() = default;
  explicit CTimer(float length) { Begin(length); }
  CTimer(float length, bool need_start) {
    if (need_start) Begin(length);
    else time = length;
  }
  virtual ~CTimer() = default;

  float GetCurTime() const { return curTime; }

  virtual void SetTime(float length);
  virtual void StartContinue(float length, float _w);
  virtual void Begin(float length);
  virtual void Begin();
  virtual void Stop();
  // A timer whose length is 0 or less is done on its first tick (it never
  // divides by its length).
  virtual bool Tick(float dt);
};

// A timer that also interpolates from `a` to `b` as it runs.
class CLerpTimer : public CTimer {
 public:
  float a = 0, b = 0, val = 0;

  CLerpTimer() = default;
  CLerpTimer(float start, float end, float length, bool need_start) : a(start), b(end) {
    val = a;
    if (need_start) CLerpTimer::Begin(length);
    else time = length;
  }
  CLerpTimer(float start, float end, float length) : CLerpTimer(start, end, length, true) {}

  void Begin(float length) override;
  void Begin() override;
  void Stop() override;
  bool Tick(float dt) override;
};

}  // namespace game
