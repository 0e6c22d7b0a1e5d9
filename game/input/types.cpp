/*
 * Registers the input types with the engine's type registry, giving their fields and some of their
 * methods names by which they can be reached. RegisterInputGameTypes first makes sure that the
 * framework's bases are there, then adds the hub and receivers, the instruments, the finger hints,
 * the buttons and the practice area. Each base is added before the types that name it in inherits,
 * and new entries should keep to that order. The quoted names are independent of the C++
 * identifiers, so renaming a member leaves its registered name as it was until the string is
 * changed too.
 */
#include "game/input/types.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics3d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/framework/game_manager.h"
#include "game/framework/types.h"
#include "game/input/buttons.h"
#include "game/input/fingers.h"
#include "game/input/following_item.h"
#include "game/input/practice_area.h"
#include "game/input/touch_input.h"

namespace game {

namespace {

// The method is registered through a pointer to a virtual member, so a call on a derived receiver,
// such as TouchItemControl, runs that class's own Initilization.
template <class T> void Receiver(eng::Types::Builder<T>& b) {
  b.field("b_remove_OnDisable", &TouchReceiver::b_remove_OnDisable)
      .field("activeZone", &TouchReceiver::activeZone)
      .method("Initilization", &TouchReceiver::Initilization);
}

// True only while the framework's registration runs from here. It is a plain bool without a lock,
// so registration has to stay on one thread.
bool g_registering = false;

}  // namespace

void RegisterInputGameTypes() {
  using eng::Types;
  if (g_registering) return;
  // GameObj_Base stands for the whole framework here: once it is found, the framework step is
  // skipped. If the framework calls back during that step, the inner call returns at the flag
  // test, and the outer call adds the input types after RegisterGameTypes is done.
  if (!Types::Find(std::type_index(typeid(GameObj_Base)))) {
    // The bases come from the framework, which may call back here: once is enough.
    g_registering = true;
    RegisterGameTypes();
    g_registering = false;
  }

  // Only settings are listed. The receiver lists and the last tap time are state the hub builds up
  // during play, so they stay out.
  Types::Add<InputClass>("InputClass")
      .field("doubleTouchTime", &InputClass::doubleTouchTime)
      .field("i_MaxTouches", &InputClass::i_MaxTouches)
      .field("m_isWork", &InputClass::m_isWork);

  {
    // Receiver takes its builder by non-const reference, hence the named variable; the braces end
    // its scope so that the finger block below can use the same name.
    auto b = Types::Add<TouchReceiver>("TouchReceiver").inherits<GameObj_Base>();
    Receiver(b);
  }
  Types::Add<InputRaycast>("InputRaycast")
      .inherits<TouchReceiver>()
      .field("m_UI_Camera", &InputRaycast::m_UI_Camera)
      .field("m_ButtonLayer", &InputRaycast::m_ButtonLayer);

  Types::Add<scr_Target_Marker>("scr_Target_Marker")
      .field("m_Render", &scr_Target_Marker::m_Render)
      .field("m_Renders", &scr_Target_Marker::m_Renders)
      .field("m_col", &scr_Target_Marker::m_col)
      .field("e_Target", &scr_Target_Marker::e_Target)
      .field("m_obj_for_reinit", &scr_Target_Marker::m_obj_for_reinit)
      .field("m_Mark", &scr_Target_Marker::m_Mark)
      .field("a_Sound", &scr_Target_Marker::a_Sound);

  // The held instrument, its finger and the blocking time are left out, as they belong to a
  // running gesture. ItemFree can be registered directly because it takes no arguments, while
  // ItemCatch needs a point.
  Types::Add<TouchItemControl>("TouchItemControl")
      .inherits<TouchReceiver>()
      .field("m_Camera", &TouchItemControl::m_Camera)
      .field("m_ItemMask", &TouchItemControl::m_ItemMask)
      .method("ItemFree", &TouchItemControl::ItemFree);

  // Holds what is set up per instrument. State such as the rest point, the takeable flag, the
  // current target and the job counter is not registered. All the methods here but DefaultParent
  // are virtual, so calling them by name on a Target_Drop_Item reaches any override it has.
  Types::Add<G_Following_Item>("G_Following_Item")
      .inherits<GameObj_Base>()
      .field("e_Instrument", &G_Following_Item::e_Instrument)
      .field("m_ItemOffset", &G_Following_Item::m_ItemOffset)
      .field("m_Item_ScaleOffset", &G_Following_Item::m_Item_ScaleOffset)
      .field("m_Help_Fingers", &G_Following_Item::m_Help_Fingers)
      .field("m_Help_Blinker", &G_Following_Item::m_Help_Blinker)
      .field("b_ignore_target", &G_Following_Item::b_ignore_target)
      .field("a_Take_Sound", &G_Following_Item::a_Take_Sound)
      .field("a_ReturnToResp", &G_Following_Item::a_ReturnToResp)
      .field("a_Work_Sound", &G_Following_Item::a_Work_Sound)
      .field("e_Work_Sound", &G_Following_Item::e_Work_Sound)
      .field("b_Follow_to_resp", &G_Following_Item::b_Follow_to_resp)
      .field("f_follow_ToResp_speed", &G_Following_Item::f_follow_ToResp_speed)
      .field("b_Follow_rotation", &G_Following_Item::b_Follow_rotation)
      .field("v_move_pre_delay", &G_Following_Item::v_move_pre_delay)
      .field("f_move_speed", &G_Following_Item::f_move_speed)
      .field("m_col", &G_Following_Item::m_col)
      .field("b_OnGesture", &G_Following_Item::b_OnGesture)
      .field("m_RayMask", &G_Following_Item::m_RayMask)
      .field("e_NeedTarget", &G_Following_Item::e_NeedTarget)
      .field("m_desc_parent", &G_Following_Item::m_desc_parent)
      .field("b_OpenMouth", &G_Following_Item::b_OpenMouth)
      .field("b_WideOpenMouth", &G_Following_Item::b_WideOpenMouth)
      .method("Activate", &G_Following_Item::Activate)
      .method("DeActivate", &G_Following_Item::DeActivate)
      .method("Item_Move_On_Screen", &G_Following_Item::Item_Move_On_Screen)
      .method("Item_Move_Off_Screen", &G_Following_Item::Item_Move_Off_Screen)
      .method("DefaultParent", &G_Following_Item::DefaultParent);

  // The default position is not listed among the fields. Touched goes through a lambda wrapped in
  // std::function, which spells out the signature; the call inside is still virtual.
  Types::Add<Touch_Item>("Touch_Item")
      .inherits<GameObj_Base>()
      .field("b_Flower", &Touch_Item::b_Flower)
      .field("m_Collider", &Touch_Item::m_Collider)
      .field("f_TimeColliderOff", &Touch_Item::f_TimeColliderOff)
      .field("m_curve_scale", &Touch_Item::m_curve_scale)
      .field("m_curve_X", &Touch_Item::m_curve_X)
      .field("m_Shadow", &Touch_Item::m_Shadow)
      .field("m_Shaker", &Touch_Item::m_Shaker)
      .field("b_Shake", &Touch_Item::b_Shake)
      .field("b_Scale", &Touch_Item::b_Scale)
      .field("b_Jump", &Touch_Item::b_Jump)
      .field("a_Touch_Sound", &Touch_Item::a_Touch_Sound)
      .method("Touched", std::function<void(Touch_Item&)>([](Touch_Item& t) { t.Touched(); }));

  {
    // The sender and function fields are registered once here, and the three finger types below
    // refer to this entry through inherits. The touch time and break type are not part of it, so
    // each of those types lists its own.
    auto b = Types::Add<C_FingerBase>("C_FingerBase").inherits<TouchReceiver>();
    b.field("m_sender", &C_FingerBase::m_sender).field("m_function", &C_FingerBase::m_function);
  }
  Types::Add<C_Finger>("C_Finger")
      .inherits<C_FingerBase>()
      .field("m_anim", &C_Finger::m_anim)
      .field("m_DisableOnStart", &C_Finger::m_DisableOnStart)
      .field("m_Time", &C_Finger::m_Time)
      .field("start_Time_Offset", &C_Finger::start_Time_Offset)
      .field("m_loop", &C_Finger::m_loop)
      .field("f_TouchTime", &C_Finger::f_TouchTime)
      .field("m_BreakType", &C_Finger::m_BreakType)
      .field("scaleCurve", &C_Finger::scaleCurve)
      .field("m_AutoDisable", &C_Finger::m_AutoDisable)
      .field("f_change_delay", &C_Finger::f_change_delay);
  Types::Add<C_FingerSlide>("C_FingerSlide")
      .inherits<C_FingerBase>()
      .field("m_Time", &C_FingerSlide::m_Time)
      .field("f_TouchTime", &C_FingerSlide::f_TouchTime)
      .field("m_BreakType", &C_FingerSlide::m_BreakType)
      .field("m_AutoDisable", &C_FingerSlide::m_AutoDisable)
      .field("m_StartFromCurrentPo", &C_FingerSlide::m_StartFromCurrentPo)
      .field("_fingerOff", &C_FingerSlide::_fingerOff)
      .field("_fingerOn", &C_FingerSlide::_fingerOn);
  Types::Add<C_FingerFigure>("C_FingerFigure")
      .inherits<C_FingerBase>()
      .field("m_BreakLoop", &C_FingerFigure::m_BreakLoop)
      .field("f_TouchTime", &C_FingerFigure::f_TouchTime)
      .field("f_startTouchTime", &C_FingerFigure::f_startTouchTime)
      .field("m_BreakType", &C_FingerFigure::m_BreakType)
      .field("m_points", &C_FingerFigure::m_points)
      .field("t_TimeMove", &C_FingerFigure::t_TimeMove)
      .field("_fingerOff", &C_FingerFigure::_fingerOff)
      .field("_fingerOn", &C_FingerFigure::_fingerOn);
  // Its base entry is GameObj_Base, not TouchReceiver, so the receiver's zone and removal settings
  // do not come with it as they do for the fingers.
  Types::Add<Fingers_Manager>("Fingers_Manager")
      .inherits<GameObj_Base>()
      .field("m_Finger_Touch", &Fingers_Manager::m_Finger_Touch)
      .field("m_Finger_Slide", &Fingers_Manager::m_Finger_Slide)
      .field("m_Finger_Figure", &Fingers_Manager::m_Finger_Figure)
      .method("HideFingers", &Fingers_Manager::HideFingers);

  // The three methods at the end are wrapped in lambdas that take the button and return nothing,
  // so they share one call shape and anything a method might return is dropped.
  Types::Add<ButtonBase>("ButtonBase")
      .inherits<GameObj_Base>()
      .field("b_activated", &ButtonBase::b_activated)
      .field("b_Continuos", &ButtonBase::b_Continuos)
      .field("m_col", &ButtonBase::m_col)
      .field("m_TimeScale", &ButtonBase::m_TimeScale)
      .field("m_Blinker", &ButtonBase::m_Blinker)
      .field("m_Spr_Render", &ButtonBase::m_Spr_Render)
      .field("m_curveActivate", &ButtonBase::m_curveActivate)
      .field("m_timeActivated", &ButtonBase::m_timeActivated)
      .field("m_curvePress", &ButtonBase::m_curvePress)
      .field("m_timePressed", &ButtonBase::m_timePressed)
      .field("m_receiveAtEnd", &ButtonBase::m_receiveAtEnd)
      .field("m_blockControl", &ButtonBase::m_blockControl)
      .field("m_restore_scale", &ButtonBase::m_restore_scale)
      .field("m_AfterScaleDelay", &ButtonBase::m_AfterScaleDelay)
      .field("m_receiver", &ButtonBase::m_receiver)
      .field("m_function", &ButtonBase::m_function)
      .field("m_function_2", &ButtonBase::m_function_2)
      .field("m_send_params", &ButtonBase::m_send_params)
      .field("m_params", &ButtonBase::m_params)
      .field("m_gameObj_receiver_spawn", &ButtonBase::m_gameObj_receiver_spawn)
      .field("a_Sound", &ButtonBase::a_Sound)
      .field("a_Sound_2", &ButtonBase::a_Sound_2)
      .field("snd_Sound", &ButtonBase::snd_Sound)
      .method("ButtonActivated", std::function<void(ButtonBase&)>([](ButtonBase& b) { b.ButtonActivated(); }))
      .method("ButtonPressed", std::function<void(ButtonBase&)>([](ButtonBase& b) { b.ButtonPressed(); }))
      .method("ButtonDown", std::function<void(ButtonBase&)>([](ButtonBase& b) { b.ButtonDown(); }));
  Types::Add<ButtonContinuos>("ButtonContinuos")
      .inherits<ButtonBase>()
      .method("ScalingButtonOff", &ButtonContinuos::ScalingButtonOff);

  // The items may be any GameObj_Base: ActivateControl passes over those without the instrument
  // interface. It also hands the job name and count to SetJob, so a value changed later counts
  // only from the next activation.
  Types::Add<Practice_Area_manager>("Practice_Area_manager")
      .inherits<Game_Manager>()
      .field("m_Items", &Practice_Area_manager::m_Items)
      .field("m_job", &Practice_Area_manager::m_job)
      .field("i_job_count", &Practice_Area_manager::i_job_count);
  // The work time is read when IWork begins its wait, so a change made while an item sits on its
  // target applies from the next placement.
  Types::Add<Target_Drop_Item>("Target_Drop_Item")
      .inherits<G_Following_Item>()
      .field("f_WorkTime", &Target_Drop_Item::f_WorkTime);
}

}  // namespace game
