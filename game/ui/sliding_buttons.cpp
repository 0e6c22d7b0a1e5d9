/*
 * Slides button holders between a hidden and a shown place, lays out side panels, and opens and
 * closes a scaling panel. A holder takes its authored place in Init and turns it into two local
 * end points in Init_AtStart. GetOn and GetAway then run one routine at a time, which adds a share
 * of f_dir to an end point each frame. e_State decides which requests start a move, and t carries
 * the progress over when a move is reversed. The pop-up panel leaves the scaling to its TimeScale
 * and only times the steps that follow it.
 */
#include "game/ui/sliding_buttons.h"

#include <cmath>

#include "engine/core/time.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/input/following_item.h"
#include "game/motion/time_scale.h"

namespace game {

// ================================================================ UI_Button_Move

void UI_Button_Move::Init() {
  GameObj_Base::Init();
  if (transform()) {
    screenPos = transform()->position();
    authoredLocal_ = transform()->localPosition();
  }
  // InitPositions reads screenPos as a world position and overwrites it with a local one, so the
  // flag must fall whenever screenPos is taken afresh.
  b_position_inited = false;
  SetObjActive(false);
}

void UI_Button_Move::InitPositions() {
  eng::Transform* tr = transform();
  if (!tr) return;
  Scene_Manager* sm = Scene_Manager::insta;
  eng::Vec3 on = screenPos;  // authored world position (set by Init)
  eng::Vec3 off = on;
  if (b_X) {
    eng::Transform* anchor = nullptr;
    if (m_Offset.x < 0) anchor = sm ? sm->m_AnchorLeft : nullptr;
    else if (m_Offset.x > 0) anchor = sm ? sm->m_AnchorRight : nullptr;
    if (anchor) {
      off.x = anchor->position().x + m_Offset.x;
      on.x = anchor->position().x + m_Offset.y;
    } else if (m_Offset.x == 0) {
      // No edge named: slide from beyond the nearer edge so that the holder still
      // leaves the screen.
      eng::Transform* l = sm ? sm->m_AnchorLeft : nullptr;
      eng::Transform* r = sm ? sm->m_AnchorRight : nullptr;
      float lx = l ? l->position().x : -2.4f, rx = r ? r->position().x : 2.4f;
      // The resting x stays as authored. With anchors at -2.4 and 2.4, a holder at x 1 is right of
      // the middle and hides at 3.0.
      off.x = on.x < (lx + rx) * 0.5f ? lx - kNoOffsetSlide : rx + kNoOffsetSlide;
    }
  } else if (b_Y) {
    if (m_Offset.z != 0) {
      // The signs are the reverse of the horizontal case because z is added to the anchor: -0.4
      // from a right edge at 2.4 gives 2.0, inside the screen.
      eng::Transform* anchor = m_Offset.z < 0 ? (sm ? sm->m_AnchorRight : nullptr) : (sm ? sm->m_AnchorLeft : nullptr);
      if (anchor) on.x = anchor->position().x + m_Offset.z;
    }
    eng::Transform* up = sm ? sm->m_AnchorCenterUp : nullptr;
    float top = up ? up->position().y : 1.0f;
    if (m_Offset.x > 0) {
      off.y = top + m_Offset.x;
      on.y = top + m_Offset.y;
    } else if (m_Offset.x < 0) {
      // The bottom edge counts as 2 units below the top. With the top at 1 and m_Offset (-0.3,
      // 0.2), the holder hides at -1.3 and rests at -0.8.
      off.y = top - 2 + m_Offset.x;
      on.y = top - 2 + m_Offset.y;
    }
    // The z offset may have changed the resting x, so the hidden point copies it to keep the slide
    // vertical.
    off.x = on.x;
    off.z = on.z;
  }
  eng::Transform* parent = tr->parent();
  screenPos = parent ? parent->InverseTransformPoint(on) : on;
  endPos = parent ? parent->InverseTransformPoint(off) : off;
  f_dir = b_X ? screenPos.x - endPos.x : (b_Y ? screenPos.y - endPos.y : 0.0f);
  screenPos_def = screenPos;
  b_position_inited = true;
}

void UI_Button_Move::Relayout() {
  eng::Transform* tr = transform();
  if (!tr || !b_position_inited) return;
  eng::Transform* parent = tr->parent();
  // screenPos is local by now, so the world position that InitPositions expects is rebuilt first.
  // Going through the parent also picks up any move of the parent.
  screenPos = parent ? parent->TransformPoint(authoredLocal_) : authoredLocal_;  // as Init takes it
  InitPositions();
  // A moving holder needs no step here, since its routine reads the end points and f_dir again
  // each frame.
  if (e_State == EState::On) tr->setLocalPosition(screenPos);
  else if (e_State == EState::Away) tr->setLocalPosition(endPos);
}

// Without b_startAtEndPos the state stays none, from which neither GetOn nor GetAway starts a move
// until AtEndPos or AtScreenPos has placed the holder.
void UI_Button_Move::Init_AtStart() {
  if (!b_position_inited) InitPositions();
  StopAllRoutines();
  t = 1;
  e_State = EState::none;
  SetObjActive(false);
  if (b_startAtEndPos) AtEndPos();
}

void UI_Button_Move::EnableCollider(bool value) {
  if (m_col) m_col->setEnabled(value);
}

bool UI_Button_Move::Hidden() const { return !gameObject() || !gameObject()->activeSelf(); }

// Jumps to the hidden place at once, with no sound and no call to Complite; AtScreenPos is its
// counterpart.
void UI_Button_Move::AtEndPos() {
  StopAllRoutines();
  if (transform()) transform()->setLocalPosition(endPos);
  EnableCollider(false);
  e_State = EState::Away;
  SetObjActive(false);
}

void UI_Button_Move::AtScreenPos() {
  StopAllRoutines();
  if (transform()) transform()->setLocalPosition(screenPos);
  EnableCollider(true);
  e_State = EState::On;
  SetObjActive(true);
}

// Tests the place and not e_State, so it still holds during the start delay of GetAway. The limit
// applies to the squared distance, so 1e-10 means 0.00001 units.
bool UI_Button_Move::OnScreen() const {
  if (!transform()) return false;
  eng::Vec3 d = transform()->localPosition() - screenPos;
  return eng::Vec3::Dot(d, d) < 1e-10f;
}

float UI_Button_Move::FirstButtonPressTime() const {
  return m_Buttons.empty() || !m_Buttons[0] ? 0.0f : m_Buttons[0]->m_timePressed;
}

void UI_Button_Move::SetAxis(eng::Vec3 base, float delta) {
  if (!transform()) return;
  eng::Vec3 p = base;
  if (b_X) p.x += delta;
  else if (b_Y) p.y += delta;
  transform()->setLocalPosition(p);
}

void UI_Button_Move::GetOn(bool _delay) {
  if (e_State != EState::GetAway && e_State != EState::Away) return;
  StopAllRoutines();
  if (Hidden()) SetObjActive(true);
  for (eng::GameObject* o : Object_disabled_at_start)
    if (o) o->SetActive(false);
  for (eng::GameObject* o : m_Obj_On_Off_onScreen)
    if (o) o->SetActive(true);
  if (e_State == EState::Away && transform()) transform()->setLocalPosition(endPos);
  e_State = EState::GetOn;
  b_snd_moveOn = false;
  // The progress is mirrored before the wait: a holder reversed during a start
  // delay has not moved yet, so the move that replaces it continues from where the
  // holder really is.
  t = 1 - t;
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(IGetOn(_delay), "IGetOn");
}

eng::Routine UI_Button_Move::IGetOn(bool _delay) {
  if (_delay && f_On_Delay > 0) co_await eng::WaitSeconds(f_On_Delay);
  while (t < 1) {
    SetAxis(endPos, anim_curve.Evaluate(t) * f_dir);
    // The flag keeps this to one sound per move. With the default 0.85 and 0.75 s, it comes about
    // 0.64 s into a full slide. The enum sound goes before the clip.
    if (!b_snd_moveOn && t >= f_time_moveOn_snd) {
      b_snd_moveOn = true;
      if (SoundManager* snd = SoundManager::insta) {
        if (a_On_sound != ESound::s_None) snd->PlaySound(a_On_sound);
        else if (a_On_sound_2) snd->PlaySound(a_On_sound_2);
      }
    }
    co_await eng::NextFrame();
    // A duration of zero or less finishes the move after one frame and avoids the division.
    t += f_MoveTime.x > 0 ? eng::Time::deltaTime() / f_MoveTime.x : 1.0f;
  }
  t = 1;
  // The loop ends before it draws t = 1, so the exact end point is set here.
  if (transform()) transform()->setLocalPosition(screenPos);
  e_State = EState::On;
  EnableCollider(true);
  if (m_GameManager_Complite) m_GameManager_Complite->Complite(Global::str_UI_button, true);
}

// The linked objects go off for any visible holder, even when the state then refuses the move.
void UI_Button_Move::GetAway(bool _delay) {
  if (Hidden()) return;
  for (eng::GameObject* o : m_Obj_On_Off_onScreen)
    if (o) o->SetActive(false);
  if (e_State != EState::GetOn && e_State != EState::On) return;
  StopAllRoutines();
  // Presses end before the delay and the slide, whereas GetOn allows them only on arrival.
  EnableCollider(false);
  e_State = EState::GetAway;
  t = 1 - t;  // mirrored before the wait, as for GetOn
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(IGetAway(_delay), "IGetAway");
}

eng::Routine UI_Button_Move::IGetAway(bool _delay) {
  if (_delay && f_Away_Delay > 0) co_await eng::WaitSeconds(f_Away_Delay);
  if (SoundManager* snd = SoundManager::insta) {
    if (a_Off_sound != ESound::s_None) snd->PlaySound(a_Off_sound);
    else if (a_Off_sound_2) snd->PlaySound(a_Off_sound_2);
  }
  while (t < 1) {
    SetAxis(screenPos, -anim_curve.Evaluate(t) * f_dir);
    co_await eng::NextFrame();
    t += f_MoveTime.y > 0 ? eng::Time::deltaTime() / f_MoveTime.y : 1.0f;
  }
  t = 1;
  if (transform()) transform()->setLocalPosition(endPos);
  e_State = EState::Away;
  // Complite is called with e_State already Away but before the object is deactivated.
  if (m_GameManager_Complite) m_GameManager_Complite->Complite(Global::str_UI_button, false);
  SetObjActive(false);
}

// ================================================================ side panels

void UI_Panel_Button::Init() {
  GameObj_Base::Init();
  eng::Vec3 p = transform() ? transform()->localPosition() : eng::Vec3{};
  m_Start_Pos = {m_Offset.y, p.y, p.z};
  m_Screen_Pos = {m_Offset.x, p.y, p.z};
  Button_Actived(false);
}

void UI_Panel_Button::Init_AtStart() {
  if (transform()) transform()->setLocalPosition(m_Start_Pos);
}

void UI_Panel_Button::Button_Actived(bool value) {
  b_Actived = value;
  eng::Color c = value ? eng::Color{1, 1, 1, 1} : eng::Color{0.5f, 0.5f, 0.5f, 1};
  for (eng::SpriteRenderer* r : m_renders)
    if (r) r->color = c;
}

void UI_Panel_for_Items::Init() {
  GameObj_Base::Init();
  for (size_t i = 0; i < m_Buttons.size(); ++i) {
    UI_Panel_Button* b = m_Buttons[i];
    if (!b) continue;
    // With the default offsets the buttons sit at -0.2, -0.5 and -0.8. An empty entry is skipped
    // but still uses up its step.
    float y = v_Y_offset.x + v_Y_offset.y * static_cast<float>(i);
    if (b->transform()) {
      eng::Vec3 p = b->transform()->localPosition();
      p.y = y;
      b->transform()->setLocalPosition(p);
    }
    // Both the transform and the stored positions get y, so the button's own Init gives the same
    // height whether it runs before or after this one.
    b->m_Start_Pos.y = y;
    b->m_Screen_Pos.y = y;
    b->m_Panel_Master = this;
  }
  Scene_Manager* sm = Scene_Manager::insta;
  eng::Transform* anchor = sm ? (b_Side_right ? sm->m_AnchorRight : sm->m_AnchorLeft) : nullptr;
  float x = anchor ? anchor->position().x : 0.0f;
  float y = transform() ? transform()->position().y : 0.0f;
  m_Start_Pos = {x, y, m_Offset.z};
  SetObjActive(false);
}

void UI_Panel_for_Items::Relayout() {
  Scene_Manager* sm = Scene_Manager::insta;
  eng::Transform* anchor = sm ? (b_Side_right ? sm->m_AnchorRight : sm->m_AnchorLeft) : nullptr;
  // Without an anchor the panel keeps its place, whereas Init falls back to x 0.
  if (!anchor) return;
  m_Start_Pos.x = anchor->position().x;
  if (eng::Transform* tr = transform()) {
    eng::Vec3 p = tr->position();
    p.x = m_Start_Pos.x;
    tr->setPosition(p);
  }
}

void UI_Panel_for_Items::Init_AtStart() {
  BlockButtons(true);
  if (transform()) transform()->setPosition(m_Start_Pos);
  for (UI_Panel_Button* b : m_Buttons)
    if (b) b->Init_AtStart();
  SetObjActive(false);
}

// Switches the button components on or off and leaves their objects active.
void UI_Panel_for_Items::BlockButtons(bool value) {
  for (UI_Panel_Button* b : m_Buttons)
    if (b) b->setEnabled(!value);
}

// ================================================================ pop-up panel

void Popup_Panel_game::Init() {
  GameObj_Base::Init();
  if (m_TimeScale) m_TimeScale->m_AutoDisable = false;
  if (m_Blocker) m_Blocker->SetActive(false);
}

void Popup_Panel_game::Init_AtStart() {
  StopAllRoutines();
  // Zero scale lets the first opening grow from nothing.
  if (transform()) transform()->setLocalScale({0, 0, 0});
  SetTakeable(false);
  if (m_Blocker) m_Blocker->SetActive(false);
}

void Popup_Panel_game::SetTakeable(bool value) {
  for (G_Following_Item* item : m_childs_FolowItems)
    if (item) item->b_mayTaken = value;
}

void Popup_Panel_game::EnablePanel() {
  if (m_Blocker) m_Blocker->SetActive(true);
  SetTakeable(false);
  SetObjActive(true);
  if (SoundManager* snd = SoundManager::insta) snd->PlaySound(a_On_Sound);
  float time = 0.25f;
  if (m_TimeScale) {
    m_TimeScale->m_AutoDisable = false;
    m_TimeScale->StartScale(true);
    time = m_TimeScale->f_timescale_default;
  }
  // A second opening restarts the wait, so the instruments are not activated twice.
  StopRoutine("IAfterOpen");
  StartRoutine(IAfterOpen(time + 0.05f), "IAfterOpen");
}

eng::Routine Popup_Panel_game::IAfterOpen(float delay) {
  co_await eng::WaitSeconds(delay);
  // The opened panel is where its instruments rest and are taken from.
  for (G_Following_Item* item : m_childs_FolowItems) {
    if (!item) continue;
    item->NewRespPoint(item->Position());
    item->Activate();
  }
  if (b_PS_at_end && m_PS) m_PS->Play();
}

void Popup_Panel_game::DisablePanel() {
  SetTakeable(false);
  if (SoundManager* snd = SoundManager::insta) snd->PlaySound(a_Off_Sound);
  float time = 0.25f;
  if (m_TimeScale) {
    // Set only for closing; EnablePanel clears it again before it scales up.
    m_TimeScale->m_AutoDisable = true;
    m_TimeScale->StartScale(false);
    time = m_TimeScale->f_timescale_default;
  }
  if (m_Blocker) {
    StopRoutine("IHideBlocker");
    // The blocker goes 0.1 s before the closing time is up, so after 0.15 s when there is no
    // TimeScale.
    StartRoutine(IHideBlocker(time - 0.1f), "IHideBlocker");
  }
}

eng::Routine Popup_Panel_game::IHideBlocker(float delay) {
  co_await eng::WaitSeconds(delay);
  if (m_Blocker) m_Blocker->SetActive(false);
}

}  // namespace game
