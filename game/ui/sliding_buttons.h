#pragma once
// The game's on-screen controls that slide or pop in and out:
//  - UI_Button_Move, a button holder that slides between an off-screen and an
//    on-screen position fixed against the screen-edge anchors of Scene_Manager (the
//    start-menu buttons, the back and next buttons, the sand clock);
//  - UI_Panel_for_Items / UI_Panel_Button, the side panels of instrument buttons,
//    laid out once and kept hidden;
//  - Popup_Panel_game, a panel that scales up from nothing to present instruments.
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/ports.h"
#include "game/input/buttons.h"
#include "game/input/following_item.h"
#include "game/instruments/bone_list.h"

namespace game {

class Game_Manager;
class TimeScale;
class G_Following_Item;

class UI_Button_Move : public GameObj_Base, public ISlidingButton {
  ENG_COMPONENT(UI_Button_Move)
 public:
  using EState = ISlidingButton::EState;

  std::vector<ButtonBase*> m_Buttons;  // the pressable buttons
  std::vector<eng::GameObject*> m_Obj_On_Off_onScreen;
  bool b_startAtEndPos = false;
  eng::Vec3 screenPos{};
  eng::Vec3 screenPos_def{};
  eng::Vec3 endPos{};
  float f_On_Delay = 0.25f;
  float f_Away_Delay = 0.25f;
  eng::Vec2 f_MoveTime{0.75f, 0.75f};  // x: coming on; y: going away
  bool b_X = false, b_Y = false;
  float f_dir = 1;
  eng::AnimationCurve anim_curve;
  std::vector<eng::GameObject*> Object_disabled_at_start;
  eng::Component* m_col = nullptr;  // on only while on screen
  float f_time_moveOn_snd = 0.85f;
  bool b_snd_moveOn = false;
  ESound a_On_sound = ESound::s_SideButton_On;
  eng::AudioClip* a_On_sound_2 = nullptr;
  ESound a_Off_sound = ESound::s_SideButton_Off;
  eng::AudioClip* a_Off_sound_2 = nullptr;
  EState e_State = EState::none;
  Game_Manager* m_GameManager_Complite = nullptr;
  float t = 1;
  bool b_position_inited = false;
  eng::Vec3 authoredLocal_{};  // the local position the scene gave it (taken by Init)
  // m_Offset: horizontal holder: x off-screen and y on-screen x from the anchor
  // (negative x: left edge, positive: right edge). Vertical holder: x off-screen and
  // y on-screen y from the top centre anchor (negative x: from the bottom), z the
  // on-screen x from an edge (negative: right, positive: left).
  //
  // A horizontal holder with no x offset has no edge to slide from: it slides in
  // and out by kNoOffsetSlide beyond the edge nearer to its authored position.
  static constexpr float kNoOffsetSlide = 0.6f;

  void Init() override;
  void Init_AtStart() override;
  // The screen changed: the places on and off screen again from the anchors; a holder at
  // rest moves to its new place, one on its way goes on between the new places.
  void Relayout();
  void AtEndPos() override;
  void AtScreenPos() override;
  void GetOn(bool _delay) override;
  void GetAway(bool _delay) override;
  bool OnScreen() const override;
  EState State() const override { return e_State; }
  eng::Vec2 MoveTime() const override { return f_MoveTime; }
  const std::vector<ButtonBase*>& Buttons() const override { return m_Buttons; }
  float FirstButtonPressTime() const override;

  eng::Routine IGetOn(bool _delay);
  eng::Routine IGetAway(bool _delay);

 private:
  void InitPositions();
  void SetAxis(eng::Vec3 base, float delta);
  void EnableCollider(bool value);
  bool Hidden() const;
};

class UI_Panel_for_Items;

class UI_Panel_Button : public GameObj_Base {
  ENG_COMPONENT(UI_Panel_Button)
 public:
  UI_Panel_for_Items* m_Panel_Master = nullptr;
  std::vector<eng::SpriteRenderer*> m_renders;
  eng::Vec3 m_Start_Pos{};   // off screen (local)
  eng::Vec3 m_Screen_Pos{};  // on screen (local)
  bool b_Actived = false;
  // m_Offset.x: on-screen local x; m_Offset.y: off-screen local x.

  void Init() override;
  void Init_AtStart() override;
  void Button_Actived(bool value);
};

class UI_Panel_for_Items : public GameObj_Base {
  ENG_COMPONENT(UI_Panel_for_Items)
 public:
  bool b_Side_right = true;
  eng::Vec3 v_Y_offset{-0.2f, -0.3f, 0};  // x: local y of the first button; y: step
  eng::Vec3 m_Start_Pos{};
  std::vector<UI_Panel_Button*> m_Buttons;

  void Init() override;
  void Init_AtStart() override;
  // The screen changed: the panel's place at its edge again.
  void Relayout();
  void BlockButtons(bool value);
};

// The side panel of instrument buttons and the X-ray board's bone list of one
// patient kind.
struct CPanelForAnimal {
  std::string _name;  // the kind's name, for the scene author
  EAnimal _animal = EAnimal::none;
  UI_Panel_for_Items* _panel = nullptr;
  GameObj_List* _list = nullptr;
};

class Popup_Panel_game : public GameObj_Base {
  ENG_COMPONENT(Popup_Panel_game)
 public:
  ESound a_On_Sound = ESound::Panel_On_Screen;
  ESound a_Off_Sound = ESound::Panel_Off_Screen;
  TimeScale* m_TimeScale = nullptr;
  bool b_PS_at_end = false;
  eng::ParticleSystem* m_PS = nullptr;
  std::vector<G_Following_Item*> m_childs_FolowItems;  // the instruments on the panel
  eng::GameObject* m_Blocker = nullptr;

  void Init() override;
  void Init_AtStart() override;
  void EnablePanel();
  void DisablePanel();

  eng::Routine IAfterOpen(float delay);
  eng::Routine IHideBlocker(float delay);

 private:
  void SetTakeable(bool value);
};

}  // namespace game

template <> struct eng::FieldTraits<game::CPanelForAnimal> {
  static bool Parse(const nlohmann::json& j, game::CPanelForAnimal& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_name", "_animal", "_panel", "_list"}, c) && Member(j, "_name", v._name, c) &&
           Member(j, "_animal", v._animal, c) && Member(j, "_panel", v._panel, c) && Member(j, "_list", v._list, c);
  }
  static void Remap(game::CPanelForAnimal& v, const ObjectRemap& m) {
    FieldTraits<game::UI_Panel_for_Items*>::Remap(v._panel, m);
    FieldTraits<game::GameObj_List*>::Remap(v._list, m);
  }
};
