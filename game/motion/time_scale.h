#pragma once
// Time-based scale tools:
//  - TimeScale plays a scale curve over a set time (a panel opening, a button press,
//    a pulsing box), once or in a loop, and reports the end of opening and closing
//    runs ("time_scale");
//  - AsyncScaleXY wobbles an object (wide as it gets flat, tall as it gets thin);
//  - Obj_Disabler_by_Time hides an object a fixed time after it was shown.
#include "engine/anim/curve.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/game_obj_base.h"

namespace game {

class Game_Manager;

class TimeScale : public GameObj_Base {
  ENG_COMPONENT(TimeScale)
 public:
  float currentScale = 1;
  eng::AnimationCurve m_curve;   // opening
  eng::AnimationCurve m_curve2;  // closing
  float m_TimeScale = 0.25f;
  float f_timescale_default = 0.25f;
  bool b_X_axis = true, b_Y_axis = true, b_Z_axis = true;
  bool m_AutoDisable = false;
  bool m_Loop = false;
  int i_LoopCount_Disable = 0;
  int i_Loop_count = 0;
  float t = 0;
  eng::AnimationCurve _curr_curve;  // the curve of the current run (a copy)
  bool b_worked = false;
  bool b_need_stop = false;
  eng::Vec3 v_Current_Scale{1, 1, 1};
  eng::Vec3 v_inited_Scale{1, 1, 1};
  bool b_main_curve = true;
  bool b_use_only_at_Close = true;
  GameObj_Base* m_GameObj = nullptr;
  Game_Manager* m_GameManager_at_end = nullptr;
  // m_Offset, when not zero, is the base scale the curve multiplies.

  void Init() override;
  void SetTime(float _newtime);
  void Play();
  void StartScale();
  void StartScale(bool _mainCurve);
  void StartScale(bool _mainCurve, float _timescale);
  void Stop();
  void Stop_Immediately();
  void StopToDefault();

  eng::Routine IScale(bool mainCurve);
  eng::Routine IStopToDefault();

 private:
  const eng::AnimationCurve& Curve(bool main) const { return main ? m_curve : m_curve2; }
  void Apply(float value);
  // Counts the runs started: a run whose listener started another one at its end
  // leaves the object to the new run.
  int run_ = 0;
};

class AsyncScaleXY : public GameObj_Base {
  ENG_COMPONENT(AsyncScaleXY)
 public:
  eng::Vec3 v_ScaleX{1, 1, 1}, v_ScaleY{1, 1, 1};  // computed; not used by the wobble
  float f_TimeScale = 0.25f;                       // not used by the wobble
  eng::AnimationCurve a_Curve;                     // not used by the wobble
  float ySpeed = 1;                                // radians per second
  float yAngle = 0;
  // m_Offset.x: wobble amplitude.

  void Init() override;
  void Init_AtStart() override;
  void Play();
  void Stop();
  void LateUpdate() override;
};

class Obj_Disabler_by_Time : public eng::Component {
  ENG_COMPONENT(Obj_Disabler_by_Time)
 public:
  eng::Transform* m_parent = nullptr;
  float f_Time_Off = 3.1f;

  void OnEnable() override;
  eng::Routine IDisable();
};

}  // namespace game
