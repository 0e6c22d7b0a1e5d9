/*
 * Derives the game's pausable times from the engine clock and a factor between 0 and 1.
 * SuspendGame and ResumeGame only set the direction and start the timer; Update moves the factor
 * and then scales the frame time by it.
 */
#include "game/framework/m_timer.h"

#include "engine/core/time.h"

namespace game {

void mTimer::Awake() {
  // The game clock updates before every other component of the frame.
  if (eng::World* w = world()) w->SetExecutionOrder<mTimer>(-10000);
}

void mTimer::Init() {
  GameObj_Base::Init();
  tSuspendGame = CTimer();
  // Without this seed the first dts would span all the time since startup.
  m_LastRealTime = static_cast<float>(eng::Time::realtimeSinceStartup());
}

void mTimer::Update() {
  float now = static_cast<float>(eng::Time::realtimeSinceStartup());
  dts = now - m_LastRealTime;
  m_LastRealTime = now;
  if (tSuspendGame.active) {
    // Ticks on real seconds, so the fade does not depend on scaled game time. With w at 0.25,
    // suspending gives 0.75 and resuming 0.25.
    bool fired = tSuspendGame.Tick(dts);
    if (isGameSuspended) timeMultiplierPause = fired ? 0.0f : 1.0f - tSuspendGame.w;
    else timeMultiplierPause = fired ? 1.0f : tSuspendGame.w;
  }
  dt = eng::Time::deltaTime() * timeMultiplierPause;
  tt = eng::Time::time() * timeMultiplierPause;
}

void mTimer::FixedUpdate() { dtf = eng::Time::fixedDeltaTime() * timeMultiplierPause; }

void mTimer::SuspendGame(float override_time) {
  isGameSuspended = true;
  tSuspendGame.Begin(override_time);
}

void mTimer::ResumeGame(float override_time) {
  isGameSuspended = false;
  tSuspendGame.Begin(override_time);
}

// Statics outlive the component, so a new instance alone would inherit the old pause factor.
void mTimer::ResetStatics() {
  dts = dt = dtf = tt = 0;
  timeMultiplierPause = 1;
}

}  // namespace game
