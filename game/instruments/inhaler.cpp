/*
 * Runs the inhaler and the stethoscope as small state machines advanced by overrides of
 * G_Following_Item. For the inhaler, Taken arms the distance test in LateUpdate, which stores the
 * mark in face_ and drops the instrument; ItemFree then moves it onto the mark, On_Target_Position
 * starts IHealing, and On_Resp reports the job. m_state tells On_Resp whether a healing or a miss
 * came before, so it has to survive the flight home. For the stethoscope, one gesture in state
 * none starts IZoom, which ends in state work with b_mayTaken set.
 */
#include "game/instruments/inhaler.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/framework/global.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/framework/ui_manager.h"
#include "game/instruments/instrument_services.h"
#include "game/instruments/spray.h"
#include "game/minigames/sand_clock.h"
#include "game/ui/sliding_buttons.h"

namespace game {

namespace {

bool ActiveIn(const eng::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }

void Show(eng::GameObject* go, bool value) {
  if (go) go->SetActive(value);
}

UI_Button_Move* ClockHolder() {
  UI_Manager* ui = UI_Manager::_this();
  return ui ? ui->SandClock : nullptr;
}

eng::Camera* MainCamera() {
  Scene_Manager* sm = Scene_Manager::insta;
  return sm ? sm->m_Camera : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- inhaler

void item_Ingalyator::Shown(bool working) {
  Show(m_Idle, !working);
  Show(m_Work, working);
}

// Common reset for DeActivate and Taken. It also sets the job count back to 1 and overwrites
// m_desc_parent, which is why Taken saves that field around the call.
void item_Ingalyator::Prepare() {
  MarksLook(m_Help_Blinker, m_Mark_Sprite);
  EnableCollider(false);
  b_mayTaken = false;
  Shown(false);
  if (m_PS_healing) m_PS_healing->Stop();
  m_state = e_states::none;
  // It goes back onto the tray (and leaves with it) when it comes on one.
  G_Following_Item* desk = nullptr;
  if (Instruments_manager* im = inst::Instruments()) desk = im->GetInstrument(EInstrument::_Desk);
  m_desc_parent = desk ? desk->transform() : transform()->parent();
  inst::SetJob(Global::job_Ingalyator, 1);
}

void item_Ingalyator::DeActivate() {
  // The routine is stopped first; left running, it could start the sparkles again or send the
  // inhaler home after the reset.
  StopRoutine("IHealing");
  Prepare();
}

void item_Ingalyator::Activate() {
  G_Following_Item::Activate();
  m_enabled = b_find_target = false;
  eng::Transform* to = !m_Help_Blinker.empty() && m_Help_Blinker.front() ? m_Help_Blinker.front()->transform() : nullptr;
  inst::FirstTimeHint(Global::help_Ingalyator, *this, 0, transform(), to, 0.25f);
}

void item_Ingalyator::Item_Move_On_Screen() {
  m_enabled = b_find_target = false;
  G_Following_Item::Item_Move_On_Screen();
}

void item_Ingalyator::On_Screen() {
  m_desc_parent = transform()->parent();
  G_Following_Item::On_Screen();
  eng::Transform* to = !m_Help_Blinker.empty() && m_Help_Blinker.front() ? m_Help_Blinker.front()->transform() : nullptr;
  inst::FirstTimeHint(Global::help_Ingalyator, *this, 0, transform(), to, 0.25f);
}

void item_Ingalyator::Taken() {
  G_Following_Item::Taken();
  eng::Transform* keep = m_desc_parent;
  Prepare();
  // Taking it does not change where it belongs.
  if (keep) m_desc_parent = keep;
  m_enabled = true;
  m_state = e_states::taken;
  Shown(true);
  HelpBlinkerSet(true, false);
}

// Tests only between Taken and the first hit or release. Depth is ignored and the squared limit is
// 0.0225: offsets of 0.1 and 0.1 (0.02) snap, 0.12 and 0.1 (0.0244) do not.
void item_Ingalyator::LateUpdate() {
  if (!m_enabled) return;
  eng::Vec3 p = m_Verify_point ? m_Verify_point->position() : transform()->position();
  if (!Verify(p) || !m_target) return;
  eng::Vec3 t = m_target->transform()->position();
  float dx = p.x - t.x, dy = p.y - t.y;
  if (dx * dx + dy * dy > 0.15f * 0.15f) return;
  // These fields are set before DropHeld because ItemFree decides by b_find_target and face_ where
  // the inhaler goes.
  m_enabled = false;
  b_find_target = true;
  face_ = m_target;
  inst::DropHeld();
}

eng::Vec3 item_Ingalyator::PlaceOn(const scr_Target_Marker& mark) {
  const eng::Transform* tr = mark.transform();
  if (tr->childCount() > 0) return tr->GetChild(0)->position();
  eng::log::Warn(mark.gameObject()->Path() + ": an inhaler mark has no child to settle on; using the mark itself");
  return tr->position();
}

void item_Ingalyator::ItemFree() {
  HelpBlinkerSet(false, false);
  if (b_find_target && face_ && ActiveIn(this)) {
    b_find_target = false;
    Item_Move_To_Target_Position(PlaceOn(*face_), 0.05f, eng::Quat{}, {1, 1, 1});
    return;
  }
  m_enabled = false;
  Shown(false);
  G_Following_Item::ItemFree();
}

void item_Ingalyator::On_Target_Position() {
  m_state = e_states::onface;
  inst::Placed(transform()->position());
  // As a child of the mark the inhaler follows the face while the clock runs; IHealing gives it
  // back to m_parent.
  if (face_) transform()->SetParent(face_->transform(), true);
  StopRoutine("IHealing");
  StartRoutine(IHealing(), "IHealing");
}

// Waits in turn for the holder's slide in, the clock and the slide out. With f_Clock_Time at 2 and
// slides of 0.5 each, that is at least 3 seconds. Without a clock the healing still lasts
// f_Clock_Time.
eng::Routine item_Ingalyator::IHealing() {
  UI_Button_Move* holder = ClockHolder();
  // The interface's hourglass unless the scene names another.
  if (!m_Clock && holder && holder->gameObject()) m_Clock = holder->gameObject()->GetComponentInChildren<Sand_Clock>(true);
  if (m_Clock) m_Clock->InitPos();
  if (holder) {
    holder->GetOn(false);
    co_await eng::WaitSeconds(holder->f_MoveTime.x);
  }
  if (m_Clock) m_Clock->StartClock(f_Clock_Time);
  if (m_PS_healing) m_PS_healing->Play();
  co_await eng::WaitSeconds(f_Clock_Time);
  // The sand runs through before the clock goes (its own routine may end a frame later).
  while (m_Clock && m_Clock->SandIsFlow()) co_await eng::NextFrame();
  inst::Placed(transform()->position());
  if (m_Clock) m_Clock->StopClock();
  if (m_PS_healing) m_PS_healing->Stop();
  if (holder) {
    holder->GetAway(false);
    co_await eng::WaitSeconds(holder->f_MoveTime.y);
  }
  transform()->SetParent(m_parent, true);
  // The base version is called by name: this class's own ItemFree would switch to the idle look
  // before the flight home. m_state stays onface for On_Resp.
  G_Following_Item::ItemFree();
}

// Ends a healing by reporting the job, or after a miss makes the inhaler ready again. In state
// none it only plays the sound.
void item_Ingalyator::On_Resp() {
  inst::Play(a_ReturnToResp);
  if (m_state == e_states::onface) {
    Shown(false);
    m_state = e_states::none;
    transform()->SetParent(m_desc_parent, true);
    inst::JobDone(Global::job_Ingalyator);
  } else if (m_state == e_states::taken) {
    Activate();
  }
}

// ---------------------------------------------------------------- stethoscope

void item_Fonedoskop::Init() {
  G_Following_Item::Init();
  if (m_Work_Spite) m_work_tr = m_Work_Spite->transform();
}

void item_Fonedoskop::DeActivate() {
  G_Following_Item::DeActivate();
  Show(m_Idle_Spite, true);
  Show(m_Work_Spite, false);
  m_state = e_states::none;
}

void item_Fonedoskop::Activate() {
  EnableCollider(true);
  eng::Vec3 p = transform()->position();
  v_work_pos = {p.x, -1, p.z};
}

void item_Fonedoskop::OnGesture(CGesture& gesture) {
  if (m_state != e_states::none || gesture.phase != 1) return;
  // Leaving state none at once keeps a second stroke from starting another zoom. The initial state
  // is idle, so strokes count only after DeActivate has set none.
  m_state = e_states::idle;
  if (!ActiveIn(this)) return;
  StopRoutine("IZoom");
  StartRoutine(IZoom(), "IZoom");
}

// Moves camera and stethoscope with one k: halfway the view size is 0.9 and the camera 0.1 lower.
// A zoom time of 0 or less ends the loop after one pass.
eng::Routine item_Fonedoskop::IZoom() {
  eng::Camera* cam = MainCamera();
  eng::Transform* ct = cam ? cam->transform() : nullptr;
  eng::Vec3 c1 = ct ? ct->position() : eng::Vec3{};
  eng::Vec3 c2{c1.x, c1.y - 0.2f, c1.z};
  eng::Transform* tr = transform();
  eng::Vec3 p1 = tr->position();
  float t = 0;
  while (t < 1) {
    float k = eng::mathf::Clamp01(t);
    if (cam) cam->orthographicSize = 1 - 0.2f * k;
    if (ct) ct->setPosition(eng::Vec3::Lerp(c1, c2, k));
    tr->setPosition(eng::Vec3::Lerp(p1, v_work_pos, k));
    t += f_Camera_zoom_time > 0 ? eng::Time::deltaTime() / f_Camera_zoom_time : 1.0f;
    co_await eng::NextFrame();
  }
  // The last k in the loop is below 1, so the end values are written outright.
  if (cam) cam->orthographicSize = 0.8f;
  if (ct) ct->setPosition(c2);
  tr->setPosition(v_work_pos);
  m_state = e_states::work;
  Show(m_Work_Spite, true);
  b_mayTaken = true;
  b_OnGesture = false;
}

}  // namespace game
