/*
 * Animates local scale in three separate ways and hides objects after a delay. In TimeScale, Play
 * and the StartScale overloads funnel into the three-argument StartScale, which resets the run
 * state and starts IScale; that coroutine samples the curve once a frame and at its end reports,
 * hides, stops or loops. Init has to come first, because it captures the resting scale and default
 * duration used later. AsyncScaleXY computes its scale from a sine in LateUpdate, and
 * Obj_Disabler_by_Time waits in a coroutine started by OnEnable.
 */
#include "game/motion/time_scale.h"

#include <cmath>

#include "engine/core/time.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"

namespace game {

// ================================================================ TimeScale

void TimeScale::Init() {
  GameObj_Base::Init();
  if (transform()) v_inited_Scale = transform()->localScale();
  b_worked = false;
  b_need_stop = false;
  b_main_curve = true;
  f_timescale_default = m_TimeScale;
}

void TimeScale::SetTime(float _newtime) {
  m_TimeScale = _newtime;
  f_timescale_default = _newtime;
}

void TimeScale::Play() {
  i_Loop_count = 0;
  StartScale();
}

void TimeScale::StartScale() { StartScale(true); }

void TimeScale::StartScale(bool _mainCurve) { StartScale(_mainCurve, f_timescale_default); }

// The curve's start value is applied before the object is activated, so it does not appear at its
// old size first. If a parent is inactive no routine starts, and the object keeps that start
// value.
void TimeScale::StartScale(bool _mainCurve, float _timescale) {
  StopAllRoutines();
  ++run_;
  b_main_curve = _mainCurve;
  b_worked = true;
  b_need_stop = false;
  m_TimeScale = _timescale;
  v_Current_Scale = m_Offset == eng::Vec3{} ? v_inited_Scale : m_Offset;
  Apply(Curve(_mainCurve).Evaluate(0));
  SetObjActive(true);
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(IScale(_mainCurve), "IScale");
}

void TimeScale::Apply(float value) {
  currentScale = value;
  if (!transform()) return;
  transform()->setLocalScale({v_Current_Scale.x * (b_X_axis ? value : 1), v_Current_Scale.y * (b_Y_axis ? value : 1),
                              v_Current_Scale.z * (b_Z_axis ? value : 1)});
}

eng::Routine TimeScale::IScale(bool mainCurve) {
  _curr_curve = Curve(mainCurve);
  if (transform()) transform()->setLocalScale(v_Current_Scale);
  t = 0;
  Apply(_curr_curve.Evaluate(0));
  co_await eng::NextFrame();
  for (;;) {
    // With m_TimeScale 0.25 and a 0.05 s frame, t grows by 0.2, so a pass takes about five steps;
    // a duration of zero or less ends on the first.
    t += m_TimeScale > 0 ? eng::Time::deltaTime() / m_TimeScale : 1.0f;
    if (t >= 1) break;
    Apply(_curr_curve.Evaluate(t));
    co_await eng::NextFrame();
  }
  Apply(_curr_curve.Evaluate(1));
  const int run = run_;
  if (!b_use_only_at_Close || !mainCurve) {
    if (m_GameObj) m_GameObj->Complite(Global::str_TimeScale, false);
    if (m_GameManager_at_end) m_GameManager_at_end->Complite(Global::str_TimeScale, true);
  }
  if (run != run_) co_return;  // a listener started the next run itself
  // These are exact comparisons: hiding needs a curve whose last value is exactly 0, and the
  // report below needs exactly 1.
  if (m_AutoDisable && currentScale == 0) {
    SetObjActive(false);
    co_return;  // hidden: this run is over
  }
  if (currentScale == 1 && m_GameObj) m_GameObj->Complite(Global::str_TimeScale, true);
  if (run != run_) co_return;
  if (b_need_stop) {
    b_worked = false;
    b_need_stop = false;
  } else if (b_worked && m_Loop) {
    // With i_LoopCount_Disable at 3 the third finished pass hides the object; 0 loops without
    // limit. Play resets the count, StartScale does not.
    if (i_LoopCount_Disable != 0) {
      ++i_Loop_count;
      if (i_Loop_count >= i_LoopCount_Disable) {
        SetObjActive(false);
        co_return;
      }
    }
    StartScale(mainCurve);  // stops this routine and starts the next run
  }
}

void TimeScale::Stop() {
  // The flag is read when the current pass ends, so the curve still plays out to its last value.
  if (b_worked) b_need_stop = true;
}

void TimeScale::Stop_Immediately() {
  StopAllRoutines();
  if (transform()) transform()->setLocalScale(v_inited_Scale);
}

void TimeScale::StopToDefault() {
  StopAllRoutines();
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(IStopToDefault(), "IStopToDefault");
  else if (transform()) transform()->setLocalScale(v_inited_Scale);
}

// Leaves by the nearer end of the curve: t = 0.3 walks back to 0, t = 0.7 walks on to 1, and then
// the resting scale is set exactly.
eng::Routine TimeScale::IStopToDefault() {
  float y = t;
  if (t < 0.5f) {
    float duration = t * m_TimeScale;
    while (duration > 0) {
      y -= eng::Time::deltaTime() / duration;
      if (y < 0) break;
      Apply(_curr_curve.Evaluate(y));
      co_await eng::NextFrame();
    }
  } else {
    float duration = (1 - t) * m_TimeScale;
    while (duration > 0) {
      y += eng::Time::deltaTime() / duration;
      if (y >= 1) break;
      Apply(_curr_curve.Evaluate(y));
      co_await eng::NextFrame();
    }
  }
  if (transform()) transform()->setLocalScale(v_inited_Scale);
}

// ================================================================ AsyncScaleXY

void AsyncScaleXY::Init() {
  GameObj_Base::Init();
  v_ScaleX = {1 + m_Offset.x, 1 - m_Offset.y, 1};
  v_ScaleY = {1 - m_Offset.x, 1 + m_Offset.y, 1};
}

void AsyncScaleXY::Init_AtStart() {
  if (transform()) transform()->setLocalScale({1, 1, 1});
}

void AsyncScaleXY::Play() {
  m_enabled = true;
  yAngle = 0;
}

void AsyncScaleXY::Stop() {
  m_enabled = false;
  if (transform()) transform()->setLocalScale({1, 1, 1});
}

void AsyncScaleXY::LateUpdate() {
  if (!m_enabled || !transform()) return;
  yAngle += eng::Time::deltaTime() * ySpeed;
  // An m_Offset.x of 0.1 swings between (1.1, 0.9) and (0.9, 1.1); what x gains, y loses.
  float x = m_Offset.x * std::sin(yAngle);
  transform()->setLocalScale({1 + x, 1 - x, 1});
}

// ================================================================ Obj_Disabler_by_Time

void Obj_Disabler_by_Time::OnEnable() {
  // Enabling again restarts the full delay instead of running a second one beside it.
  StopAllRoutines();
  StartRoutine(IDisable(), "IDisable");
}

eng::Routine Obj_Disabler_by_Time::IDisable() {
  co_await eng::WaitSeconds(f_Time_Off);
  if (m_parent && transform()) transform()->SetParent(m_parent);
  if (gameObject()) gameObject()->SetActive(false);
}

}  // namespace game
