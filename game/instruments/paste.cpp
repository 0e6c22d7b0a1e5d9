/*
 * Puts paste or cream on marks by passing a pooled blob from an instrument to its target. Taken,
 * LateUpdate and ItemFree start the work, a MoverDirector moves the spoon or tube, and Complite
 * takes the instrument from taken to work and then gives control back to the drag controller.
 * After Fill the blob carries on by itself: IFillTooth fades it out while the mark's sprite goes
 * to its new alpha, then hides it, which makes it free again. The job is reported on a return that
 * finds i_Need_Jobs_Counter at 0 or below; otherwise the instrument can be taken again.
 */
#include "game/instruments/paste.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/framework/global.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/instruments/instrument_services.h"
#include "game/instruments/spray.h"
#include "game/motion/path_movers.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {

bool ActiveIn(const eng::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }

// Advances a progress value from 0 to 1: 0.02 s of a 0.5 s move adds 0.04. A duration of 0 or less
// adds 1, which ends the caller's loop after one pass.
float Step(float t, float duration) { return t + (duration > 0 ? eng::Time::deltaTime() / duration : 1.0f); }

// The drag controller's dragging (instruments switch it off for their own moves).
void Dragging(bool value) {
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_itemController) sm->m_itemController->m_enabled = value;
}

eng::Transform* RegistryTransform() {
  Instruments_manager* im = inst::Instruments();
  return im ? im->transform() : nullptr;
}

void ShowMarks(const std::vector<SinColorBlinker*>& marks) {
  for (SinColorBlinker* m : marks)
    if (m && m->gameObject()) m->gameObject()->SetActive(true);
}

void WarnDry(const eng::Component& c) {
  eng::log::Warn((c.gameObject() ? c.gameObject()->Path() : std::string("?")) +
                 ": every blob is in use; this one is skipped");
}

}  // namespace

// A blob is free when its own active flag is off, so one on a hidden parent still counts as in
// use. For a pool of active, null, inactive the result is 2.
int FreeFill(const std::vector<subItem_fill*>& pool) {
  for (size_t i = 0; i < pool.size(); ++i)
    if (pool[i] && pool[i]->gameObject() && !pool[i]->gameObject()->activeSelf()) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- blob

void subItem_fill::Init_AtStart() {
  StopAllRoutines();
  if (m_parent) transform()->SetParent(m_parent, false);
  SetObjActive(false);
}

void subItem_fill::Spawn(eng::Transform* _parent) {
  StopAllRoutines();
  eng::Transform* tr = transform();
  tr->SetParent(_parent, false);
  tr->setLocalPosition({0, 0, 0});
  // An earlier IFillTooth left the colour at alpha 0, so a reused blob would be invisible without
  // this.
  if (m_Render) m_Render->color = eng::Color::White();
  SetObjActive(true);
}

void subItem_fill::Spawn(eng::Transform* _parent, eng::Vec3 _spawnPos, scr_Target_Marker* _market, float _alfa) {
  StopAllRoutines();
  eng::Transform* tr = transform();
  tr->SetParent(_parent, true);
  tr->setPosition(_spawnPos);
  float s = m_Scele_move.Evaluate(0);
  tr->setLocalScale({s, s, s});
  if (m_Render) m_Render->color = eng::Color::White();
  m_marker = _market;
  SetObjActive(true);
  if (ActiveIn(this)) StartRoutine(IMoveToMarker(_alfa), "IMoveToMarker");
}

void subItem_fill::Fill(eng::SpriteRenderer* _subRender, float _alfa) {
  // Takes the blob off the spoon or wound, so that the instrument's way home does not drag it
  // along while it fades.
  if (eng::Transform* reg = RegistryTransform()) transform()->SetParent(reg, true);
  if (!ActiveIn(this)) return;
  StopRoutine("IFillTooth");
  StartRoutine(IFillTooth(_subRender, _alfa), "IFillTooth");
}

eng::Routine subItem_fill::IMoveToMarker(float _alfa) {
  eng::Transform* tr = transform();
  eng::Vec3 from = tr->position();
  eng::Vec3 mp = m_marker ? m_marker->transform()->position() : from;
  // Only x and y come from the mark; the blob keeps its own z through the flight. Without a mark
  // it stays in place and just runs through the scale curve.
  eng::Vec3 to{mp.x, mp.y, from.z};
  float t = 0;
  while (t < 1) {
    float k = eng::mathf::Clamp01(t);
    tr->setPosition(eng::Vec3::Lerp(from, to, k));
    float s = m_Scele_move.Evaluate(k);
    tr->setLocalScale({s, s, s});
    t = Step(t, m_time_move);
    co_await eng::NextFrame();
  }
  tr->setPosition(to);
  float s = m_Scele_move.Evaluate(1);
  tr->setLocalScale({s, s, s});
  Fill(m_marker ? m_marker->m_Render : nullptr, _alfa);
}

// Crossfades blob and sprite with one k. For cream _alfa is 0.5: halfway, a sprite that began
// opaque is at 0.75 and the blob at 0.5. For toothpaste _alfa is 0, so the sprite disappears.
eng::Routine subItem_fill::IFillTooth(eng::SpriteRenderer* _subRender, float _alfa) {
  co_await eng::WaitSeconds(0.25f);
  eng::Color blob0 = eng::Color::White(), blob1{1, 1, 1, 0};
  eng::Color sub0 = _subRender ? _subRender->color : eng::Color::White();
  eng::Color sub1{sub0.r, sub0.g, sub0.b, _alfa};
  float t = 0;
  while (t < 1) {
    float k = eng::mathf::Clamp01(t);
    if (m_Render) m_Render->color = eng::Color::Lerp(blob0, blob1, k);
    if (_subRender) _subRender->color = eng::Color::Lerp(sub0, sub1, k);
    t = Step(t, m_time_fill);
    co_await eng::NextFrame();
  }
  if (m_Render) m_Render->color = blob1;
  if (_subRender) {
    _subRender->color = sub1;
    if (_alfa == 0 && _subRender->gameObject()) _subRender->gameObject()->SetActive(false);
  }
  inst::Placed(transform()->position());
  // Must come last: it stops this blob's routines, this one included, and hides the blob, so
  // FreeFill can hand it out again.
  Init_AtStart();
}

// ---------------------------------------------------------------- toothpaste

eng::Transform* item_toothPaste::Spoon() const { return m_Spoon_mover ? m_Spoon_mover->transform() : nullptr; }

void item_toothPaste::Init() {
  G_Following_Item::Init();
  if (eng::Transform* spoon = Spoon()) {
    m_Spawn_Point = spoon->localPosition();
    spoonParent_ = spoon->parent();
  }
  if (m_Filling) {
    v_Filling_spawn_point = m_Filling->localPosition();
    potParent_ = m_Filling->parent();
  }
}

// Stops both routines before the poses are written, otherwise they would go on moving the parts.
// The counter starts at the number of marks while the area gets a single job: three holes mean
// three fills but one JobDone.
void item_toothPaste::DeActivate() {
  G_Following_Item::DeActivate();
  StopRoutine("IFill");
  StopRoutine("ISpoonHome");
  for (subItem_fill* f : m_Fill_renders)
    if (f) f->Init_AtStart();
  if (eng::Transform* spoon = Spoon()) {
    if (m_Spoon_mover) m_Spoon_mover->Stop();
    spoon->SetParent(spoonParent_ ? spoonParent_ : transform(), false);
    spoon->setLocalPosition(m_Spawn_Point);
    spoon->setLocalRotation(eng::Quat{});
  }
  if (m_Filling) {
    m_Filling->SetParent(potParent_ ? potParent_ : transform(), false);
    m_Filling->setLocalPosition(v_Filling_spawn_point);
  }
  i_current_fill = -1;
  e_spoon_state = EState::none;
  m_desc_parent = transform()->parent();
  MarksLook(m_Help_Blinker, m_Mark_Sprite);
  ShowMarks(m_Help_Blinker);
  i_Need_Jobs_Counter = static_cast<int>(m_Help_Blinker.size());
  inst::SetJob(Global::job_ToothPaste, 1);
}

void item_toothPaste::Activate() {
  G_Following_Item::Activate();
  m_Resp_Point = transform()->position();
  // The pot stays on the tray while the toothpaste is carried.
  if (m_Filling)
    if (eng::Transform* reg = RegistryTransform()) m_Filling->SetParent(reg, true);
}

void item_toothPaste::Taken() {
  Dragging(false);
  EnableCollider(false);
  b_mayTaken = false;
  G_Following_Item::Taken();
  HelpBlinkerSet(true, false);
  e_spoon_state = EState::taken;
  e_last_type = CGesture::none;
  lifted_ = false;
  if (!m_Spoon_mover) {
    Complite();
    return;
  }
  // A spoon still loaded from a missed drop skips the pot. Its state is set to work, so the next
  // Complite does not load a second blob.
  if (i_current_fill == -1) {
    m_Spoon_mover->Play(Vec2i{0, 1});
  } else {
    e_spoon_state = EState::work;
    m_Spoon_mover->Play(Vec2i{4, 4});
  }
}

void item_toothPaste::OnGestureRaw(CGesture& gesture) {
  e_last_type = gesture.type;
  if (gesture.phase >= 3) lifted_ = true;
}

// Has two stages: in taken it loads the spoon and starts legs 2 to 3, in work it switches dragging
// on again. If a gesture or a lift was recorded since Taken, the second stage also drops the
// instrument. A dry pool passes through both with i_current_fill left at -1.
void item_toothPaste::Complite() {
  if (e_spoon_state == EState::taken) {
    if (i_current_fill == -1) {
      int free = FreeFill(m_Fill_renders);
      if (free >= 0) {
        m_Fill_renders[static_cast<size_t>(free)]->Spawn(m_Spoon_fill_point ? m_Spoon_fill_point : Spoon());
        i_current_fill = free;
      } else if (!m_Fill_renders.empty()) {
        WarnDry(*this);
      }
    }
    e_spoon_state = EState::work;
    if (m_Spoon_mover) {
      m_Spoon_mover->Play(Vec2i{2, 3});
      return;
    }
  }
  if (e_spoon_state == EState::work) {
    if (e_last_type != CGesture::none || lifted_) {
      Dragging(true);
      inst::DropHeld();
    } else {
      Dragging(true);
    }
  }
}

// Decides by the loaded end of the spoon, and uses m_target only after Verify has succeeded. On a
// miss the blob index stays set, so the next Taken finds the spoon loaded.
void item_toothPaste::ItemFree() {
  HelpBlinkerSet(false, false);
  eng::Vec3 p = m_Spoon_fill_point ? m_Spoon_fill_point->position() : transform()->position();
  // A spoon with no paste on it fills nothing.
  if (i_current_fill >= 0 && e_spoon_state == EState::work && Verify(p) && ActiveIn(this)) {
    StopRoutine("IFill");
    StartRoutine(IFill(m_target), "IFill");
    return;
  }
  G_Following_Item::ItemFree();
}

eng::Routine item_toothPaste::IFill(scr_Target_Marker* hole) {
  eng::Transform* tr = transform();
  eng::Vec3 from = tr->position();
  eng::Vec3 sp = m_Spoon_fill_point ? m_Spoon_fill_point->position() : from;
  eng::Vec3 hp = hole->transform()->position();
  // Shifts the whole instrument by the distance from spoon tip to hole. With the instrument at (2,
  // 1), the tip at (2.5, 0.5) and the hole at (3, 0), it goes to (2.5, 0.5) and the tip lands on
  // the hole.
  eng::Vec3 to{from.x + (hp.x - sp.x), from.y + (hp.y - sp.y), from.z};
  // The hole is taken at once: it cannot be filled twice while the paste fades in.
  hole->gameObject()->setTag("Untagged");
  float t = 0;
  while (t < 1) {
    tr->setPosition(eng::Vec3::Lerp(from, to, eng::mathf::Clamp01(t)));
    t = Step(t, 0.1f);
    co_await eng::NextFrame();
  }
  tr->setPosition(to);
  inst::Play(a_Work_Sound);
  if (i_current_fill >= 0 && i_current_fill < static_cast<int>(m_Fill_renders.size()))
    if (subItem_fill* blob = m_Fill_renders[static_cast<size_t>(i_current_fill)]) blob->Fill(hole->m_Render, 0);
  --i_Need_Jobs_Counter;
  co_await eng::WaitSeconds(0.25f);
  // Cleared after Fill has used the index and before the return, so the next Taken dips into the
  // pot again.
  i_current_fill = -1;
  G_Following_Item::ItemFree();
}

void item_toothPaste::On_Resp() {
  G_Following_Item::On_Resp();
  e_spoon_state = EState::resp;
  if (m_Spoon_mover) m_Spoon_mover->Stop();
  StopRoutine("ISpoonHome");
  if (ActiveIn(this)) StartRoutine(ISpoonHome(), "ISpoonHome");
}

eng::Routine item_toothPaste::ISpoonHome() {
  if (eng::Transform* spoon = Spoon()) {
    eng::Vec3 from = spoon->localPosition();
    from.z = m_Spawn_Point.z;
    eng::Quat r = spoon->localRotation();
    float t = 0;
    while (t < 1) {
      float k = eng::mathf::Clamp01(t);
      spoon->setLocalPosition(eng::Vec3::Lerp(from, m_Spawn_Point, k));
      spoon->setLocalRotation(eng::Quat::Lerp(r, eng::Quat{}, k));
      t = Step(t, 0.1f);
      co_await eng::NextFrame();
    }
    spoon->setLocalPosition(m_Spawn_Point);
    spoon->setLocalRotation(eng::Quat{});
  }
  // Both branches switch dragging on. With the last hole filled, pot and instrument go back under
  // their parents before the job is reported.
  if (i_Need_Jobs_Counter <= 0) {
    if (m_Filling) m_Filling->SetParent(potParent_ ? potParent_ : transform(), true);
    transform()->SetParent(m_desc_parent, true);
    // The drag controller works again for the next instrument.
    Dragging(true);
    inst::JobDone(Global::job_ToothPaste);
  } else {
    G_Following_Item::Activate();
    Dragging(true);
  }
}

// ---------------------------------------------------------------- wound cream

bool item_Cream_for_Wounds::Creamed(const scr_Target_Marker* m) const {
  return std::find(m_markers_complited.begin(), m_markers_complited.end(), m) != m_markers_complited.end();
}

void item_Cream_for_Wounds::DeActivate() {
  EnableCollider(false);
  b_mayTaken = false;
  for (subItem_fill* f : m_Fill_renders)
    if (f) f->Init_AtStart();
  if (m_Tubik_mover) m_Tubik_mover->Stop();
  i_current_fill = -1;
  e_tubik_state = EState::none;
  m_desc_parent = transform()->parent();
  m_markers_complited.clear();
  wound_ = nullptr;
  ShowMarks(m_Help_Blinker);
  i_Need_Jobs_Counter = static_cast<int>(m_Help_Blinker.size());
  inst::SetJob(Global::job_CreamWounds, 1);
}

void item_Cream_for_Wounds::Activate() {
  G_Following_Item::Activate();
  m_Resp_Point = transform()->position();
  m_enabled = false;
}

void item_Cream_for_Wounds::Taken() {
  EnableCollider(false);
  b_mayTaken = false;
  G_Following_Item::Taken();
  e_tubik_state = EState::taken;
  m_enabled = true;
  HelpBlinkerSet(true, false);
}

// The tube works while it is still held, without a release. Wounds already creamed are passed over
// on the way to the next.
void item_Cream_for_Wounds::LateUpdate() {
  if (!m_enabled) return;
  eng::Vec3 p = m_Tubik_fill_point ? m_Tubik_fill_point->position() : transform()->position();
  if (Verify(p) && !Creamed(m_target)) Work(true);
}

void item_Cream_for_Wounds::Work(bool value) {
  if (value) {
    m_enabled = false;
    // Has to run before the wound enters m_markers_complited, because HelpBlinkerSet passes over
    // creamed marks and this one would go on blinking.
    HelpBlinkerSet(false, false);
    // Complite and Work(false) must refer to the wound chosen here, whatever m_target holds by
    // then.
    wound_ = m_target;
    m_markers_complited.push_back(wound_);
    Dragging(false);
    if (m_Tubik_Target_point) {
      eng::Vec3 mp = wound_->transform()->position();
      eng::Vec3 own = m_Tubik_Target_point->position();
      // The tube aims 0.15 above the wound and keeps its own depth: a wound at (1, -0.5) gives (1,
      // -0.35).
      m_Tubik_Target_point->setPosition({mp.x, mp.y + 0.15f, own.z});
    }
    if (m_Tubik_mover) m_Tubik_mover->Spawn(Vec2i{0, 0});
    else Complite();
    return;
  }
  // A wound that got no blob is not counted.
  if (wound_) --i_Need_Jobs_Counter;
  wound_ = nullptr;
  Dragging(true);
  i_current_fill = -1;
  inst::DropHeld();
}

// In taken it squeezes out the blob and starts leg 1; in work it closes the turn through
// Work(false). Without a mover both happen in one call.
void item_Cream_for_Wounds::Complite() {
  if (e_tubik_state == EState::taken) {
    int free = FreeFill(m_Fill_renders);
    if (free >= 0 && wound_) {
      eng::Vec3 nozzle = m_Tubik_fill_point ? m_Tubik_fill_point->position() : transform()->position();
      m_Fill_renders[static_cast<size_t>(free)]->Spawn(wound_->transform(), nozzle, wound_, 0.5f);
      i_current_fill = free;
    } else {
      // No blob: this wound is not creamed yet and can be creamed again.
      if (!m_Fill_renders.empty()) WarnDry(*this);
      m_markers_complited.erase(std::remove(m_markers_complited.begin(), m_markers_complited.end(), wound_),
                                m_markers_complited.end());
      wound_ = nullptr;
      i_current_fill = -1;
    }
    inst::Play(a_Work_Sound);
    e_tubik_state = EState::work;
    if (m_Tubik_mover) {
      m_Tubik_mover->Play(Vec2i{1, 1});
      return;
    }
  }
  if (e_tubik_state == EState::work) Work(false);
}

void item_Cream_for_Wounds::ItemFree() {
  m_enabled = false;
  // State none makes a late Complite do nothing.
  e_tubik_state = EState::none;
  G_Following_Item::ItemFree();
  HelpBlinkerSet(false, false);
}

// The count goes down only for wounds that received a blob, so after a dry pool the tube is made
// ready for another carry.
void item_Cream_for_Wounds::On_Resp() {
  G_Following_Item::On_Resp();
  e_tubik_state = EState::resp;
  if (i_Need_Jobs_Counter <= 0) {
    transform()->SetParent(m_desc_parent, true);
    inst::JobDone(Global::job_CreamWounds);
  } else {
    G_Following_Item::Activate();
  }
}

// Markers and blinkers are different types, so a creamed wound is recognised by the sprite
// renderer both share; an unset renderer never matches. With three wounds and one creamed, the
// next Taken starts two blinkers.
void item_Cream_for_Wounds::HelpBlinkerSet(bool value, bool _enable_disable) {
  if (!ActiveIn(this) || m_Help_Blinker.empty()) return;
  for (SinColorBlinker* mark : m_Help_Blinker) {
    if (!mark || !mark->gameObject() || !mark->gameObject()->CompareTag("Target")) continue;
    bool creamed = false;
    for (const scr_Target_Marker* m : m_markers_complited)
      creamed = creamed || (m && m->m_Render && m->m_Render == mark->m_render);
    if (creamed) continue;
    if (value) {
      if (_enable_disable) mark->gameObject()->SetActive(true);
      mark->Play();
    } else {
      mark->Stop();
      if (_enable_disable) mark->gameObject()->SetActive(false);
    }
  }
}

}  // namespace game
