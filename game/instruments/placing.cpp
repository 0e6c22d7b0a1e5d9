/*
 * Gives six draggable instruments their own behaviour when they are picked up, let go and brought
 * back. On release, Verify tests the drop point against the marks; a miss goes to the base class
 * ItemFree, and a hit starts the placing, either as a named routine or as a timed move that ends
 * in On_Target_Position. The lens differs: it looks for its target in LateUpdate while it is still
 * held, and a release just sends it back. Code that reads m_target depends on an earlier
 * successful Verify. Progress is reported through inst::SetJob, inst::JobDone and inst::Placed.
 */
#include "game/instruments/placing.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/framework/effects.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/hospital/animal_base.h"
#include "game/instruments/desk.h"
#include "game/instruments/instrument_services.h"
#include "game/motion/visual_toolkit.h"
#include "game/ui/sliding_buttons.h"
#include "game/framework/ui_manager.h"

namespace game {

namespace {

// The component itself must not be null; callers here pass `this` and use the answer to decide
// whether a routine may be started.
bool ActiveIn(const eng::Component* c) { return c->gameObject() && c->gameObject()->activeInHierarchy(); }

// The sprite a blinking mark colours.
eng::SpriteRenderer* MarkSprite(GameObj_Base* mark) {
  // A blinker names the sprite it colours, while another kind of mark falls back to the renderer
  // on its own object. The result can be null, also for a null mark, so callers test it.
  if (auto* b = dynamic_cast<SinColorBlinker*>(mark)) return b->m_render;
  return mark && mark->gameObject() ? mark->gameObject()->GetComponent<eng::SpriteRenderer>() : nullptr;
}

// Stop is looked up by name because marks are held as GameObj_Base; a mark without such a method
// is left alone.
void StopBlink(GameObj_Base* mark) {
  if (mark && mark->HasMethod("Stop")) mark->Call("Stop");
}

// Runs a linear 0..1 progress over `duration` seconds, calling step(t) each frame.
float Advance(float t, float duration) { return t + (duration > 0 ? eng::Time::deltaTime() / duration : 1.0f); }

UI_Button_Move* NextHolder() {
  UI_Manager* ui = UI_Manager::_this();
  return ui ? dynamic_cast<UI_Button_Move*>(ui->button_Next) : nullptr;
}

// The cabinet pointer is tested first, so a scene without a cabinet and without a current manager
// does not count as being in it.
bool InCabinet() {
  Scene_Manager* sm = Scene_Manager::insta;
  return sm && sm->m_Game_Cabinet && sm->m_current_manager == sm->m_Game_Cabinet;
}

}  // namespace

// ---------------------------------------------------------------- bandage

void item_Bint::Init_AtStart() {
  if (m_Sprite) m_Sprite->SetActive(true);
  G_Following_Item::Init_AtStart();
}

void item_Bint::Item_Move_On_Screen() {
  if (m_Sprite) m_Sprite->SetActive(true);
  G_Following_Item::Item_Move_On_Screen();
}

void item_Bint::Taken() {
  G_Following_Item::Taken();
  HelpBlinkerSet(true, true);
}

void item_Bint::ItemFree() {
  // Blocks a second grab while the bandage flies back or is being wrapped; On_Resp switches both
  // on again.
  EnableCollider(false);
  b_mayTaken = false;
  bool v = Verify(transform()->position());
  HelpBlinkerSet(false, true);
  if (!v) {
    G_Following_Item::ItemFree();
    return;
  }
  if (ActiveIn(this)) {
    StopRoutine("IBint");
    StartRoutine(IBint(), "IBint");
  }
}

// Swaps the roll for the wrap behind a puff of smoke. The target is held in a local, so the steps
// after the wait still work on the wound that was hit, whatever m_target holds by then.
eng::Routine item_Bint::IBint() {
  scr_Target_Marker* target = m_target;
  eng::Vec3 at = target->transform()->position();
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_Effect_manager) sm->m_Effect_manager->SpawnEffect(EEffect::eff_smoke_bint, at, nullptr, {1, 1, 1, 1});
  inst::Play(a_Work_Sound);
  if (m_Sprite) m_Sprite->SetActive(false);
  co_await eng::WaitSeconds(0.25f);
  eng::GameObject* go = target->gameObject();
  // The wound object stays active because it now shows the wrap; changing its tag and layer is
  // what takes it out of the targets.
  inst::Retag(go, "Untagged", "Default");
  // The mark on the wound becomes the applied bandage: still, white and shown.
  GameObj_Base* mark = target->m_Mark;
  if (!mark) mark = go->GetComponent<SinColorBlinker>();
  if (mark) {
    // The blink is stopped before the colour is set, as a blink still running or being stopped
    // could write its own colour over the white.
    StopBlink(mark);
    if (eng::SpriteRenderer* r = MarkSprite(mark)) r->color = eng::Color::White();
    mark->SetObjActive(true);
  }
  inst::JobDone(Global::job_Bints);
  inst::Placed(transform()->position());
  // Comes last, after the position has been reported, and shows the roll again that was hidden
  // above.
  Init_AtStart();
}

void item_Bint::On_Resp() {
  G_Following_Item::On_Resp();
  EnableCollider(true);
  b_mayTaken = true;
}

// ---------------------------------------------------------------- plaster

void item_Patch::DeActivate() {
  EnableCollider(false);
  b_mayTaken = false;
  if (m_Body) {
    // The random turn is just for the look before use. IPatch blends it back to zero, so the
    // applied plaster lines up with its mark.
    m_Body->setLocalEulerAngles({0, 0, eng::Random::Range(0.0f, 359.99f)});
    m_Body->setLocalScale({1, 1, 1});
  }
  m_desc_parent = transform()->parent();
  // The colour of the first mark stands for all of them; RestoreMarkColours writes it back to the
  // whole list. Without marks the earlier value stays.
  if (!m_Help_Blinker.empty())
    if (eng::SpriteRenderer* r = MarkSprite(m_Help_Blinker.front())) c_wound_color = r->color;
  // One unit of work for each mark: three wounds register 3, and IPatch reports one for each
  // plaster that lands.
  inst::SetJob(Global::job_Patches, static_cast<int>(m_Help_Blinker.size()));
}

void item_Patch::Taken() {
  G_Following_Item::Taken();
  HelpBlinkerSet(true, false);
}

void item_Patch::RestoreMarkColours() {
  for (GameObj_Base* mark : m_Help_Blinker) {
    // Marks already covered were switched off by IPatch and are left as they are.
    if (!mark || !mark->gameObject() || !mark->gameObject()->activeSelf()) continue;
    if (eng::SpriteRenderer* r = MarkSprite(mark)) r->color = c_wound_color;
  }
}

void item_Patch::ItemFree() {
  EnableCollider(false);
  b_mayTaken = false;
  bool v = Verify(transform()->position());
  HelpBlinkerSet(false, false);
  // Runs after the blinking is switched off, so that marks caught in the middle of a blink end in
  // the wound colour.
  RestoreMarkColours();
  if (!v) {
    G_Following_Item::ItemFree();
    return;
  }
  if (ActiveIn(this)) {
    StopRoutine("IPatch");
    StartRoutine(IPatch(m_target->transform()), "IPatch");
  }
}

// Flattens the plaster onto the mark in a tenth of a second. The root takes the mark's place and
// turn, while m_Body loses its random turn and shrinks to 0.65.
eng::Routine item_Patch::IPatch(eng::Transform* target) {
  eng::Transform* tr = transform();
  eng::Vec3 p1 = tr->position();
  eng::Vec3 tp = target->position();
  // A small step in z keeps plaster and mark from sharing one depth: a mark at z 2 gives 1.99.
  eng::Vec3 p2{tp.x, tp.y, tp.z - 0.01f};
  eng::Quat r1 = tr->rotation(), r2 = target->rotation();
  eng::Quat b1 = m_Body ? m_Body->localRotation() : eng::Quat{};
  eng::Vec3 s1 = m_Body ? m_Body->localScale() : eng::Vec3{1, 1, 1};
  const eng::Vec3 s2{0.65f, 0.65f, 0.65f};
  float t = 0;
  while (t < 1) {
    float k = eng::mathf::Clamp01(t);
    tr->setPosition(eng::Vec3::Lerp(p1, p2, k));
    tr->setRotation(eng::Quat::Lerp(r1, r2, k));
    if (m_Body) {
      m_Body->setLocalRotation(eng::Quat::Lerp(b1, eng::Quat{}, k));
      m_Body->setLocalScale(eng::Vec3::Lerp(s1, s2, k));
    }
    t = Advance(t, 0.1f);
    co_await eng::NextFrame();
  }
  // The loop ends without drawing the final pose. With steps of 0.3 it draws 0, 0.3, 0.6 and 0.9
  // and then leaves at 1.2, so the end values are set here exactly.
  tr->setPosition(p2);
  tr->setRotation(r2);
  if (m_Body) {
    m_Body->setLocalRotation(eng::Quat{});
    m_Body->setLocalScale(s2);
  }
  // The covered mark is hidden, which also keeps RestoreMarkColours away from it. The plaster goes
  // under the mark's parent and not under the mark, since a child of an inactive object is not
  // shown.
  target->gameObject()->SetActive(false);
  // It stays on the patient.
  tr->SetParent(target->parent(), true);
  inst::JobDone(Global::job_Patches);
  // Read after this plaster has reported its own job, so the plaster that finishes the last job
  // sees zero and tells the desk to forget what it carried.
  if (inst::JobsLeft() == 0)
    if (Instruments_manager* im = inst::Instruments())
      if (auto* desk = dynamic_cast<item_Desk*>(im->GetInstrument(EInstrument::_Desk))) desk->ForgetCarried();
  inst::Placed(tr->position());
}

void item_Patch::On_Resp() {
  G_Following_Item::On_Resp();
  EnableCollider(true);
  b_mayTaken = true;
}

// ---------------------------------------------------------------- candy

void item_Candy::Item_Move_On_Screen() {
  eng::Transform* tr = transform();
  // Feeding shrinks the candy to scale zero, so without this reset the next one would come in
  // invisible.
  tr->setLocalScale({1, 1, 1});
  tr->setLocalRotation(eng::Quat{});
  if (m_Render && !m_Sprites.empty()) m_Render->sprite = m_Sprites[inst::PickIndex(m_Sprites.size())];
  G_Following_Item::Item_Move_On_Screen();
}

void item_Candy::On_Screen() {
  G_Following_Item::On_Screen();
  auto* patient = dynamic_cast<Animal_base*>(inst::Patient());
  // The mouth belongs to the current patient, so the list is rebuilt on arrival. With no patient
  // or no mouth it stays empty, and the hint gets no end point.
  m_Help_Blinker.clear();
  if (patient && patient->m_Mouth_for_Candy) m_Help_Blinker.push_back(patient->m_Mouth_for_Candy);
  inst::SetJob(Global::job_Candy, 1);
  inst::FirstTimeHint(Global::help_candy, *this, 0, transform(),
                      m_Help_Blinker.empty() ? nullptr : m_Help_Blinker.front()->transform());
}

void item_Candy::Taken() {
  G_Following_Item::Taken();
  m_enabled = true;
}

void item_Candy::ItemFree() {
  m_enabled = false;
  if (Verify(transform()->position())) {
    eng::Vec3 mouth = m_target->transform()->position();
    // The candy shrinks to nothing on its one-second way to the mouth; On_Target_Position does the
    // rest when it arrives.
    Item_Move_To_Target_Position(mouth, 1.0f, transform()->rotation(), {0, 0, 0});
    return;
  }
  // A miss plays a seat animation on the patient, which one depending on whether the scene is the
  // cabinet, and then the candy returns through the base class.
  inst::PatientTrigger(InCabinet() ? Global::anim_Seat : Global::anim_Seat_2);
  G_Following_Item::ItemFree();
}

// Runs at the end of the flight, so the sounds, the animation and the job report come when the
// candy is eaten and not when it is let go.
void item_Candy::On_Target_Position() {
  inst::Placed(transform()->position());
  if (auto* patient = dynamic_cast<Animal_base*>(inst::Patient())) inst::Play(patient->m_Yammy_sound);
  inst::PatientTrigger(Global::anim_Champ);
  inst::JobDone(Global::job_Candy);
  inst::Play(ESound::s_Candy_Eating);
  Init_AtStart();
}

// ---------------------------------------------------------------- potion bottle

void item_MixtureBottle::RaiseOffShelf(bool on) {
  // raised_ makes the shift apply once per direction. With a shift of 100 an order of 5 becomes
  // 105 and later 5 again; a repeated call changes nothing, where it would otherwise give 205. The
  // shift must keep its value while the bottle is raised, or the subtraction no longer matches the
  // addition.
  if (on == raised_ || i_Tray_Sorting_Shift == 0) return;
  // Collected on first use and then kept, so sprites added under the bottle later are not shifted.
  if (renders_.empty()) gameObject()->GetComponentsInChildren(renders_, true);
  for (eng::SpriteRenderer* r : renders_)
    if (r) r->sortingOrder += on ? i_Tray_Sorting_Shift : -i_Tray_Sorting_Shift;
  raised_ = on;
}

// Puts the bottle back under its shelf parent with moves stopped and its flags cleared. It does
// this itself, without calling the base version.
void item_MixtureBottle::Init_AtStart() {
  RaiseOffShelf(false);
  StopMoves();
  b_mayTaken = false;
  b_followed = false;
  b_OnScreen = false;
  m_enabled = false;
  EnableCollider(false);
  if (eng::Transform* tr = transform()) tr->SetParent(m_parent, true);
  HelpBlinkerSet(false, true);
}

void item_MixtureBottle::Activate() {
  G_Following_Item::Activate();
  // Under m_parent the bottle stands on the shelf and keeps its own sorting orders; under any
  // other parent it is away from it and is raised.
  RaiseOffShelf(transform()->parent() != m_parent);
  if (!m_Help_Fingers.empty())
    inst::FirstTimeHint(Global::help_Bottles, *this, 0, transform(),
                        m_Help_Blinker.empty() || !m_Help_Blinker.front() ? nullptr : m_Help_Blinker.front()->transform());
}

void item_MixtureBottle::Taken() {
  G_Following_Item::Taken();
  if (m_Shadow) m_Shadow->SetActive(false);
  HelpBlinkerSet(true, true);
}

void item_MixtureBottle::ItemFree() {
  // The test uses a separate point of the bottle when one is set, otherwise the bottle's own
  // position.
  eng::Vec3 at = m_Verify_Point ? m_Verify_Point->position() : transform()->position();
  bool v = Verify(at);
  HelpBlinkerSet(false, true);
  if (v && ActiveIn(this)) {
    eng::Transform* tr = transform();
    Item_Move_To_Target_Position(m_target->transform()->position(), 0.1f, tr->rotation(), tr->localScale());
    return;
  }
  G_Following_Item::ItemFree();
}

void item_MixtureBottle::On_Target_Position() {
  b_mayTaken = false;
  m_enabled = true;
  eng::Vec3 p = m_target->transform()->position();
  eng::Transform* tr = transform();
  // Back on the shelf: the tray leaves without it.
  if (m_parent) tr->SetParent(m_parent, true);
  // Only x and y come from the mark. The bottle keeps its own z, read after the change of parent,
  // so it does not move in depth.
  tr->setPosition({p.x, p.y, tr->position().z});
  RaiseOffShelf(false);
  HelpBlinkerSet(false, true);
  if (m_Shadow) m_Shadow->SetActive(true);
  inst::Placed(tr->position());
  inst::JobDone(Global::job_Bottles);
}

void item_MixtureBottle::On_Resp() {
  if (m_Shadow) m_Shadow->SetActive(true);
  G_Following_Item::On_Resp();
}

// ---------------------------------------------------------------- spectacle frame

void item_Glass_Oprava::DeActivate() {
  G_Following_Item::DeActivate();
  // A scaling still running would overwrite the small size set just below.
  StopRoutine("IScaleBody");
  m_state = e_state::none;
  if (m_Body) m_Body->setLocalScale(v_min_scale);
  // Every copy clears the choice, so a choice left from an earlier visit never
  // keeps the Next button away.
  Global::oprava_choosed = false;
  // The copies share one job, so only the copy with hint fingers registers it; otherwise the
  // registration would be repeated by the others.
  if (CarriesHint(*this)) inst::SetJob(Global::job_GlassOprava, 3);
  m_enabled = false;
  Work(false);
  FaceMarkDrawn(true);
}

void item_Glass_Oprava::FaceMarkDrawn(bool value) {
  for (SinColorBlinker* mark : m_Help_Blinker)
    if (mark && mark->m_render) mark->m_render->setEnabled(value);
}

void item_Glass_Oprava::Work(bool value) {
  for (eng::GameObject* lens : m_Lens)
    if (lens) lens->SetActive(value);
}

void item_Glass_Oprava::Activate() {
  G_Following_Item::Activate();
  // The place and the parent are noted before the frame can be moved to the face, because
  // On_Target_Position hangs it under the mark and On_Resp needs the old parent to undo that.
  m_Resp_Point = transform()->position();
  m_desc_parent = transform()->parent();
  m_state = e_state::onResp;
  inst::FirstTimeHint(Global::help_Glass_Oprava, *this, 0, transform(),
                      m_Help_Blinker.empty() || !m_Help_Blinker.front() ? nullptr : m_Help_Blinker.front()->transform());
}

void item_Glass_Oprava::ScaleBody(bool grow) {
  if (!m_Body || !ActiveIn(this)) return;
  StopRoutine("IScaleBody");
  // Starts from the present scale, so a frame let go while it is still growing shrinks from there
  // without a jump.
  StartRoutine(IScaleBody(m_Body->localScale(), grow ? FaceScale() : v_min_scale), "IScaleBody");
}

eng::Vec3 item_Glass_Oprava::FaceScale() const {
  const SinColorBlinker* mark = m_Help_Blinker.empty() ? nullptr : m_Help_Blinker.front();
  eng::Transform* tr = mark ? mark->transform() : nullptr;
  if (!tr || tr->childCount() == 0) return {1, 1, 1};
  // A mirrored patient flips x; the frames keep their own facing.
  float k = std::fabs(tr->GetChild(0)->lossyScale().y);
  // Written as a negated range so that a NaN is refused too. A scale of 2 gives {2, 2, 1}; 0.1 is
  // below the minimum and falls back to {1, 1, 1}.
  if (!(k >= kMinFaceScale && k <= kMaxFaceScale)) {
    eng::log::WarnOnce("frames-face-scale", mark->gameObject()->Path() + ": frames size out of range; their own size is used");
    return {1, 1, 1};
  }
  return {k, k, 1};
}

// Uses m_Body unchecked, so it must be started through ScaleBody, which tests it.
eng::Routine item_Glass_Oprava::IScaleBody(eng::Vec3 from, eng::Vec3 to) {
  float t = 0;
  while (t < 1) {
    m_Body->setLocalScale(eng::Vec3::Lerp(from, to, eng::mathf::Clamp01(t)));
    t = Advance(t, 0.1f);
    co_await eng::NextFrame();
  }
  m_Body->setLocalScale(to);
}

// The real Next buttons and m_NextButton_false are shown in opposition: switching one on switches
// the other off.
void item_Glass_Oprava::NextButtonActive(bool value) {
  if (UI_Button_Move* next = NextHolder())
    for (ButtonBase* b : next->m_Buttons)
      if (b && b->gameObject()) b->gameObject()->SetActive(value);
  if (m_NextButton_false) m_NextButton_false->SetActive(!value);
}

// Picking up a frame withdraws the choice: the shaking and the Next button go, and a frame still
// on the face is sent back to make room.
void item_Glass_Oprava::Taken() {
  G_Following_Item::Taken();
  ScaleBody(true);
  FaceMarkDrawn(true);
  if (Global::oprava_choosed) {
    Global::oprava_choosed = false;
    // The routine runs on whichever frame made the choice, which need not be this one, so it is
    // stopped on the others as well.
    for (item_Glass_Oprava* f : m_Anothers_Oprava)
      if (f) f->StopRoutine("IShakeNext");
    StopRoutine("IShakeNext");
    NextButtonActive(false);
  }
  m_state = e_state::taken;
  for (item_Glass_Oprava* other : m_Anothers_Oprava) {
    if (!other || other == this || other->m_state != e_state::onFace) continue;
    other->m_state = e_state::none;
    other->EnableCollider(false);
    other->b_mayTaken = false;
    other->ScaleBody(false);
    // The base version is called by name. The other frame still sits over the mark, so the
    // override would find a hit in Verify and put it straight back on the face.
    other->G_Following_Item::ItemFree();
  }
}

void item_Glass_Oprava::ItemFree() {
  EnableCollider(false);
  b_mayTaken = false;
  if (!Verify(transform()->position()) || !ActiveIn(this)) {
    ScaleBody(false);
    G_Following_Item::ItemFree();
    return;
  }
  Item_Move_To_Target_Position(m_target->transform()->position(), 0.05f, eng::Quat{}, {1, 1, 1});
  // The flag is shared by the frames, so the Next button is brought in and the shaking started
  // once per choice; Taken clears it.
  if (!Global::oprava_choosed) {
    Global::oprava_choosed = true;
    NextButtonActive(true);
    if (UI_Button_Move* next = NextHolder()) next->GetOn(false);
    StopRoutine("IShakeNext");
    StartRoutine(IShakeNext(), "IShakeNext");
  }
}

// Never ends by itself; Taken and StopRoutine end it. Every three seconds the button is looked up
// afresh, and a turn is skipped while it is hidden or not on screen.
eng::Routine item_Glass_Oprava::IShakeNext() {
  for (;;) {
    co_await eng::WaitSeconds(3);
    UI_Button_Move* next = NextHolder();
    if (!next || !next->gameObject()->activeInHierarchy() || !next->OnScreen()) continue;
    if (Instruments_manager* im = inst::Instruments())
      if (IShaker* s = PortOf<IShaker>(im->m_NextButtonShaker)) s->Play();
  }
}

void item_Glass_Oprava::On_Target_Position() {
  m_state = e_state::onFace;
  FaceMarkDrawn(false);
  inst::Placed(transform()->position());
  // Under the mark the frame follows the face. Its collider comes back on below, so it can be
  // taken off again.
  if (m_target) transform()->SetParent(m_target->transform(), true);
  EnableCollider(true);
  b_mayTaken = true;
}

void item_Glass_Oprava::On_Resp() {
  inst::Play(a_ReturnToResp);
  m_state = e_state::onResp;
  if (m_desc_parent) transform()->SetParent(m_desc_parent, true);
  EnableCollider(true);
  b_mayTaken = true;
  inst::ItemOnResp();
}

void item_Glass_Oprava::Item_Move_Off_Screen() {
  // A frame on the face stays with the patient when the others leave.
  if (m_state == e_state::onFace) {
    m_enabled = true;
    return;
  }
  m_enabled = false;
  G_Following_Item::Item_Move_Off_Screen();
}

void item_Glass_Oprava::Off_Screen() {
  b_OnScreen = false;
  inst::JobDone(Global::job_GlassOprava);
}

// ---------------------------------------------------------------- trial lens

void item_Lens::DeActivate() {
  G_Following_Item::DeActivate();
  m_desc_parent = transform()->parent();
  if (m_Body) m_Body->setLocalScale(v_min_scale);
  b_targeted = false;
  if (CarriesHint(*this)) inst::SetJob(Global::job_GlasLens, 1);
}

void item_Lens::Work(bool value) {
  // The mask is also the switch for the search: LateUpdate looks for the eye only while it is on.
  if (m_Mask) m_Mask->setEnabled(value);
}

void item_Lens::Activate() {
  G_Following_Item::Activate();
  inst::FirstTimeHint(Global::help_Glass_Lens, *this, 0, transform(),
                      m_Help_Blinker.empty() || !m_Help_Blinker.front() ? nullptr : m_Help_Blinker.front()->transform());
}

eng::Routine item_Lens::IScaleBody(eng::Vec3 from, eng::Vec3 to) {
  float t = 0;
  while (t < 1) {
    m_Body->setLocalScale(eng::Vec3::Lerp(from, to, eng::mathf::Clamp01(t)));
    t = Advance(t, 0.1f);
    co_await eng::NextFrame();
  }
  m_Body->setLocalScale(to);
}

void item_Lens::Taken() {
  G_Following_Item::Taken();
  if (m_Body && ActiveIn(this)) {
    StopRoutine("IScaleBody");
    StartRoutine(IScaleBody(m_Body->localScale(), {1, 1, 1}), "IScaleBody");
  }
  // Opens the search in LateUpdate; a hit or a release closes it.
  m_enabled = true;
}

// The eye is found while the lens is still in the hand, so no release over the mark is needed.
void item_Lens::LateUpdate() {
  if (!m_enabled || !m_Mask || !m_Mask->enabled()) return;
  eng::Vec3 p = transform()->position();
  if (!Verify(p) || !m_target) return;
  eng::Vec3 tp = m_target->transform()->position();
  eng::Vec2 off{};
  if (m_target->m_col) off = m_target->m_col->offset();
  float dx = p.x - (tp.x + off.x), dy = p.y - (tp.y + off.y);
  // Compares squares, which saves a root. Offsets of 0.1 and 0.1 give 0.02, within the limit of
  // 0.04; 0.2 and 0.1 give 0.05 and miss.
  if (dx * dx + dy * dy > 0.2f * 0.2f) return;
  // Ends the search, so one hit is counted once; b_targeted carries the result to On_Resp and
  // Item_Move_Off_Screen.
  m_enabled = false;
  b_targeted = true;
  for (item_Lens* l : m_lens) {
    if (!l) continue;
    l->EnableCollider(false);
    l->b_mayTaken = false;
  }
  // Locked separately from the loop, so it does not matter whether the list contains this lens.
  EnableCollider(false);
  b_mayTaken = false;
  if (Scene_Manager* sm = Scene_Manager::insta) sm->BlockControlCollider(true);
  inst::Placed(p);
}

void item_Lens::ItemFree() {
  m_enabled = false;
  if (m_Body && ActiveIn(this)) {
    StopRoutine("IScaleBody");
    StartRoutine(IScaleBody(m_Body->localScale(), v_min_scale), "IScaleBody");
  }
  G_Following_Item::ItemFree();
}

void item_Lens::On_Resp() {
  inst::Play(a_ReturnToResp);
  if (m_desc_parent) transform()->SetParent(m_desc_parent, true);
  EnableCollider(false);
  b_mayTaken = false;
  // The job is reported when the lens is back, not at the moment the eye is found.
  if (b_targeted) inst::JobDone(Global::job_GlasLens);
  Activate();
}

void item_Lens::Item_Move_Off_Screen() {
  // Until the eye has been found, a request to leave the screen is ignored.
  if (b_targeted) G_Following_Item::Item_Move_Off_Screen();
}

}  // namespace game
