/*
 * Publishes the motion components to the engine's type registry, tying string names to member
 * pointers so that fields and methods can be reached by name. RegisterMotionTypes first makes sure
 * the framework's base type is present, then adds one entry per class, and the two blinkers share
 * a helper for their common fields. The strings are separate from the C++ identifiers: renaming a
 * member leaves its string as it was, and whatever uses the string depends on it staying the same.
 */
#include "game/motion/types.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "game/framework/game_manager.h"
#include "game/framework/types.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {
// Adds the fields both blinkers have in common. T is the class being registered and B the class
// whose members are bound, so B must have members with exactly these names. A yAngle set before
// Init does not survive, as Init and Play both put it back to -90. Zero in f_disableAfter,
// f_disableSpriteAfter or i_disableBlinkCounter switches that limit off.
template <class T, class B> auto& Blink(eng::Types::Builder<T>& b) {
  return b.field("yAngle", &B::yAngle)
      .field("f_ColorSpeed", &B::f_ColorSpeed)
      .field("f_disableAfter", &B::f_disableAfter)
      .field("f_disableSpriteAfter", &B::f_disableSpriteAfter)
      .field("i_disableBlinkCounter", &B::i_disableBlinkCounter)
      .field("b_disableBlink_Obj", &B::b_disableBlink_Obj)
      .field("m_Enable_Obj_At_End", &B::m_Enable_Obj_At_End);
}
}  // namespace

void RegisterMotionTypes() {
  using eng::Types;
  // Most entries below name GameObj_Base as their base, so the framework types are registered
  // first when that name cannot be found yet.
  if (!Types::Find("GameObj_Base")) RegisterGameTypes();

  // Spawn and Play go through lambdas that call them with no arguments, while Stop is bound
  // directly as a member pointer.
  Types::Add<MoverDirector>("MoverDirector")
      .inherits<GameObj_Base>()
      .field("m_master_animal", &MoverDirector::m_master_animal)
      .field("f_Scale_mult", &MoverDirector::f_Scale_mult)
      .field("m_Points", &MoverDirector::m_Points)
      .field("m_Animator", &MoverDirector::m_Animator)
      .field("m_BodyTr", &MoverDirector::m_BodyTr)
      .field("m_Shadow", &MoverDirector::m_Shadow)
      .field("m_GameObj", &MoverDirector::m_GameObj)
      .field("tNew", &MoverDirector::tNew)
      .field("a_Steps_Sound", &MoverDirector::a_Steps_Sound)
      .method("Spawn", [](MoverDirector& m) { m.Spawn(); })
      .method("Play", [](MoverDirector& m) { m.Play(); })
      .method("Stop", &MoverDirector::Stop);

  // Stop is the one method bound by name here; the other entries are settings.
  Types::Add<MovePointToPoint>("MovePointToPoint")
      .inherits<GameObj_Base>()
      .field("m_Point1", &MovePointToPoint::m_Point1)
      .field("m_Point2", &MovePointToPoint::m_Point2)
      .field("b_nearestZ", &MovePointToPoint::b_nearestZ)
      .field("f_move_time", &MovePointToPoint::f_move_time)
      .field("b_use_X_curve", &MovePointToPoint::b_use_X_curve)
      .field("m_CurveX", &MovePointToPoint::m_CurveX)
      .field("f_curveX_koef", &MovePointToPoint::f_curveX_koef)
      .field("b_use_Y_curve", &MovePointToPoint::b_use_Y_curve)
      .field("m_CurveY", &MovePointToPoint::m_CurveY)
      .field("f_curveY_koef", &MovePointToPoint::f_curveY_koef)
      .field("m_script_at_end", &MovePointToPoint::m_script_at_end)
      .field("m_manager_at_end", &MovePointToPoint::m_manager_at_end)
      .field("b_AutoDisable", &MovePointToPoint::b_AutoDisable)
      .field("a_EndSound", &MovePointToPoint::a_EndSound)
      .method("Stop", &MovePointToPoint::Stop);

  Types::Add<Local_move>("Local_move")
      .inherits<GameObj_Base>()
      .field("b_Autostart", &Local_move::b_Autostart)
      .field("b_Random", &Local_move::b_Random)
      .field("_start_pos", &Local_move::_start_pos)
      .field("_angle", &Local_move::_angle)
      .field("_Ampl", &Local_move::_Ampl)
      .field("_Speed", &Local_move::_Speed)
      .method("Play", &Local_move::Play)
      .method("Stop", &Local_move::Stop);

  // StartScale has three overloads, so a plain member pointer would be ambiguous and a lambda
  // picks the one without arguments. Init copies m_TimeScale into f_timescale_default, so a value
  // written to this field after Init lasts only until the next Play or StartScale() puts the
  // default back; SetTime changes both.
  Types::Add<TimeScale>("TimeScale")
      .inherits<GameObj_Base>()
      .field("m_curve", &TimeScale::m_curve)
      .field("m_curve2", &TimeScale::m_curve2)
      .field("m_TimeScale", &TimeScale::m_TimeScale)
      .field("b_X_axis", &TimeScale::b_X_axis)
      .field("b_Y_axis", &TimeScale::b_Y_axis)
      .field("b_Z_axis", &TimeScale::b_Z_axis)
      .field("m_AutoDisable", &TimeScale::m_AutoDisable)
      .field("m_Loop", &TimeScale::m_Loop)
      .field("i_LoopCount_Disable", &TimeScale::i_LoopCount_Disable)
      .field("b_use_only_at_Close", &TimeScale::b_use_only_at_Close)
      .field("m_GameObj", &TimeScale::m_GameObj)
      .field("m_GameManager_at_end", &TimeScale::m_GameManager_at_end)
      .method("Play", &TimeScale::Play)
      .method("StartScale", [](TimeScale& t) { t.StartScale(); })
      .method("Stop", &TimeScale::Stop)
      .method("Stop_Immediately", &TimeScale::Stop_Immediately)
      .method("StopToDefault", &TimeScale::StopToDefault);

  // The wobble reads only ySpeed from these fields. Its amplitude is the inherited m_Offset, which
  // is why it has no entry here.
  Types::Add<AsyncScaleXY>("AsyncScaleXY")
      .inherits<GameObj_Base>()
      .field("f_TimeScale", &AsyncScaleXY::f_TimeScale)
      .field("a_Curve", &AsyncScaleXY::a_Curve)
      .field("ySpeed", &AsyncScaleXY::ySpeed)
      .method("Play", &AsyncScaleXY::Play)
      .method("Stop", &AsyncScaleXY::Stop);

  // Derives straight from eng::Component, so no game base is named. It has no methods to bind
  // because enabling the object is what starts its delay.
  Types::Add<Obj_Disabler_by_Time>("Obj_Disabler_by_Time")
      .field("m_parent", &Obj_Disabler_by_Time::m_parent)
      .field("f_Time_Off", &Obj_Disabler_by_Time::f_Time_Off);

  // f_ShakeTime is halved into time_shake during Init, so a value written later has no effect on
  // the shake until Init runs again.
  Types::Add<Obj_Shaker>("Obj_Shaker")
      .inherits<GameObj_Base>()
      .field("b_Local", &Obj_Shaker::b_Local)
      .field("b_RespAfterStop", &Obj_Shaker::b_RespAfterStop)
      .field("f_ShakeTime", &Obj_Shaker::f_ShakeTime)
      .field("i_TargetShakeCounter", &Obj_Shaker::i_TargetShakeCounter)
      .field("f_Percens_amplitude_counter", &Obj_Shaker::f_Percens_amplitude_counter)
      .method("Play", &Obj_Shaker::Play)
      .method("Stop", [](Obj_Shaker& s) { s.Stop(); });

  {
    // The builder is kept in a named variable because Blink takes it by non-const reference, which
    // cannot bind to a temporary. The block lets the next class reuse the name b.
    auto b = Types::Add<SinColorBlinker>("SinColorBlinker");
    b.inherits<GameObj_Base>()
        .field("m_render", &SinColorBlinker::m_render)
        .field("m_text_render", &SinColorBlinker::m_text_render)
        .field("m_Color1", &SinColorBlinker::m_Color1)
        .field("m_Color2", &SinColorBlinker::m_Color2)
        .method("Play", &SinColorBlinker::Play)
        .method("Stop", &SinColorBlinker::Stop)
        .method("StopBlinking", &SinColorBlinker::StopBlinking);
    Blink<SinColorBlinker, SinColorBlinker>(b);
  }
  {
    auto b = Types::Add<SinColorBlinkers>("SinColorBlinkers");
    // Play and Stop are overloaded here (with a bool and with a colour), so lambdas choose the
    // forms without arguments. m_Color3 is the far colour of the blink while b_use_Color2 is
    // false.
    b.inherits<GameObj_Base>()
        .field("b_Collect", &SinColorBlinkers::b_Collect)
        .field("m_render", &SinColorBlinkers::m_render)
        .field("m_Color1", &SinColorBlinkers::m_Color1)
        .field("m_Color2", &SinColorBlinkers::m_Color2)
        .field("m_Color3", &SinColorBlinkers::m_Color3)
        .field("b_use_Color2", &SinColorBlinkers::b_use_Color2)
        .method("Play", [](SinColorBlinkers& s) { s.Play(); })
        .method("Stop", [](SinColorBlinkers& s) { s.Stop(); })
        .method("StopBlinking", &SinColorBlinkers::StopBlinking);
    Blink<SinColorBlinkers, SinColorBlinkers>(b);
  }

  // C_Animation, the record type of the clips, has its own JSON parser at the end of
  // visual_toolkit.cpp. m_Func holds a method name that is passed to m_Receiver->Call when a clip
  // reaches its last frame.
  Types::Add<SpriteObjAnimation>("SpriteObjAnimation")
      .inherits<GameObj_Base>()
      .field("m_autostartAnim", &SpriteObjAnimation::m_autostartAnim)
      .field("m_autoPlay", &SpriteObjAnimation::m_autoPlay)
      .field("m_autodisable", &SpriteObjAnimation::m_autodisable)
      .field("m_forward", &SpriteObjAnimation::m_forward)
      .field("m_animations", &SpriteObjAnimation::m_animations)
      .field("m_Receiver", &SpriteObjAnimation::m_Receiver)
      .field("m_Func", &SpriteObjAnimation::m_Func)
      .method("PlayAnimation", [](SpriteObjAnimation& s) { s.PlayAnimation(); })
      .method("StopAnimation", &SpriteObjAnimation::StopAnimation)
      .method("StopAnimationLastFrame", &SpriteObjAnimation::StopAnimationLastFrame);

  // m_Offset plays two roles: with useAspectScale its x is a signed scale factor for the local
  // position, otherwise the whole vector is added to the world position.
  Types::Add<xCorrection>("xCorrection")
      .field("m_Camera", &xCorrection::m_Camera)
      .field("useAspectScale", &xCorrection::useAspectScale)
      .field("b_global", &xCorrection::b_global)
      .field("m_Anchor", &xCorrection::m_Anchor)
      .field("m_Offset", &xCorrection::m_Offset);

  // The travel direction is taken from the sign of f_move_speed.x in Init, so reversing the speed
  // afterwards does not reverse the edge check.
  Types::Add<Cloud_Mass_Mover>("Cloud_Mass_Mover")
      .inherits<GameObj_Base>()
      .field("m_Clouds", &Cloud_Mass_Mover::m_Clouds)
      .field("f_move_speed", &Cloud_Mass_Mover::f_move_speed);
}

}  // namespace game
