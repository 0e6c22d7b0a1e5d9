/*
 * Runs the instruments that treat a mark for as long as they are held over it. While m_enabled is
 * set, LateUpdate tests the working point and passes the answer to Work, which calls
 * WorkSetup(true) on reaching a mark, WorkChange with the frame time while there, and
 * WorkSetup(false) on leaving; b_verify remembers the previous answer. Finished work calls
 * inst::DropHeld, and On_Resp then reports the job or makes the instrument usable again. Progress
 * lives in timers, counters and the marks' own alpha, and a release does not reset it, so an
 * interrupted treatment goes on where it stopped.
 */
#include "game/instruments/spray.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/framework/global.h"
#include "game/hospital/animal_base.h"
#include "game/instruments/instrument_services.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {

bool ActiveIn(const eng::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }

// The sprites a mark shows: its list, or its one sprite when the list is empty (a
// view, so the per-frame work allocates nothing).
struct Sprites {
  eng::SpriteRenderer* const* first = nullptr;
  size_t count = 0;
  eng::SpriteRenderer* const* begin() const { return first; }
  eng::SpriteRenderer* const* end() const { return first + count; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  eng::SpriteRenderer* front() const { return *first; }
  eng::SpriteRenderer* operator[](size_t i) const { return first[i]; }
};

// The view points into the marker itself, so it must not outlive the marker or a change of its
// list. A null marker, or one with no sprites, gives an empty view.
Sprites SpritesOf(const scr_Target_Marker* m) {
  if (!m) return {};
  if (!m->m_Renders.empty()) return {m->m_Renders.data(), m->m_Renders.size()};
  if (m->m_Render) return {&m->m_Render, 1};
  return {};
}

// A missing sprite reads as fully transparent, so fading code takes it as done.
float AlphaOf(const eng::SpriteRenderer* r) { return r ? r->color.a : 0.0f; }

void SetAlpha(eng::SpriteRenderer* r, float a) {
  if (r) r->color.a = a;
}

eng::Vec3 PositionOf(const eng::Component* c) { return c ? c->transform()->position() : eng::Vec3{}; }

void SetZ(eng::Transform* t, float angle) {
  if (!t) return;
  eng::Vec3 e = t->localEulerAngles();
  t->setLocalEulerAngles({e.x, e.y, angle});
}

float ZOf(const eng::Transform* t) {
  if (!t) return 0;
  float z = t->localEulerAngles().z;
  // Maps angles above 180 to negative ones, so turns take the short way. 350 becomes -10, and a
  // turn to 20 covers 30 degrees instead of 330 backwards.
  return z > 180 ? z - 360 : z;
}

// Turns a part about z from its present angle to `to` over `seconds`, linearly; the
// end angle is set exactly.
eng::Routine ITurn(eng::Transform* part, float to, float seconds) {
  // A null part is harmless, as ZOf and SetZ both test for it. With zero seconds the turn is over
  // after one frame.
  float from = ZOf(part);
  float t = 0;
  while (t < 1) {
    SetZ(part, from + (to - from) * eng::mathf::Clamp01(t));
    t += seconds > 0 ? eng::Time::deltaTime() / seconds : 1.0f;
    co_await eng::NextFrame();
  }
  SetZ(part, to);
}

// The tilt over a mark: minus while the pivot is mirrored (negative x scale).
float TiltTo(const eng::Transform* pivot, eng::Vec2 angles) {
  // Only the working angle in y is used; x holds the rest angle. A y of 45 gives 45, or -45 for a
  // mirrored pivot.
  return pivot && pivot->lossyScale().x < 0 ? -angles.y : angles.y;
}

void HideMark(scr_Target_Marker* m) {
  if (m && m->gameObject()) m->gameObject()->SetActive(false);
}

// The patient shuts its mouth when an instrument that opened it is let go.
void CloseMouth(const G_Following_Item& item) {
  // Needs both sides to agree: the instrument opened the mouth, and the patient is set to shut it
  // on release.
  if (!item.b_OpenMouth) return;
  auto* a = dynamic_cast<Animal_base*>(inst::Patient());
  if (a && a->b_CloseMouthItemFree) inst::PatientTrigger(Global::anim_Seat);
}

}  // namespace

int EyesToTreat(const std::vector<SinColorBlinker*>& marks) {
  // No marks count as two eyes, one mark as one, and three or more still as two.
  return marks.empty() ? 2 : std::min(2, static_cast<int>(marks.size()));
}

// ---------------------------------------------------------------- spray

std::string item_Spray::JobFor(EInstrument kind) {
  switch (kind) {
    case EInstrument::_mixture: return Global::job_Spray_Mixture;
    case EInstrument::_toothBrush: return Global::job_ToothBrush;
    case EInstrument::_earDrops: return Global::job_EarDrops;
    case EInstrument::LEYKA: return Global::job_LEYKA;
    case EInstrument::WashCloth: return Global::job_WashCloth;
    case EInstrument::_shpatel: return Global::job_Shpatel;
    case EInstrument::_Eye_items: return Global::job_Eye_items;
    // A kind without a job of its own gets this text, which SprayPrepare then registers like any
    // other name.
    default: return "none";
  }
}

void MarksLook(const std::vector<SinColorBlinker*>& marks, const eng::SpriteRef& look) {
  if (!look) return;
  for (SinColorBlinker* m : marks)
    if (m && m->m_render) m->m_render->sprite = look;
}

// The common reset for a new cure. Variants call it first from their DeActivate and then set their
// own counters, angles and colours. It clears the progress, so it must not run on a mere release.
void item_Spray::SprayPrepare() {
  G_Following_Item::DeActivate();
  MarksLook(m_Help_Blinker, m_Mark_Sprite);
  m_enabled = b_verify = b_job_complited = false;
  if (m_PS) m_PS->Stop();
  f_job_current = 0;
  m_job_name = JobFor(e_Instrument);
  m_desc_parent = transform()->parent();
  // The colours are noted now, before Taken starts the blinking, which changes them.
  if (b_ForBints) SaveMarkColours();
  inst::SetJob(m_job_name, 1);
}

void item_Spray::DeActivate() { SprayPrepare(); }

void item_Spray::SaveMarkColours() {
  m_target_renders.clear();
  for (SinColorBlinker* m : m_Help_Blinker)
    if (m && m->m_render) m_target_renders.push_back({m->m_render, m->m_render->color});
}

void item_Spray::MarksBlink(bool value) { HelpBlinkerSet(value, false); }

void item_Spray::Taken() {
  G_Following_Item::Taken();
  m_enabled = true;
  MarksBlink(true);
}

// Tests the working tip when one is set, otherwise the instrument's own position.
bool item_Spray::VerifyPoint() { return Verify(m_VerifyPoint ? m_VerifyPoint->position() : transform()->position()); }

bool item_Spray::TargetActive() const { return m_target && ActiveIn(m_target); }

void item_Spray::LateUpdate() {
  if (!m_enabled) return;
  Work(VerifyPoint());
  LateStepAdd();
}

// Turns the answers of successive frames into enter, stay and leave. For no, yes, yes, no it calls
// WorkSetup(true) and WorkChange, then WorkChange alone, then WorkSetup(false).
void item_Spray::Work(bool value) {
  if (value && !b_verify) {
    // The blinking stops before the work starts: stopping a blink puts the mark's
    // first colour back, which would undo the colours the work restores.
    MarksBlink(false);
    WorkSetup(true);
  }
  if (value) {
    WorkChange(eng::Time::deltaTime());
  } else if (b_verify) {
    WorkSetup(false);
  }
  // An instrument that finished and let itself go is no longer on a mark.
  b_verify = value && m_enabled;
}

void item_Spray::WorkSetup(bool value) {
  WorkSetupAdd(value);
  if (value) {
    if (m_PS) m_PS->Play();
    inst::Loop3(e_Work_Sound);
    // Brings back the colour reached so far, so a half-treated bandage goes on from there.
    if (b_ForBints) CurrentTargetColorBint(true);
  } else {
    if (m_PS) m_PS->Stop();
    if (e_Work_Sound != ESound::s_None) inst::StopLoop3();
  }
}

// Adds up the time over the mark and, for bandages, colours it from white towards c_BintColor by
// the share of work done. At f_JobTime the instrument drops itself.
void item_Spray::WorkChange(float x) {
  if (b_job_complited) return;
  f_job_current += x;
  if (b_ForBints && m_target) {
    eng::Color c = eng::Color::Lerp(eng::Color::White(), c_BintColor, Progress());
    for (eng::SpriteRenderer* r : SpritesOf(m_target))
      if (r) r->color = c;
    // Saves the colour just painted; the restores on re-entry and release read it from here.
    CurrentTargetColorBint(false);
  }
  if (f_job_current >= f_JobTime) {
    inst::Placed(PositionOf(m_target));
    WorkSetup(false);
    // Set before DropHeld, because ItemFree reads it to decide whether the marks' blinking still
    // has to be stopped.
    b_job_complited = true;
    inst::DropHeld();
  }
}

void item_Spray::CurrentTargetColorBint(bool _load) {
  if (!m_target) return;
  Sprites sprites = SpritesOf(m_target);
  // Saved entries and sprites are paired by index up to the shorter list: one saved colour and
  // three sprites touch only the first sprite.
  size_t n = std::min(m_target_renders.size(), sprites.size());
  for (size_t i = 0; i < n; ++i) {
    if (!sprites[i]) continue;
    if (_load) sprites[i]->color = m_target_renders[i]._color;
    else m_target_renders[i]._color = sprites[i]->color;
  }
}

void item_Spray::StopWork() {
  inst::StopLoop3();
  if (m_PS) m_PS->Stop();
}

// The common way out of the hand. Flags are cleared first, so that Work, if it is what caused the
// drop, sees the instrument as off the mark.
void item_Spray::SprayRelease(bool stopBlink) {
  m_enabled = b_verify = false;
  if (stopBlink) MarksBlink(false);
  StopWork();
  // Follows the end of the blinking, which would otherwise put the mark's first colour over the
  // one restored here.
  if (b_ForBints) CurrentTargetColorBint(true);
  // Called by its base name on purpose of effect: the variants' own DeActivate goes through
  // SprayPrepare and would wipe the progress.
  G_Following_Item::DeActivate();
  G_Following_Item::ItemFree();
  CloseMouth(*this);
}

void item_Spray::ItemFree() { SprayRelease(!b_job_complited); }

void item_Spray::On_Resp() {
  inst::Play(a_ReturnToResp);
  // With 1.2 s done out of 3 the instrument becomes usable again and keeps its 1.2 s. Once the
  // time is full, it goes back under its old parent and reports the job.
  if (f_job_current >= f_JobTime) {
    transform()->SetParent(m_desc_parent, true);
    inst::JobDone(m_job_name);
  } else {
    G_Following_Item::Activate();
    if (b_ForBints) b_verify = false;
  }
}

// ---------------------------------------------------------------- ear drops

void item_Ear_Drops::DeActivate() {
  SprayPrepare();
  // A turn still running would overwrite the rest angle set below.
  StopRoutine("ITilt");
  tilted_ = false;
  SetZ(m_Pivot, v_Pivot_angles.x);
}

void item_Ear_Drops::StartTilt(bool value) {
  // Notes the wanted state even when no routine can be started, and ItemFree relies on it.
  tilted_ = value;
  if (!ActiveIn(this)) return;
  StopRoutine("ITilt");
  // Stopping the old turn first keeps two turns from pulling at the pivot; the new one starts from
  // the present angle.
  StartRoutine(ITilt(value), "ITilt");
}

// The drops stop before the bottle turns back, and start only when it is fully tilted.
eng::Routine item_Ear_Drops::ITilt(bool value) {
  if (!value && m_PS) m_PS->Stop();
  float to = value ? TiltTo(m_Pivot, v_Pivot_angles) : v_Pivot_angles.x;
  if (m_Pivot) co_await ITurn(m_Pivot, to, f_Time_Rotate);
  if (value && m_PS) m_PS->Play();
}

// Replaces the spray version: the particles are left to ITilt, which has to wait for the turn.
void item_Ear_Drops::WorkSetup(bool value) {
  WorkSetupAdd(value);
  StartTilt(value);
  if (!a_Work_Sound) return;
  if (value) inst::Loop3(a_Work_Sound);
  else inst::StopLoop3();
}

// Time alone decides here; the mark's colour is not touched. Time spent before the bottle is fully
// tilted counts as well.
void item_Ear_Drops::WorkChange(float x) {
  if (b_job_complited) return;
  f_job_current += x;
  if (f_job_current >= f_JobTime) {
    b_job_complited = true;
    inst::Placed(PositionOf(m_target));
    WorkSetup(false);
    // The ears (or the nose) are treated: their marks go, the one not dripped on too,
    // rather than blinking on through the rest of the cure.
    HelpBlinkerSet(false, true);
    inst::DropHeld();
  }
}

void item_Ear_Drops::ItemFree() {
  inst::StopLoop3();
  // Must come before SprayRelease, which clears b_verify.
  if (b_verify || tilted_) StartTilt(false);
  SprayRelease(!b_job_complited);
}

// ---------------------------------------------------------------- eye drops

void item_Eye_drops::DeActivate() {
  SprayPrepare();
  // The eye drops and the eye tissue register the same job with a count of 2, and each reports one
  // when its own eyes are finished.
  inst::SetJob(Global::job_Eye_items, 2);
  // Read before the list is cleared, since an empty list would count as two eyes whatever the
  // patient has.
  i_Need_Jobs_Counter = EyesToTreat(m_Help_Blinker);
  m_Help_Blinker.clear();
  StopRoutine("ITilt");
  tilted_ = false;
  SetZ(m_Pivot, v_Pivot_angles.x);
}

void item_Eye_drops::Taken() {
  inst::Play(a_Take_Sound);
  m_enabled = true;
}

// Same enter, stay and leave steps as the spray, but without stopping a blink, because DeActivate
// emptied the list of marks.
void item_Eye_drops::Work(bool value) {
  if (value && !b_verify) WorkSetup(true);
  if (value) WorkChange(eng::Time::deltaTime());
  else if (b_verify) WorkSetup(false);
  b_verify = value && m_enabled;
}

void item_Eye_drops::StartTilt(bool value) {
  tilted_ = value;
  if (!ActiveIn(this)) return;
  StopRoutine("ITilt");
  StartRoutine(ITilt(value), "ITilt");
}

eng::Routine item_Eye_drops::ITilt(bool value) {
  if (!value && m_PS) m_PS->Stop();
  float to = value ? TiltTo(m_Pivot, v_Pivot_angles) : v_Pivot_angles.x;
  if (m_Pivot) co_await ITurn(m_Pivot, to, f_Time_Rotate);
  // The drops fall only while the bottle is still held over the eye.
  if (value && m_enabled) {
    if (m_PS) m_PS->Play();
    inst::Loop3(a_Work_Sound);
  }
}

void item_Eye_drops::WorkSetup(bool value) {
  WorkSetupAdd(value);
  StartTilt(value);
  if (!value) inst::StopLoop3();
}

void item_Eye_drops::WorkChange(float x) {
  if (b_job_complited || !m_target || !m_target->m_Render) return;
  eng::SpriteRenderer* r = m_target->m_Render;
  // Takes alpha away in proportion to time. With f_JobTime 2 it loses 0.5 a second, so from 1 it
  // reaches the limit of 0.2 after 1.6 s. A job time of zero clears the mark in one step.
  SetAlpha(r, AlphaOf(r) - (f_JobTime > 0 ? x / f_JobTime : 1.0f));
  if (AlphaOf(r) > 0.2f) return;
  // A mark at 0.2 or less counts as treated and is switched off; its position can still be read
  // for Placed.
  HideMark(m_target);
  --i_Need_Jobs_Counter;
  inst::Placed(PositionOf(m_target));
  // With an eye left, the bottle stays in the hand and can be moved straight to the other one.
  if (i_Need_Jobs_Counter <= 0) {
    b_job_complited = true;
    WorkSetup(false);
    inst::DropHeld();
  }
}

void item_Eye_drops::ItemFree() {
  // Cleared first, because a tilt about to end checks it before starting the drops and their
  // sound.
  m_enabled = false;
  if (b_verify || tilted_) StartTilt(false);
  b_verify = false;
  StopWork();
  G_Following_Item::ItemFree();
}

void item_Eye_drops::On_Resp() {
  inst::Play(a_ReturnToResp);
  // The counter decides, not the timer: with an eye left the bottle can be taken again, and marks
  // already hidden stay counted.
  if (i_Need_Jobs_Counter <= 0) {
    G_Following_Item::DeActivate();
    transform()->SetParent(m_desc_parent, true);
    inst::JobDone(Global::job_Eye_items);
  } else {
    G_Following_Item::Activate();
  }
}

// ---------------------------------------------------------------- eye tissue

void item_Eye_Handkerchief::DeActivate() {
  SprayPrepare();
  inst::SetJob(Global::job_Eye_items, 2);
  SaveMarkColours();
  _col = eng::Color::White();
  if (m_Render) m_Render->color = eng::Color::White();
  // Counts treated eyes upwards to i_eyes_, whereas the drops count down to zero.
  i_Need_Jobs_Counter = 0;
  i_eyes_ = EyesToTreat(m_Help_Blinker);
}

void item_Eye_Handkerchief::Activate() {
  G_Following_Item::Activate();
  eng::Transform* to = !m_Help_Blinker.empty() && m_Help_Blinker.front() ? m_Help_Blinker.front()->transform() : nullptr;
  inst::FirstTimeHint(Global::help_Eye_items, *this, 0, transform(), to, 0.25f);
}

void item_Eye_Handkerchief::Taken() {
  inst::Play(a_Take_Sound);
  MarksBlink(true);
  m_enabled = true;
}

void item_Eye_Handkerchief::WorkSetup(bool value) {
  item_Spray::WorkSetup(value);
  if (m_Shaker) value ? m_Shaker->Play() : m_Shaker->Stop();
  if (!a_Work_Sound) return;
  if (value) inst::Loop3(a_Work_Sound);
  else inst::StopLoop3();
}

void item_Eye_Handkerchief::WorkChange(float x) {
  if (b_job_complited || !m_target || !m_target->m_Render) return;
  eng::SpriteRenderer* r = m_target->m_Render;
  SetAlpha(r, AlphaOf(r) - (f_JobTime > 0 ? x / f_JobTime : 1.0f));
  // The tissue gets dirtier over two eyes, half the way for each. At alpha 0.4 the first eye gives
  // (0.6 + 0) * 0.5 = 0.3, the second (0.6 + 1) * 0.5 = 0.8. The clamp keeps the blend within
  // white and m_Used_Color.
  float used = eng::mathf::Clamp01((1 - AlphaOf(r) + static_cast<float>(i_Need_Jobs_Counter)) * 0.5f);
  _col = eng::Color::Lerp(eng::Color::White(), m_Used_Color, used);
  if (m_Render) m_Render->color = _col;
  if (AlphaOf(r) > 0.2f) return;
  HideMark(m_target);
  ++i_Need_Jobs_Counter;
  inst::Placed(PositionOf(m_target));
  // Reached with the last eye; before that the tissue stays in the hand and wipes on.
  if (i_Need_Jobs_Counter >= i_eyes_) {
    b_job_complited = true;
    WorkSetup(false);
    inst::DropHeld();
  }
}

void item_Eye_Handkerchief::ItemFree() {
  if (m_Shaker) m_Shaker->Stop();
  m_enabled = b_verify = false;
  StopWork();
  G_Following_Item::ItemFree();
}

void item_Eye_Handkerchief::On_Resp() {
  inst::Play(a_ReturnToResp);
  // Same test as in WorkChange, so a tissue let go after one of two eyes is made usable again with
  // its count and colour kept.
  if (i_Need_Jobs_Counter >= i_eyes_) {
    G_Following_Item::DeActivate();
    transform()->SetParent(m_desc_parent, true);
    inst::JobDone(Global::job_Eye_items);
  } else {
    G_Following_Item::Activate();
  }
}

// ---------------------------------------------------------------- toothbrush

eng::Transform* item_toothBrush::Body() const { return m_Shaker ? m_Shaker->transform() : nullptr; }

void item_toothBrush::BrushShown(bool working) {
  if (m_Brush_idle) m_Brush_idle->SetActive(!working);
  if (m_Brush_work) m_Brush_work->SetActive(working);
}

void item_toothBrush::DeActivate() {
  SprayPrepare();
  SaveMarkColours();
  // One mark is one piece of work, while the job itself is registered once and reported by Finish.
  i_Need_Jobs_Counter = static_cast<int>(m_Help_Blinker.size());
  StopRoutine("IRotate");
  SetZ(Body(), v_Body_tr_angles.x);
  BrushShown(false);
}

void item_toothBrush::StartRotate(bool value) {
  if (!ActiveIn(this)) return;
  StopRoutine("IRotate");
  StartRoutine(IRotate(value), "IRotate");
}

eng::Routine item_toothBrush::IRotate(bool value) {
  // v_Body_tr_angles packs three values: x is the rest angle, y the working angle and z the
  // seconds a turn takes.
  float to = value ? v_Body_tr_angles.y : v_Body_tr_angles.x;
  if (eng::Transform* body = Body()) co_await ITurn(body, to, v_Body_tr_angles.z);
}

void item_toothBrush::Taken() {
  G_Following_Item::Taken();
  m_enabled = true;
  MarksBlink(true);
  if (Global::help_Shpatel) Global::help_Shpatel = false;
  StartRotate(true);
}

void item_toothBrush::CurrentTargetColor(bool _load) {
  if (!m_target || !m_target->m_Render || !ActiveIn(m_target->m_Render)) return;
  for (CRenderColor& e : m_target_renders) {
    // Finds the saved entry by the sprite itself and not by index, so the order of the marks does
    // not matter.
    if (e._render != m_target->m_Render) continue;
    if (_load) e._render->color = e._color;
    else e._color = e._render->color;
  }
}

void item_toothBrush::WorkSetup(bool value) {
  item_Spray::WorkSetup(value);
  // Loaded on entering and on leaving alike. Fade saves after each step, so this brings back the
  // faded state and not the first colour.
  CurrentTargetColor(true);
  if (m_Shaker) value ? m_Shaker->Play() : m_Shaker->Stop();
  BrushShown(value);
  if (!a_Work_Sound) return;
  if (value) inst::Loop3(a_Work_Sound);
  else inst::StopLoop3();
}

bool item_toothBrush::Fade(float x) {
  eng::SpriteRenderer* r = m_target->m_Render;
  if (!r) return true;
  // Here f_JobTime is a speed and not a duration: at 0.5 a frame of 0.02 s takes 0.01 of alpha,
  // and a full mark lasts two seconds.
  SetAlpha(r, eng::mathf::Clamp(AlphaOf(r) - f_JobTime * x, 0.0f, 1.0f));
  CurrentTargetColor(false);
  return AlphaOf(r) <= 0;
}

// Finishing a mark drops the brush, so the next mark needs a new take. A missing sprite counts as
// finished at once.
void item_toothBrush::WorkChange(float x) {
  if (!m_target || !TargetActive()) return;
  if (!Fade(x)) return;
  scr_Target_Marker* done = m_target;
  HideMark(done);
  --i_Need_Jobs_Counter;
  inst::Placed(PositionOf(done));
  WorkSetup(false);
  inst::DropHeld();
}

void item_toothBrush::ItemFree() {
  BrushShown(false);
  inst::StopLoop3();
  // Worked out now, because SprayRelease clears b_verify.
  bool onMark = b_verify && TargetActive();
  // Saved before the release and loaded after it: SprayRelease stops the blinking, which puts the
  // first colour back and would undo the cleaning done so far.
  if (onMark) CurrentTargetColor(false);
  if (m_Shaker) m_Shaker->Stop();
  SprayRelease(true);
  if (onMark) CurrentTargetColor(true);
  StartRotate(false);
}

// Shared with the tongue depressor, which passes its own job name.
void item_toothBrush::Finish(const std::string& job) {
  inst::Play(a_ReturnToResp);
  if (i_Need_Jobs_Counter <= 0) {
    // Done: it stays on its tray slot, not takeable, and leaves with the tray.
    G_Following_Item::DeActivate();
    transform()->SetParent(m_desc_parent, true);
    // Keeps the job from being reported twice if the instrument comes back again after it is done.
    if (!b_job_complited) {
      b_job_complited = true;
      inst::JobDone(job);
    }
  } else {
    m_enabled = b_verify = false;
    G_Following_Item::Activate();
  }
}

void item_toothBrush::On_Resp() { Finish(Global::job_ToothBrush); }

// ---------------------------------------------------------------- tongue depressor

void item_shpatel::Taken() {
  inst::Play(a_Take_Sound);
  MarksBlink(true);
  m_enabled = true;
  StartRotate(true);
}

void item_shpatel::WorkSetup(bool value) {
  if (value) MarksBlink(false);
  item_toothBrush::WorkSetup(value);
}

bool item_shpatel::Fade(float x) {
  Sprites sprites = SpritesOf(m_target);
  if (sprites.empty() || !sprites.front()) return true;
  // The first sprite sets the alpha for all, so the pieces of one mark fade together and vanish in
  // the same frame. f_JobTime is a speed here too.
  float a = eng::mathf::Clamp(AlphaOf(sprites.front()) - f_JobTime * x, 0.0f, 1.0f);
  for (eng::SpriteRenderer* r : sprites) SetAlpha(r, a);
  CurrentTargetColorBint(false);
  return a <= 0;
}

void item_shpatel::ItemFree() {
  // The same save, release and load as for the toothbrush, but through the colours paired by
  // index, which cover marks made of several sprites.
  bool onMark = b_verify && TargetActive();
  if (onMark) CurrentTargetColorBint(false);
  if (m_Shaker) m_Shaker->Stop();
  BrushShown(false);
  SprayRelease(true);
  if (onMark) CurrentTargetColorBint(true);
  if (b_Follow_to_resp) StartRotate(false);
}

void item_shpatel::On_Resp() { Finish(Global::job_Shpatel); }

// ---------------------------------------------------------------- throat spray

void item_Spray_Angina::DeActivate() {
  G_Following_Item::DeActivate();
  MarksLook(m_Help_Blinker, m_Mark_Sprite);
  m_enabled = b_verify = b_job_complited = false;
  if (m_PS) m_PS->Stop();
  f_job_current = 0;
  m_job_name = Global::job_Spray_Angina;
  m_desc_parent = transform()->parent();
  // Marks are counted one by one, yet the job is registered as 1 and reported when the last mark
  // is gone.
  i_Need_Jobs_Counter = static_cast<int>(m_Help_Blinker.size());
  inst::SetJob(m_job_name, 1);
}

void item_Spray_Angina::Taken() {
  G_Following_Item::Taken();
  m_enabled = true;
  // The marks blink as a hint on the first take only; the shared flag is cleared here, so later
  // takes go without it.
  if (Global::help_spray_angina) {
    Global::help_spray_angina = false;
    HelpBlinkerSet(true, false);
  }
}

void item_Spray_Angina::LateUpdate() {
  if (!m_enabled) return;
  Work(Verify(m_VerifyPoint ? m_VerifyPoint->position() : transform()->position()));
  LateStepAdd();
}

void item_Spray_Angina::Work(bool value) {
  if (value && !b_verify) {
    // The blink is ended before the fading starts, so that the two do not both write the mark's
    // colour.
    HelpBlinkerSet(false, false);
    WorkSetup(true);
  }
  if (value) WorkChange(eng::Time::deltaTime());
  else if (b_verify) WorkSetup(false);
  b_verify = value && m_enabled;
}

void item_Spray_Angina::WorkSetup(bool value) {
  WorkSetupAdd(value);
  if (value) {
    if (m_PS) m_PS->Play();
    inst::Loop3(e_Work_Sound);
  } else {
    if (m_PS) m_PS->Stop();
    if (e_Work_Sound != ESound::s_None) inst::StopLoop3();
  }
}

void item_Spray_Angina::WorkChange(float x) {
  if (b_job_complited || !m_target || !m_target->m_Render || !ActiveIn(m_target)) return;
  eng::SpriteRenderer* r = m_target->m_Render;
  // With f_JobTime 2 a full mark passes the limit of 0.15 after 1.7 s. The alpha decides when a
  // mark is done; the timer below is just added up.
  SetAlpha(r, AlphaOf(r) - (f_JobTime > 0 ? x / f_JobTime : 1.0f));
  f_job_current += x;
  if (AlphaOf(r) > 0.15f) return;
  HideMark(m_target);
  inst::Placed(PositionOf(m_target));
  --i_Need_Jobs_Counter;
  // With marks left, the spray stays in the hand and can move on to the next one.
  if (i_Need_Jobs_Counter <= 0) {
    b_job_complited = true;
    WorkSetup(false);
    inst::DropHeld();
  }
}

void item_Spray_Angina::ItemFree() {
  m_enabled = b_verify = false;
  inst::StopLoop3();
  if (m_PS) m_PS->Stop();
  // The base version is named because this class's own DeActivate would count the marks afresh and
  // lose the progress.
  G_Following_Item::DeActivate();
  G_Following_Item::ItemFree();
  CloseMouth(*this);
}

void item_Spray_Angina::On_Resp() {
  inst::Play(a_ReturnToResp);
  // Marks left over make the spray usable again with its count kept; otherwise it returns to its
  // old parent and reports the job.
  if (i_Need_Jobs_Counter > 0) {
    G_Following_Item::Activate();
  } else {
    transform()->SetParent(m_desc_parent, true);
    inst::JobDone(m_job_name);
  }
}

}  // namespace game
