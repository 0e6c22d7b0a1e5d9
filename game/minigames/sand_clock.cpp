/*
 * Runs an hourglass by sliding a mask and the lower sand between their full and empty heights
 * while particles play. StartClock starts a routine that feeds a progress from 0 to 1 into Place;
 * InitPos resets the heights, and StopClock freezes them where they are. b_sand_flow is true only
 * while the routine runs.
 */
#include "game/minigames/sand_clock.h"

#include "engine/core/time.h"
#include "game/framework/sound_manager.h"

namespace game {

void Sand_Clock::Init_AtStart() {
  if (SoundManager* snd = SoundManager::insta) snd->PlaySound(a_ClockReveal);
  GameObj_Base::Init_AtStart();
  if (transform()) transform()->setRotation(eng::Quat::Identity());
  b_sand_flow = false;
}

void Sand_Clock::Place(float t) {
  if (m_MasksUp) {
    eng::Vec3 p = m_MasksUp->localPosition();
    p.y = eng::mathf::Lerp(v_Y_mask_offset.x, v_Y_mask_offset.y, t);
    m_MasksUp->setLocalPosition(p);
  }
  if (m_DownSand) {
    eng::Vec3 p = m_DownSand->localPosition();
    p.y = eng::mathf::Lerp(v_Y_sand_offset.x, v_Y_sand_offset.y, t);
    m_DownSand->setLocalPosition(p);
  }
}

void Sand_Clock::InitPos() {
  Place(0);
  if (m_Sand_ps) {
    m_Sand_ps->Stop();
    m_Sand_ps->Clear();
  }
  b_sand_flow = false;
}

void Sand_Clock::StartClock(float _time) {
  StopAllRoutines();
  if (m_Sand_ps) m_Sand_ps->Play();
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(ISandMove(_time), "ISandMove");
}

eng::Routine Sand_Clock::ISandMove(float _time) {
  b_sand_flow = true;
  float t = _time > 0 ? 0.0f : 1.0f;  // no time: empty at once
  while (t < 1) {
    Place(t);
    co_await eng::NextFrame();
    // Progress is a share of the whole time: with _time 4, a frame of 0.02 s adds 0.005.
    t += eng::Time::deltaTime() / _time;
  }
  Place(1);
  if (m_Sand_ps) m_Sand_ps->Stop();
  b_sand_flow = false;
}

void Sand_Clock::StopClock() {
  StopAllRoutines();
  if (m_Sand_ps) {
    m_Sand_ps->Stop();
    m_Sand_ps->Clear();
  }
  b_sand_flow = false;
}

}  // namespace game
