/*
 * Runs the tray that brings a treatment step's instruments on screen, plus the tweezers and the
 * tissues that use its slots as a store. ChildFollowers hangs instruments on slots and prepares
 * them, On_Screen fixes their rest places and activates them, and Off_Screen parks those still on
 * the tray. While held, the tweezers and tissues test their working point each late update and
 * pass the answer to Work, which reacts when it changes. Pulled splinters and used tissues then go
 * to entries of the tray's m_SpawnPoints. Both instruments keep their own count of jobs left,
 * which must agree with what they report through inst::SetJob and inst::JobDone.
 */
#include "game/instruments/desk.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "game/framework/global.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/instruments/instrument_services.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {

bool ActiveIn(const eng::Component* c) { return c->gameObject() && c->gameObject()->activeInHierarchy(); }

// Moves a 0-to-1 progress on by one frame: with a duration of 0.25 s, a 0.05 s frame adds 0.2. A
// duration of zero or less adds a full 1, so the motion ends in one step. The result may pass 1,
// so callers clamp it or set the end themselves.
float Advance(float t, float duration) { return t + (duration > 0 ? eng::Time::deltaTime() / duration : 1.0f); }

// Gives null when there is no manager or the instrument is not an item_Desk, so callers test the
// result.
item_Desk* FindDesk() {
  Instruments_manager* im = inst::Instruments();
  return im ? dynamic_cast<item_Desk*>(im->GetInstrument(EInstrument::_Desk)) : nullptr;
}

// The first-time hint flag of the instruments a tray carries.
bool* DeskHintFlag(EInstrument kind) {
  switch (kind) {
    case EInstrument::_bint: return &Global::help_bint;
    case EInstrument::_mixture: return &Global::help_spray_mixture;
    case EInstrument::_pincet: return &Global::help_pincet;
    case EInstrument::_earDrops: return &Global::help_earDrops;
    case EInstrument::_handkerchief: return &Global::help_Handkerchief;
    default: return nullptr;
  }
}

// Plays or stops the marks by method name, passing over null or hidden marks and those without
// that method.
void Blink(const std::vector<SinColorBlinker*>& marks, bool on) {
  for (GameObj_Base* m : marks)
    if (m && m->gameObject() && m->gameObject()->activeInHierarchy() && m->HasMethod(on ? "Play" : "Stop"))
      m->Call(on ? "Play" : "Stop");
}

}  // namespace

// ---------------------------------------------------------------- tray

void item_Desk::Init() {
  G_Following_Item::Init();
  // The authored offset is read only once, because m_Offset.x is overwritten below and a second
  // reading would apply the correction twice.
  if (!offset_taken_) {
    f_wide_offset_x_ = m_Offset.x;
    offset_taken_ = true;
  }
  const float x = RestOffsetX();
  if (x != m_Offset.x) {
    // Nearly square screens: the tray rests further in from the right edge.
    float right = m_Resp_Point.x - m_Offset.x;
    // Replaced only after the right edge was worked out above, since that sum needs the offset
    // m_Resp_Point was made with.
    m_Offset.x = x;
    float left = 0;
    if (Scene_Manager* sm = Scene_Manager::insta; sm && sm->m_AnchorLeft) left = sm->m_AnchorLeft->position().x;
    InitPoints(right, left);
  }
}

// Starts from the authored offset each time, so repeated calls don't add up. A 1024 by 768 screen
// has a ratio of 1.33, below 1.4, and gets the correction; 1920 by 1080 gives 1.78 and keeps the
// authored offset. A height of zero counts as wide.
float item_Desk::RestOffsetX() const {
  float h = static_cast<float>(eng::Screen::height());
  bool square = b_Quadrat_Correction && h > 0 && static_cast<float>(eng::Screen::width()) / h < 1.4f;
  return square ? f_wide_offset_x_ - f_Quadrat_Correction : f_wide_offset_x_;
}

void item_Desk::Relayout(float oldRight, float newRight) {
  // Kept before the offset changes, because the old rest place is the old edge plus the old
  // offset. m_Offset.y does not depend on the screen shape and serves for both edges.
  const float oldX = m_Offset.x;
  m_Offset.x = RestOffsetX();
  const float moved = ShiftToEdge(oldRight + oldX, newRight + m_Offset.x, oldRight + m_Offset.y, newRight + m_Offset.y);
  if (moved == 0) return;
  // The carried instruments moved with their slots: their rest places follow.
  for (G_Following_Item* item : m_SubItems)
    if (item) item->m_Resp_Point.x += moved;
}

void item_Desk::ChildFollowers(const CInstrumentAnimal& _instrumentA) {
  e_sub_instrument = _instrumentA._instrument;
  // With no slots listed only the kind is recorded; the instruments already in m_SubItems stay.
  if (_instrumentA._points.empty()) return;
  m_SubItems.clear();
  m_SubItems.reserve(_instrumentA._points.size());
  Instruments_manager* im = inst::Instruments();
  for (int slot : _instrumentA._points) {
    if (slot < 0 || slot >= static_cast<int>(m_SpawnPoints.size()) || !m_SpawnPoints[slot]) {
      eng::log::Warn("tray '" + gameObject()->name() + "': no slot " + std::to_string(slot) + " for " +
                     std::string(Name(_instrumentA._instrument)) + "; the instrument is left out");
      continue;
    }
    auto* item = im ? dynamic_cast<G_Following_Item*>(im->GetInstrumentInactive(_instrumentA._instrument)) : nullptr;
    if (!item) {
      eng::log::Warn("tray '" + gameObject()->name() + "': no free " + std::string(Name(_instrumentA._instrument)) +
                     " for slot " + std::to_string(slot) + "; the instrument is left out");
      continue;
    }
    // The parent is set before DeActivate below, because the tweezers and the tissues record their
    // parent there and return to it when their work is done.
    item->transform()->SetParent(m_SpawnPoints[slot], false);
    item->transform()->setLocalPosition({0, 0, 0});
    // The marks must also be in place before DeActivate, where the tweezers and tissues count
    // their jobs from them. An empty list leaves the instrument's own marks.
    if (!_instrumentA._helps_1.empty()) item->m_Help_Blinker = _instrumentA._helps_1;
    item->DeActivate();
    item->gameObject()->SetActive(true);
    m_SubItems.push_back(item);
  }
  // Counts the instruments really placed: four slots asked for with one skipped gives 3, so the
  // step does not wait for an instrument that is not there.
  i_Need_Jobs_Counter = static_cast<int>(m_SubItems.size());
  if (e_sub_instrument == EInstrument::_bint) inst::SetJob(Global::job_Bints, static_cast<int>(m_SubItems.size()));
}

void item_Desk::Item_Move_On_Screen() {
  G_Following_Item::Item_Move_On_Screen();
  inst::Play(a_Desk_On);
}

void item_Desk::Item_Move_Off_Screen() {
  if (!ActiveIn(this)) return;
  G_Following_Item::Item_Move_Off_Screen();
  inst::Play(a_Desk_Away);
}

void item_Desk::On_Screen() {
  G_Following_Item::On_Screen();
  for (G_Following_Item* item : m_SubItems) {
    // The instruments came in as children of the slots, so where they stand now becomes the place
    // they return to.
    item->m_Resp_Point = item->transform()->position();
    item->Activate();
  }
  bool* flag = DeskHintFlag(e_sub_instrument);
  // The flag is cleared as the hint starts, so later trays with the same kind show none unless it
  // is set again. An empty tray leaves the flag for the next one.
  if (flag && *flag && !m_SubItems.empty()) {
    *flag = false;
    StopRoutine("IDeskHint");
    StartRoutine(IDeskHint(), "IDeskHint");
  }
}

eng::Routine item_Desk::IDeskHint() {
  co_await eng::WaitSeconds(0.25f);
  // Tested again because the tray may have been emptied during the wait, and front() needs an
  // element.
  if (m_SubItems.empty()) co_return;
  G_Following_Item* first = m_SubItems.front();
  eng::Transform* to = nullptr;
  if (!first->m_Help_Blinker.empty() && first->m_Help_Blinker.front()) to = first->m_Help_Blinker.front()->transform();
  inst::StartHint(m_Help_Fingers.empty() ? *first : *this, 0, first->transform(), to);
}

// An instrument counts as on the tray only when its parent is the tray itself or one of its slots.
// One that was moved to another parent is left as it is.
void item_Desk::ParkCarriedOnTray() {
  for (G_Following_Item* item : m_SubItems) {
    if (!item || !item->transform()) continue;
    eng::Transform* p = item->transform()->parent();
    bool onTray = p == transform();
    for (eng::Transform* slot : m_SpawnPoints) onTray = onTray || (slot && p == slot);
    if (onTray) item->Init_AtStart();
  }
}

void item_Desk::Init_AtStart() {
  // Parking comes first, since it walks the list that is cleared next.
  ParkCarriedOnTray();
  m_SubItems.clear();
  G_Following_Item::Init_AtStart();
}

void item_Desk::Off_Screen() {
  G_Following_Item::Off_Screen();
  ParkCarriedOnTray();
  // These props were handed over by the tweezers, one for each pulled splinter that names one.
  // They are completed once the tray is away, and the list is then emptied so that none is
  // completed twice.
  for (GameObj_Base* prop : m_List_Points_sub_items)
    if (prop) prop->Complite();
  m_List_Points_sub_items.clear();
}

// ---------------------------------------------------------------- tweezers

item_Desk* item_Pincet::Desk() {
  if (!m_Desk) m_Desk = FindDesk();
  return m_Desk;
}

void item_Pincet::Init() {
  G_Following_Item::Init();
  m_Desk = FindDesk();
}

void item_Pincet::Jaw(float angle) {
  if (m_Second_Part) m_Second_Part->setLocalEulerAngles({0, 0, angle});
}

void item_Pincet::DeActivate() {
  G_Following_Item::DeActivate();
  b_verify = false;
  m_desc_parent = transform()->parent();
  StopJaw();
  Jaw(v_Second_Part_Angles.x);
  mas_Desk_Trash_Points.clear();
  if (item_Desk* desk = Desk()) {
    int n = static_cast<int>(desk->m_SpawnPoints.size());
    // Lists the last six slots as free, from the end: ten spawn points give 9 down to 4. With
    // fewer than six, all of them are used.
    for (int i = n - 1; i >= 0 && i >= n - item_Desk::kTraySlots; --i) mas_Desk_Trash_Points.push_back(i);
    desk->m_List_Points_sub_items.clear();
  }
  i_Need_Jobs_Counter = static_cast<int>(m_Help_Blinker.size());
  inst::SetJob(Global::job_Pincet, i_Need_Jobs_Counter);
}

void item_Pincet::Taken() {
  G_Following_Item::Taken();
  EnableCollider(false);
  b_mayTaken = false;
  m_enabled = true;
  b_verify = false;
  StopJaw();
  Jaw(v_Second_Part_Angles.x);
  Blink(m_Help_Blinker, true);
}

void item_Pincet::LateUpdate() {
  // Stepped before the m_enabled test, so a jaw that is still closing finishes after the tweezers
  // are let go.
  StepJaw();
  if (!m_enabled) return;
  Work(Verify(m_MiddlePoint ? m_MiddlePoint->position() : transform()->position()));
}

void item_Pincet::MoveJaw(bool open) {
  if (!ActiveIn(this)) return;
  jaw_from_ = open ? v_Second_Part_Angles.x : v_Second_Part_Angles.y;
  jaw_to_ = open ? v_Second_Part_Angles.y : v_Second_Part_Angles.x;
  Jaw(jaw_from_);
  jaw_t_ = Advance(0, f_Time_rotate);
}

void item_Pincet::StepJaw() {
  if (jaw_t_ >= 1) {
    if (jaw_t_ < 2) Jaw(jaw_to_);  // the end exactly, once
    jaw_t_ = 2;
    return;
  }
  // Halfway from 0 to 20 degrees, at t = 0.5, the jaw stands at 10.
  Jaw(eng::mathf::Lerp(jaw_from_, jaw_to_, jaw_t_));
  jaw_t_ = Advance(jaw_t_, f_Time_rotate);
}

// Acts only on a change: coming onto a splinter stops the blinking and opens the jaw, leaving it
// does the reverse. Staying on or off does nothing, so the motion is not restarted each frame.
void item_Pincet::Work(bool value) {
  if (value && !b_verify) {
    Blink(m_Help_Blinker, false);
    MoveJaw(true);
  } else if (!value && b_verify) {
    Blink(m_Help_Blinker, true);
    MoveJaw(false);
  }
  b_verify = value;
}

void item_Pincet::ItemFree() {
  m_enabled = false;
  // The place is tested again at the moment of release. On a hit ITake does the whole trip in
  // place of the base ItemFree, and it gets the target as an argument, so a later change of
  // m_target does not touch it.
  if (Verify(m_MiddlePoint ? m_MiddlePoint->position() : transform()->position()) && ActiveIn(this)) {
    StopMoves();
    StopRoutine("ITake");
    StartRoutine(ITake(m_target), "ITake");
    return;
  }
  G_Following_Item::ItemFree();
}

eng::Routine item_Pincet::ITake(scr_Target_Marker* target) {
  eng::Transform* tr = transform();
  eng::Transform* tt = target->transform();
  // 1. Onto the splinter.
  eng::Vec3 from = tr->position();
  eng::Vec3 to{tt->position().x, tt->position().y, from.z};
  float t = 0;
  while (t < 1) {
    tr->setPosition(eng::Vec3::Lerp(from, to, eng::mathf::Clamp01(t)));
    t = Advance(t, 0.1f);
    co_await eng::NextFrame();
  }
  tr->setPosition(to);
  inst::Play(target->a_Sound);
  // 2. The jaw closes on it; it is held between the jaws.
  StopJaw();
  for (t = 0; t < 1; t = Advance(t, f_Time_rotate)) {
    Jaw(eng::mathf::Lerp(v_Second_Part_Angles.y, v_Second_Part_Angles.x, t));
    co_await eng::NextFrame();
  }
  Jaw(v_Second_Part_Angles.x);
  eng::Transform* mid = m_MiddlePoint ? m_MiddlePoint : tr;
  eng::Vec3 tp = tt->position();
  // The splinter takes the depth of the jaws before it is attached, then keeps its world place and
  // travels with them.
  tt->setPosition({tp.x, tp.y, mid->position().z});
  tt->SetParent(mid, true);
  // 3. To a random free tray slot.
  item_Desk* desk = Desk();
  eng::Transform* slot = nullptr;
  if (desk && !mas_Desk_Trash_Points.empty()) {
    int i = inst::PickIndex(mas_Desk_Trash_Points.size());
    int index = mas_Desk_Trash_Points[i];
    // The slot is used up, so the next splinter can't be laid on top of this one; DeActivate fills
    // the list again.
    mas_Desk_Trash_Points.erase(mas_Desk_Trash_Points.begin() + i);
    if (index >= 0 && index < static_cast<int>(desk->m_SpawnPoints.size())) slot = desk->m_SpawnPoints[index];
  }
  if (slot) {
    from = tr->position();
    to = {slot->position().x, slot->position().y, from.z};
    for (t = 0; t < 1; t = Advance(t, f_follow_ToResp_speed)) {
      tr->setPosition(eng::Vec3::Lerp(from, to, eng::mathf::Clamp01(t)));
      co_await eng::NextFrame();
    }
    tr->setPosition(to);
    // 4. Left on the tray.
    tt->SetParent(slot, true);
    eng::Vec3 lp = tt->localPosition();
    tt->setLocalPosition({lp.x, lp.y, 0});
  } else {
    // No free slot (more splinters than the tray holds): the splinter is dropped
    // out of sight instead.
    eng::log::Warn("tweezers: no free tray slot; the splinter is put away");
    tt->gameObject()->SetActive(false);
  }
  // Remembered here and completed by item_Desk::Off_Screen, when the tray has left.
  if (desk && target->m_obj_for_reinit) desk->m_List_Points_sub_items.push_back(target->m_obj_for_reinit);
  inst::Placed(tr->position());
  // 5. Back to rest.
  from = tr->position();
  to = m_Resp_Point;
  for (t = 0; t < 1; t = Advance(t, f_follow_ToResp_speed)) {
    tr->setPosition(eng::Vec3::Lerp(from, to, eng::mathf::Clamp01(t)));
    co_await eng::NextFrame();
  }
  tr->setPosition(m_Resp_Point);
  inst::Play(a_ReturnToResp);
  inst::Retag(target->gameObject(), "Untagged", "Default");
  if (m_desc_parent) tr->SetParent(m_desc_parent, true);
  --i_Need_Jobs_Counter;
  inst::JobDone(Global::job_Pincet);
  // After the last splinter the collider stays off and the tweezers can't be taken again. With two
  // marks the count goes 2, 1, 0, and only the first return makes them ready.
  if (i_Need_Jobs_Counter > 0) {
    EnableCollider(true);
    b_mayTaken = true;
  }
}

void item_Pincet::On_Resp() {
  EnableCollider(true);
  b_mayTaken = true;
  inst::Play(a_ReturnToResp);
  inst::ItemOnResp();
}

// ---------------------------------------------------------------- tissues

void subitem_handkerchief::Init_AtStart() {
  if (m_render) m_render->color = color1;
  if (m_mover && !m_mover->m_Points.empty() && m_mover->m_Points.front()._point1)
    transform()->setPosition(m_mover->m_Points.front()._point1->position());
  transform()->setLocalScale({0, 0, 0});
  f_progress = 0;
  if (m_mover) m_mover->StopAllRoutines();
  // Being inactive is also what marks a tissue as unused: item_Handkerchief::Taken picks the first
  // inactive one.
  SetObjActive(false);
}

void subitem_handkerchief::ColorChange(float value) {
  f_progress = eng::mathf::Clamp01(f_progress + value);
  if (m_render) m_render->color = eng::Color::Lerp(color1, color2, f_progress);
}

eng::Transform* item_Handkerchief::Box() const {
  return m_Serviette_Box_Scaler ? m_Serviette_Box_Scaler->transform() : nullptr;
}

subitem_handkerchief* item_Handkerchief::Current() const {
  if (i_current_platok < 0 || i_current_platok >= static_cast<int>(m_Serviette.size())) return nullptr;
  return m_Serviette[i_current_platok];
}

void item_Handkerchief::Init() {
  G_Following_Item::Init();
  if (eng::Transform* box = Box()) v_Handkerchief_Box_spawn_point = box->localPosition();
  m_Desk = FindDesk();
  float right = 2.4f;
  if (Scene_Manager* sm = Scene_Manager::insta; sm && sm->m_AnchorRight && sm->m_AnchorRight->position().x > 0)
    right = sm->m_AnchorRight->position().x;
  for (size_t i = 0; i < m_Serviette.size(); ++i) {
    subitem_handkerchief* s = m_Serviette[i];
    // Leg 3 carries a used tissue to the tray, so a mover with fewer than four legs is left as
    // authored.
    if (!s || !s->m_mover || s->m_mover->m_Points.size() < 4) continue;
    CPoitsForMover& leg = s->m_mover->m_Points[3];
    leg._point1 = s->transform();
    // With i_desk_points_from at 4, the third tissue (index 2) goes to slot 6. Past the last slot
    // the authored end point stays.
    int slot = static_cast<int>(i) + i_desk_points_from;
    if (m_Desk && slot < static_cast<int>(m_Desk->m_SpawnPoints.size())) leg._point2 = m_Desk->m_SpawnPoints[slot];
    // An edge at 2.4 leaves the time as it is; one at 3.0 multiplies it by 0.8.
    leg._moveTime *= 2.4f / right;
  }
}

void item_Handkerchief::DeActivate() {
  G_Following_Item::DeActivate();
  for (subitem_handkerchief* s : m_Serviette) {
    if (!s) continue;
    // Brings back tissues and a box that a former use left under the instruments manager.
    s->transform()->SetParent(transform(), true);
    s->Init_AtStart();
  }
  m_desc_parent = transform()->parent();
  if (eng::Transform* box = Box()) {
    box->SetParent(transform(), false);
    box->setLocalPosition(v_Handkerchief_Box_spawn_point);
  }
  i_current_platok = -1;
  e_platok_state = EState::none;
  b_job_complited = false;
  b_verify = false;
  f_job_current = 0;
  i_Need_Jobs_Counter = static_cast<int>(m_Help_Blinker.size());
  // The whole cleaning is reported as one job, however many spots there are; i_Need_Jobs_Counter
  // follows the spots privately.
  inst::SetJob(Global::job_Handkerchief, 1);
}

void item_Handkerchief::Activate() {
  G_Following_Item::Activate();
  m_Resp_Point = transform()->position();
  if (eng::Transform* box = Box()) {
    // The box stays on the tray while the handkerchief is carried.
    if (Instruments_manager* im = inst::Instruments()) box->SetParent(im->transform(), true);
    if (m_Serviette_Box_Scaler->gameObject()->activeInHierarchy()) m_Serviette_Box_Scaler->StartScale();
  }
}

void item_Handkerchief::Taken() {
  EnableCollider(false);
  b_mayTaken = false;
  G_Following_Item::Taken();
  // A tissue put back unfinished is taken again with its progress kept. In state none a fresh one
  // is looked for, and if none is left Current() stays null and LateUpdate does nothing.
  if (e_platok_state == EState::resp) {
    if (subitem_handkerchief* s = Current(); s && s->m_mover) s->m_mover->Play(Vec2i{2, 2});
  } else if (e_platok_state == EState::none) {
    if (m_Serviette_Box_Scaler) m_Serviette_Box_Scaler->Stop();
    i_current_platok = -1;
    for (size_t i = 0; i < m_Serviette.size(); ++i)
      if (m_Serviette[i] && !m_Serviette[i]->gameObject()->activeSelf()) {
        i_current_platok = static_cast<int>(i);
        break;
      }
    if (subitem_handkerchief* s = Current()) {
      s->f_progress = 0;
      s->SetObjActive(true);
      s->transform()->setLocalScale({1, 1, 1});
      if (s->m_mover) s->m_mover->Spawn(Vec2i{0, 0});
    }
  }
  m_enabled = true;
}

void item_Handkerchief::Complite() {
  if (i_Need_Jobs_Counter == 2 && e_platok_state == EState::none) e_platok_state = EState::taken;
  else if (e_platok_state == EState::complite) e_platok_state = EState::none;
}

void item_Handkerchief::LateUpdate() {
  if (!m_enabled) return;
  subitem_handkerchief* s = Current();
  if (!s) return;
  Work(Verify(s->m_Verify_point ? s->m_Verify_point->position() : s->transform()->position()));
}

void item_Handkerchief::Work(bool value) {
  if (value && !b_verify) WorkSetup(true);
  if (value) WorkChange(eng::Time::deltaTime() * f_job_Speed);
  if (!value && b_verify) WorkSetup(false);
  b_verify = value;
}

void item_Handkerchief::WorkSetup(bool value) {
  subitem_handkerchief* s = Current();
  if (s && s->m_Shaker) {
    if (value) s->m_Shaker->Play();
    else s->m_Shaker->Stop();
  }
  if (value) inst::Loop3(a_Work_Sound);
  else inst::StopLoop3();
}

// Looks at each spot's own active flag, so a spot under a hidden parent still counts as shown.
bool item_Handkerchief::AnySpotShown() const {
  for (GameObj_Base* m : m_Help_Blinker)
    if (m && m->gameObject() && m->gameObject()->activeSelf()) return true;
  return false;
}

void item_Handkerchief::WorkChange(float x) {
  if (b_job_complited) return;
  subitem_handkerchief* s = Current();
  if (!s || !m_target) return;
  // At the default speed a spot fades from alpha 1 to 0.2 in 1.6 s, while the tissue gains 0.8 /
  // 0.82, about 0.98. One spot thus nearly fills a tissue, and a second spot soon finishes it.
  s->ColorChange(x / _koef);
  if (eng::SpriteRenderer* spot = m_target->m_Render) {
    eng::Color c = spot->color;
    c.a = eng::mathf::Clamp01(c.a - x);
    spot->color = c;
    if (c.a <= _minimumColor) {
      inst::Placed(m_target->transform()->position());
      m_target->gameObject()->SetActive(false);
      // With no spots left the tissue counts as full, or it would stay in the hand with nothing to
      // wipe.
      if (!AnySpotShown()) s->f_progress = 1;
    }
  }
  if (s->f_progress >= 1) {
    b_mayTaken = false;
    // Set before the tissue is dropped, because ItemFree and On_Resp choose their path by it.
    b_job_complited = true;
    e_platok_state = EState::complite;
    WorkSetup(false);
    inst::DropHeld();
  }
}

void item_Handkerchief::ItemFree() {
  m_enabled = false;
  b_verify = false;
  EnableCollider(false);
  inst::StopLoop3();
  subitem_handkerchief* s = Current();
  if (s && s->m_Shaker) s->m_Shaker->Stop();
  if (b_job_complited) {
    --i_Need_Jobs_Counter;
    if (s) {
      // Detached from the handkerchief, so the used tissue can go to its tray slot by leg 3 while
      // the handkerchief returns to rest. An unfinished one goes back by leg 1 instead.
      if (Instruments_manager* im = inst::Instruments()) s->transform()->SetParent(im->transform(), true);
      if (s->m_mover) s->m_mover->Play(Vec2i{3, 3});
    }
  } else if (s && s->m_mover) {
    s->m_mover->Play(Vec2i{1, 1});
  }
  b_mayTaken = false;
  G_Following_Item::ItemFree();
}

void item_Handkerchief::On_Resp() {
  inst::Play(a_ReturnToResp);
  if (b_job_complited) {
    if (i_Need_Jobs_Counter <= 0 || !AnySpotShown()) {
      // The box and tissues are gathered under the handkerchief before it returns to its recorded
      // parent, so that they leave together with the tray.
      if (eng::Transform* box = Box()) box->SetParent(transform(), true);
      for (subitem_handkerchief* t : m_Serviette)
        if (t) t->transform()->SetParent(transform(), true);
      if (m_desc_parent) transform()->SetParent(m_desc_parent, true);
      inst::JobDone(Global::job_Handkerchief);
    } else {
      b_job_complited = false;
      EnableCollider(true);
      b_mayTaken = true;
      // State none makes the next Taken pick a fresh tissue for the remaining spots.
      e_platok_state = EState::none;
      if (m_Serviette_Box_Scaler) m_Serviette_Box_Scaler->Play();
    }
    return;
  }
  e_platok_state = EState::resp;
  EnableCollider(true);
  b_mayTaken = true;
}

}  // namespace game
