/*
 * Describes the sliding holder, the side panels and the pop-up panel to the engine's type
 * registry, after the motion types have been registered. Each entry ties a text name to a class,
 * its settable fields and the methods that can be called by name. State worked out at run time,
 * such as e_State, t and the end points, is left out of the lists.
 */
#include "game/ui/types.h"

#include "engine/core/type_registry.h"
#include "game/framework/game_manager.h"
#include "game/motion/time_scale.h"
#include "game/motion/types.h"
#include "game/ui/sliding_buttons.h"

namespace game {

void RegisterUiTypes() {
  using eng::Types;
  RegisterMotionTypes();

  // GetOn and GetAway take a bool, so lambdas wrap them as calls without arguments. They pass
  // true, so a call by name waits for f_On_Delay or f_Away_Delay first.
  Types::Add<UI_Button_Move>("UI_Button_Move")
      .inherits<GameObj_Base>()
      .field("m_Buttons", &UI_Button_Move::m_Buttons)
      .field("m_Obj_On_Off_onScreen", &UI_Button_Move::m_Obj_On_Off_onScreen)
      .field("b_startAtEndPos", &UI_Button_Move::b_startAtEndPos)
      .field("f_On_Delay", &UI_Button_Move::f_On_Delay)
      .field("f_Away_Delay", &UI_Button_Move::f_Away_Delay)
      .field("f_MoveTime", &UI_Button_Move::f_MoveTime)
      .field("b_X", &UI_Button_Move::b_X)
      .field("b_Y", &UI_Button_Move::b_Y)
      .field("anim_curve", &UI_Button_Move::anim_curve)
      .field("Object_disabled_at_start", &UI_Button_Move::Object_disabled_at_start)
      .field("m_col", &UI_Button_Move::m_col)
      .field("f_time_moveOn_snd", &UI_Button_Move::f_time_moveOn_snd)
      .field("a_On_sound", &UI_Button_Move::a_On_sound)
      .field("a_On_sound_2", &UI_Button_Move::a_On_sound_2)
      .field("a_Off_sound", &UI_Button_Move::a_Off_sound)
      .field("a_Off_sound_2", &UI_Button_Move::a_Off_sound_2)
      .field("m_GameManager_Complite", &UI_Button_Move::m_GameManager_Complite)
      .method("AtEndPos", &UI_Button_Move::AtEndPos)
      .method("AtScreenPos", &UI_Button_Move::AtScreenPos)
      .method("GetOn", [](UI_Button_Move& b) { b.GetOn(true); })
      .method("GetAway", [](UI_Button_Move& b) { b.GetAway(true); });

  // A m_Panel_Master set through this field is overwritten by the Init of any panel that lists the
  // button in m_Buttons.
  Types::Add<UI_Panel_Button>("UI_Panel_Button")
      .inherits<GameObj_Base>()
      .field("m_Panel_Master", &UI_Panel_Button::m_Panel_Master)
      .field("m_renders", &UI_Panel_Button::m_renders);
  // m_Start_Pos is not a field because Init derives it from the edge anchor.
  Types::Add<UI_Panel_for_Items>("UI_Panel_for_Items")
      .inherits<GameObj_Base>()
      .field("b_Side_right", &UI_Panel_for_Items::b_Side_right)
      .field("v_Y_offset", &UI_Panel_for_Items::v_Y_offset)
      .field("m_Buttons", &UI_Panel_for_Items::m_Buttons);

  // Both methods take no arguments, so they are bound directly, without a lambda.
  Types::Add<Popup_Panel_game>("Popup_Panel_game")
      .inherits<GameObj_Base>()
      .field("a_On_Sound", &Popup_Panel_game::a_On_Sound)
      .field("a_Off_Sound", &Popup_Panel_game::a_Off_Sound)
      .field("m_TimeScale", &Popup_Panel_game::m_TimeScale)
      .field("b_PS_at_end", &Popup_Panel_game::b_PS_at_end)
      .field("m_PS", &Popup_Panel_game::m_PS)
      .field("m_childs_FolowItems", &Popup_Panel_game::m_childs_FolowItems)
      .field("m_Blocker", &Popup_Panel_game::m_Blocker)
      .method("EnablePanel", &Popup_Panel_game::EnablePanel)
      .method("DisablePanel", &Popup_Panel_game::DisablePanel);
}

}  // namespace game
