/*
 * Counts down in seconds and keeps a progress value w, which CLerpTimer turns into an interpolated
 * val. Nothing here reads a clock: time moves only when the owner calls Tick.
 */
#include "game/framework/timers.h"

#include <algorithm>

namespace game {

void CTimer::SetTime(float length) {
  time = curTime = length;
  w = 0;
}

// _w is the share already elapsed: length 2 with _w 0.25 leaves 1.5 seconds.
void CTimer::StartContinue(float length, float _w) {
  w = _w;
  time = length;
  curTime = (1 - _w) * length;
  active = true;
}

void CTimer::Begin(float length) {
  time = curTime = length;
  active = true;
  w = 0;
}

void CTimer::Begin() {
  if (time < 0) return;
  active = true;
  curTime = time;
  w = 0;
}

void CTimer::Stop() {
  active = false;
  curTime = -1;
}

bool CTimer::Tick(float dt) {
  if (!active) return false;
  curTime -= dt;
  // A remainder of exactly 0 does not fire yet; w reaches 1 and a later tick reports the end.
  if (time <= 0 || curTime < 0) {
    active = false;
    w = 1;
    return true;
  }
  w = 1 - curTime / time;
  return false;
}

void CLerpTimer::Begin(float length) {
  CTimer::Begin(length);
  val = a;
}

void CLerpTimer::Begin() {
  CTimer::Begin();
  val = a;
}

void CLerpTimer::Stop() { CTimer::Stop(); }

bool CLerpTimer::Tick(float dt) {
  bool fired = CTimer::Tick(dt);
  if (fired) {
    val = b;
    return true;
  }
  if (active) val = a + (b - a) * std::clamp(w, 0.0f, 1.0f);
  return false;
}

}  // namespace game
