#include "game/hospital/cabinet_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "game/minigames/finale.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/framework/fade_script.h"
#include "game/framework/global.h"
#include "game/framework/scene_manager.h"
#include "game/framework/ui_manager.h"
#include "game/hospital/animal_base.h"
#include "game/input/fingers.h"
#include "game/input/touch_input.h"
#include "game/instruments/bone_list.h"
#include "game/instruments/instrument_services.h"
#include "game/instruments/placing.h"
#include "game/instruments/props.h"
#include "game/instruments/xray.h"

namespace game {

namespace {

// A component counts as active only if its whole parent chain is. The routine starts below are
// guarded with this, so a callback that arrives after the area was hidden starts nothing.
bool ActiveIn(const eng::Component* c) { return c && c->gameObject() && c->gameObject()->activeInHierarchy(); }

// Null when there is no instruments manager or when the registered object is not a
// G_Following_Item, so callers test the result before use.
G_Following_Item* InstrumentOf(EInstrument kind) {
  Instruments_manager* im = inst::Instruments();
  return im ? dynamic_cast<G_Following_Item*>(im->GetInstrument(kind)) : nullptr;
}

// The result points into m_Instruments, and Cabinet_Dust_manager::Init appends to that vector. Use
// the pointer at once and do not keep it across a registration, which may move the entries.
const CInstrument* EntryOf(EInstrument kind) {
  Instruments_manager* im = inst::Instruments();
  if (!im) return nullptr;
  for (const CInstrument& e : im->m_Instruments)
    if (e._instrument == kind) return &e;
  return nullptr;
}

UI_Button_Move* Holder(GameObj_Base* b) { return dynamic_cast<UI_Button_Move*>(b); }

// Jobs whose end cures the patient one step and sends the tray away.
bool CuringJob(const std::string& j) {
  for (const std::string* s :
       {&Global::job_Bints, &Global::job_Spray_Mixture, &Global::job_Pincet, &Global::job_ToothPaste,
        &Global::job_ToothBrush, &Global::job_CreamWounds, &Global::job_Patches, &Global::job_EarDrops,
        &Global::job_Handkerchief, &Global::job_Shpatel, &Global::job_Spray_Angina, &Global::job_Ingalyator,
        &Global::job_Eye_items, &Global::job_GlasLens})
    if (j == *s) return true;
  return false;
}

// Jobs whose instrument leaving the screen moves the plan on.
bool MovesOnJob(const std::string& j) {
  // This list differs from CuringJob on purpose. Bones, the second X-ray job and the spectacle
  // frame move the plan on without curing, while the lens job cures but is absent here, because
  // Item_Off_Screen sends it through LensToBack and the plan moves on only after that fade.
  for (const std::string* s :
       {&Global::job_Bones, &Global::job_Bints, &Global::job_Spray_Mixture, &Global::job_Pincet,
        &Global::job_ToothPaste, &Global::job_ToothBrush, &Global::job_CreamWounds, &Global::job_Patches,
        &Global::job_RentgenE2, &Global::job_EarDrops, &Global::job_Handkerchief, &Global::job_Shpatel,
        &Global::job_Spray_Angina, &Global::job_Ingalyator, &Global::job_Eye_items, &Global::job_GlassOprava})
    if (j == *s) return true;
  return false;
}

}  // namespace

// ================================================================ dust and bottles

void Cabinet_Dust_manager::Init() {
  // Registers the bottles and the cloth as instruments so that they can be spawned and looked up
  // by kind like the others. The EntryOf tests keep a repeated Init, or an entry set up in the
  // scene, from producing duplicates.
  GameObj_Base::Init();
  Instruments_manager* im = inst::Instruments();
  if (!im) return;
  if (!EntryOf(EInstrument::_mixtureBottle))
    im->m_Instruments.push_back({"_mixtureBottle", EInstrument::_mixtureBottle, m_Mixtures});
  if (m_Cloth && !EntryOf(EInstrument::WashCloth_2))
    im->m_Instruments.push_back({"WashCloth_2", EInstrument::WashCloth_2, {m_Cloth}});
}

// Starts a fresh cycle of visits: dust hidden, all bottles back, and the dust budget equal to the
// number of dust marks. Later visits of the cycle skip this and only call RemoveMixtures.
void Cabinet_Dust_manager::FirstInit() {
  for (item_Mark* d : m_Dusts)
    if (d) d->SetObjActive(false);
  m_mixtures_pos.clear();
  m_mixtures_help_pos.clear();
  m_free_mixtures.clear();
  for (G_Following_Item* b : m_Mixtures) {
    if (!b) continue;
    // Bottles taken away in a visit that was left half-way come back too.
    b->SetObjActive(true);
    m_free_mixtures.push_back(b);
    m_mixtures_pos.push_back(b->transform()->position());
    GameObj_Base* mark = b->m_Help_Blinker.empty() ? nullptr : b->m_Help_Blinker.front();
    // A bottle without a mark stores its own position instead, which keeps both position lists the
    // same length and index i meaning the same place in each.
    m_mixtures_help_pos.push_back(mark ? mark->transform()->position() : b->transform()->position());
  }
  RandomizeMixtureBottles();
  i_need_dusts = static_cast<int>(m_Dusts.size());
}

// Deals the recorded places out without repeats: each bottle draws an index from what is left, and
// that index is then erased. The help mark moves by the same index, so it stays with its bottle.
// The work is done on copies, as the recorded lists must survive.
void Cabinet_Dust_manager::RandomizeMixtureBottles() {
  std::vector<eng::Vec3> pos = m_mixtures_pos, help = m_mixtures_help_pos;
  for (G_Following_Item* b : m_Mixtures) {
    if (!b || pos.empty()) continue;
    int i = inst::PickIndex(pos.size());
    b->transform()->setPosition(pos[i]);
    if (!b->m_Help_Blinker.empty() && b->m_Help_Blinker.front() && i < static_cast<int>(help.size()))
      b->m_Help_Blinker.front()->transform()->setPosition(help[i]);
    pos.erase(pos.begin() + i);
    if (i < static_cast<int>(help.size())) help.erase(help.begin() + i);
  }
}

// Draws how much of the dust budget this visit uses up. With 5 left and a range of 2 to 3, a draw
// of 2.6 rounds to 3 and leaves 2; a next draw of 3 is cut to 2 and leaves 0; the visit after that
// gets 0, which ICured takes as the signal to clean.
int Cabinet_Dust_manager::NeededDust() {
  float r = eng::mathf::Round(eng::Random::Range(v_Dust_Counts.x, v_Dust_Counts.y));
  int result = r < v_Dust_Counts.x ? static_cast<int>(v_Dust_Counts.x) : std::min(static_cast<int>(r), i_need_dusts);
  i_dust_count = result;
  i_need_dusts -= result;
  return result;
}

// Sets up the cleaning scene. Bottles still on the shelf are hidden as well, so the locker refill
// starts from an empty shelf.
void Cabinet_Dust_manager::PlaceDust() {
  for (item_Mark* d : m_Dusts) {
    if (!d) continue;
    d->Spawn();
    if (d->m_col) d->m_col->setEnabled(true);
  }
  for (G_Following_Item* b : m_free_mixtures)
    if (b) b->SetObjActive(false);
  m_free_mixtures.clear();
}

void Cabinet_Dust_manager::RemoveMixtures(int count) {
  // A count below zero removes nothing and one above the stock removes all that is left, so
  // PickIndex is never asked to choose from an empty list.
  int n = std::clamp(count, 0, static_cast<int>(m_free_mixtures.size()));
  for (int k = 0; k < n; ++k) {
    int i = inst::PickIndex(m_free_mixtures.size());
    if (m_free_mixtures[i]) m_free_mixtures[i]->SetObjActive(false);
    m_free_mixtures.erase(m_free_mixtures.begin() + i);
  }
}

// ================================================================ locker

void Locker_cabinet::Init() {
  // The resting position and scale are taken once here, before the mover can shift the locker, and
  // Init_AtStart restores them.
  GameObj_Base::Init();
  default_pos = transform()->position();
  default_scale = transform()->localScale();
}

void Locker_cabinet::Init_AtStart() {
  // Routines stop before anything is put back, otherwise a door wait from an earlier visit could
  // still set b_Ready or spawn the bottles.
  StopAllRoutines();
  if (m_mover) m_mover->StopAllRoutines();
  transform()->setPosition(default_pos);
  transform()->setLocalScale(default_scale);
  b_Ready = false;
  for (MovePointToPoint* g : m_Glass_movers) {
    if (!g) continue;
    g->Stop();
    if (g->m_Point1) g->transform()->setPosition(g->m_Point1->position());
  }
}

// The first door's time stands for all of them, so doors with a longer move time would still be
// moving when the wait ends. It is 0 with no doors or a null first entry.
float Locker_cabinet::DoorTime() const {
  return !m_Glass_movers.empty() && m_Glass_movers.front() ? m_Glass_movers.front()->f_move_time : 0;
}

void Locker_cabinet::Spawn() {
  SetObjActive(true);
  // The job is set before the locker moves, with one count for each bottle place, so it is in
  // force by the time IDoorsOpened spawns the bottles.
  inst::SetJob(Global::job_Bottles, static_cast<int>(m_Bottles._points.size()));
  // Without a path the locker is simply there.
  if (m_mover) m_mover->Spawn(Vec2i{0, 0});
  else Complite();
}

void Locker_cabinet::Complite() {
  // This method serves both ends of the path, and b_Ready tells them apart. False means the locker
  // has just arrived and its doors must open; true means it has been filled and has driven off, so
  // the visit ends through IBack.
  if (b_Ready) {
    b_Ready = false;
    if (ActiveIn(this)) StartRoutine(IBack(), "IBack");
    return;
  }
  if (!ActiveIn(this)) return;
  for (MovePointToPoint* g : m_Glass_movers)
    if (g) g->Play(true, false);
  StopRoutine("IDoorsOpened");
  StartRoutine(IDoorsOpened(DoorTime()), "IDoorsOpened");
}

eng::Routine Locker_cabinet::IDoorsOpened(float wait) {
  co_await eng::WaitSeconds(wait);
  // Bottles appear only after the doors have had time to open. From here on the next Complite
  // counts as the departure.
  b_Ready = true;
  if (Instruments_manager* im = inst::Instruments()) im->SpawnInstrument(m_Bottles);
}

// Called by IChairOn once the bottles are in place: closes the doors, waits for them, then sends
// the locker along its second leg.
void Locker_cabinet::Touched() {
  if (!ActiveIn(this)) return;
  for (MovePointToPoint* g : m_Glass_movers)
    if (g) g->Play(false, false);
  StopRoutine("IDoorsClosed");
  StartRoutine(IDoorsClosed(DoorTime()), "IDoorsClosed");
}

eng::Routine Locker_cabinet::IDoorsClosed(float wait) {
  co_await eng::WaitSeconds(wait);
  // Normally true already; setting it again makes sure that Complite takes the departure branch
  // even if the opening had not finished.
  b_Ready = true;
  if (m_mover) m_mover->Play(Vec2i{1, 1});
  else Complite();
}

eng::Routine Locker_cabinet::IBack() {
  co_await eng::WaitSeconds(2);
  if (Game_Manager* m = inst::Area()) m->BackButton();
}

// ================================================================ cabinet

EAnimal Cabinet_manager::SmallToBig(EAnimal s) {
  switch (s) {
    case EAnimal::small_Bear: return EAnimal::big_Bear;
    case EAnimal::small_Bear_2: return EAnimal::big_Bear_2;
    case EAnimal::small_Crocodile: return EAnimal::big_Crocodile;
    case EAnimal::small_Elefant: return EAnimal::big_Elefant;
    case EAnimal::small_Elefant_2: return EAnimal::big_Elefant_2;
    case EAnimal::small_Giraf: return EAnimal::big_Giraf;
    case EAnimal::small_Giraf_2: return EAnimal::big_Giraf_2;
    case EAnimal::small_Hippo: return EAnimal::big_Hippo;
    case EAnimal::small_Hippo_2: return EAnimal::big_Hippo_2;
    case EAnimal::small_Lion: return EAnimal::big_Lion;
    case EAnimal::small_Lion_2: return EAnimal::big_Lion_2;
    case EAnimal::small_Panda: return EAnimal::big_Panda;
    case EAnimal::small_Panda_2: return EAnimal::big_Panda_2;
    // The monkey, the owl and the penguin come to the close-up in their big looks too
    // (their small looks carry no marks and no plan: the visit would stop there).
    case EAnimal::small_Monkey: return EAnimal::big_Monkey;
    case EAnimal::small_Owl: return EAnimal::big_Owl;
    case EAnimal::small_Pinguin: return EAnimal::big_Pinguin;
    default: return s;
  }
}

EAnimal Cabinet_manager::BigToSmall(EAnimal b) {
  // Searches for the inverse of SmallToBig over the whole enum. The kind != b test is needed
  // because unmapped kinds map to themselves: big_Bear would otherwise match itself as well as
  // small_Bear.
  for (const auto& [name, kind] : EnumTable(EAnimal{}))
    if (kind != b && SmallToBig(kind) == b) return kind;
  return b;
}

// These patients laugh only when the lens close-up has faded back, in FadeLensAfterFade2, and not
// at each curing job as the others do.
bool Cabinet_manager::IsLensKind(EAnimal b) {
  return b == EAnimal::big_Elefant_2 || b == EAnimal::big_Giraf_2 || b == EAnimal::big_Hippo_2;
}

bool Cabinet_manager::IsCandy(EInstrument k) {
  return k == EInstrument::_candy_1 || k == EInstrument::_candy_2 || k == EInstrument::_candy_3 ||
         k == EInstrument::_candy_Smile || k == EInstrument::_candy_Chocolad;
}

Animal_base* Cabinet_manager::Patient(EAnimal kind) const {
  Scene_Manager* sm = Scene_Manager::insta;
  if (!sm || !sm->m_Animals_manager) return nullptr;
  return dynamic_cast<Animal_base*>(sm->m_Animals_manager->GetAnimal(kind));
}

// Null covers no plan, a negative index and an index past the end, so callers can pass
// i_choosed_item while it is still -1.
const CInstrumentAnimal* Cabinet_manager::Step(int index) const {
  if (!e_Current_InstrumentAnimal || index < 0 || index >= static_cast<int>(e_Current_InstrumentAnimal->size()))
    return nullptr;
  return &(*e_Current_InstrumentAnimal)[index];
}

int Cabinet_manager::PlanSize() const {
  return e_Current_InstrumentAnimal ? static_cast<int>(e_Current_InstrumentAnimal->size()) : 0;
}

// The callback goes in by method name, so renaming a method used here means changing its string
// too. It is registered before the fade starts, so that even a very short fade finds it. A fade to
// 1 blocks input, and the callback that ends the following fade to 0 has to call Block(false).
void Cabinet_manager::Fade(float alpha, const char* then) {
  Scene_Manager* sm = Scene_Manager::insta;
  if (!sm) return;
  if (alpha >= 1) Block(true);
  if (sm->m_fader) sm->m_fader->AddCBFunc(this, then);
  sm->StartFade(alpha, time_fade);
}

void Cabinet_manager::Block(bool value) {
  if (Scene_Manager* sm = Scene_Manager::insta) sm->BlockControlCollider(value, this);
}

// Called once the screen is light again after a scene change, before the next instrument appears.
void Cabinet_manager::InitController() {
  Scene_Manager* sm = Scene_Manager::insta;
  if (!sm) return;
  if (auto* ctrl = dynamic_cast<TouchReceiver*>(sm->m_itemController)) ctrl->Initilization();
}

void Cabinet_manager::Laugh(EAnimal kind) {
  if (Animal_base* a = Patient(kind)) inst::Play(a->m_Laught_sound);
}

void Cabinet_manager::ChairSound() { inst::Play(a_Chair_sound); }

void Cabinet_manager::Init() {
  Game_Manager::Init();
  if (!m_Pacient_Big_Point.empty()) seat_ = m_Pacient_Big_Point.back()._point2;
  if (seat_) seat_at_ = seat_->position();
  if (m_Chair_near) {
    chair_at_ = m_Chair_near->transform()->position();
    chair_scale_ = m_Chair_near->transform()->localScale();
  }
}

float Cabinet_manager::NarrowScreenBlend() {
  const float h = static_cast<float>(eng::Screen::height());
  if (h <= 0) return 0;
  const float aspect = static_cast<float>(eng::Screen::width()) / h;
  constexpr float kWide = 16.0f / 9.0f, kSquare = 4.0f / 3.0f;
  return eng::mathf::Clamp01((kWide - aspect) / (kWide - kSquare));
}

float Cabinet_manager::FitCloseup() {
  const float t = NarrowScreenBlend();
  const float s = 1 + t * (f_Closeup_Square_Scale - 1);
  const eng::Vec3 seat = seat_at_ + eng::Vec3{v_Closeup_Square_Shift.x, v_Closeup_Square_Shift.y, 0} * t;
  if (seat_) seat_->setPosition(seat);
  if (m_Chair_near) {
    // The chair keeps its place under the patient.
    eng::Transform* chair = m_Chair_near->transform();
    eng::Vec3 at = seat + (chair_at_ - seat_at_) * s;
    at.z = chair_at_.z;
    chair->setPosition(at);
    chair->setLocalScale(chair_scale_ * s);
  }
  return s;
}

void Cabinet_manager::Relayout() {
  // The far view has nothing laid out by the screen's shape; the close-up has (and is
  // fitted again as it comes in).
  if (!ActiveIn(this)) return;
  const eng::Vec3 oldSeat = seat_ ? seat_->position() : eng::Vec3{};
  const float s = FitCloseup();
  const float ratio = closeup_scale_ > 0 ? s / closeup_scale_ : 1;
  closeup_scale_ = s;
  eng::Vec3 moved = (seat_ ? seat_->position() : eng::Vec3{}) - oldSeat;
  moved.z = 0;
  Animal_base* big = Patient(e_big_animal);
  if (!big || !in_closeup_ || !big->gameObject()->activeSelf()) return;
  if (big->m_MoverDirector)
    for (CPoitsForMover& leg : big->m_MoverDirector->m_Points) leg._scale = leg._scale * ratio;
  if (m_Lens_Back && m_Lens_Back->activeSelf()) {
    // Out of view for the eye close-up: it comes back to the new seat.
    v_animal_def_point = v_animal_def_point + moved;
    return;
  }
  eng::Transform* tr = big->transform();
  tr->setPosition(tr->position() + moved);
  eng::Vec3 sc = tr->localScale();
  tr->setLocalScale({sc.x * ratio, sc.y * ratio, sc.z});
}

void Cabinet_manager::Init_AtStart() {
  Game_Manager::Init_AtStart();
  b_started_ = false;
  in_closeup_ = false;
  if (m_Cabinet_Back) m_Cabinet_Back->SetActive(true);
  if (m_Lens_Back) m_Lens_Back->SetActive(false);
  if (m_Chair_Mover) {
    m_Chair_Mover->Stop();
    if (m_Chair_Mover->m_Point1) m_Chair_Mover->transform()->setPosition(m_Chair_Mover->m_Point1->position());
  }
  for (CPanelForAnimal& p : m_Panels)
    if (p._panel) p._panel->Init_AtStart();
  if (m_Chair_far) m_Chair_far->SetActive(true);
  if (m_Chair_near) m_Chair_near->SetActive(false);
  b_set_in_chair = false;

  Global::game_cured_animal = EAnimal::none;
  i_current_item = 0;
  i_choosed_item = -1;

  EAnimal chosen = Global::game_choosed_animal;
  if (Animal_base* small = Patient(chosen)) {
    if (small->m_MoverDirector) small->m_MoverDirector->m_Points = m_Pacient_Points;
    small->Spawn(Vec2i{-1, -1});
  }
  e_current_animal = chosen;
  SmallToBigAnimal();
  Animal_base* big = Patient(e_big_animal);
  e_Current_InstrumentAnimal = big ? &big->m_Instrument_order : nullptr;
  b_Playing = true;

  if (m_Dust_manager) {
    if (Global::i_cabinet_mixture_remove <= 0) {
      m_Dust_manager->FirstInit();
    } else {
      m_Dust_manager->RemoveMixtures(Global::i_cabinet_mixture_remove);
      Global::i_cabinet_mixture_remove = 0;
    }
  }
  Global::help_Cabinet1 = true;
}

void Cabinet_manager::SmallToBigAnimal() {
  e_small_animal = Global::game_choosed_animal;
  Global::game_choosed_animal = SmallToBig(e_small_animal);
  e_big_animal = Global::game_choosed_animal;
}

// Undoes SmallToBigAnimal and records the cure, so code outside the cabinet sees the small kind
// again.
void Cabinet_manager::BigToSmallAnimal() {
  Global::game_choosed_animal = e_small_animal;
  Global::game_cured_animal = e_small_animal;
}

void Cabinet_manager::RenamePanels() {
  for (CPanelForAnimal& p : m_Panels) p._name = std::string(Name(p._animal));
}

void Cabinet_manager::ActivateControl() {
  Game_Manager::ActivateControl();
  Block(false);
}

void Cabinet_manager::CompliteMoveAnimation(EAnimal _animal, EAnim _animation) {
  // Only the first seating of a visit counts. Later steps may trigger the seat animation again,
  // and that must not repeat the sound or the finger hint.
  if (_animation != EAnim::seat || b_set_in_chair) return;
  b_set_in_chair = true;
  if (Animal_base* big = Patient(e_big_animal)) inst::Play(big->m_SeatInChar_sound);
  if (ActiveIn(this)) {
    StopRoutine("ISeatHint");
    StartRoutine(ISeatHint(), "ISeatHint");
  }
}

eng::Routine Cabinet_manager::ISeatHint() {
  co_await eng::WaitSeconds(0.25f);
  if (!Global::help_Cabinet1) co_return;
  Global::help_Cabinet1 = false;
  if (!m_Help_Fingers.empty())
    if (Fingers_Manager* fm = Fingers_Manager::insta) fm->StartFinger(m_Help_Fingers.front());
}

void Cabinet_manager::StartGame() {
  // The hint answers once: a second tap during the zoom changes nothing.
  if (b_started_) return;
  b_started_ = true;
  Block(true);
  if (ActiveIn(this)) StartRoutine(IStartGame(), "IStartGame");
}

eng::Routine Cabinet_manager::IStartGame() {
  co_await eng::WaitSeconds(0.1f);
  // The player may have pressed back during the short wait, and the fade must not start in an area
  // that is being left.
  if (!b_Playing) co_return;
  StopRoutine("IZoom");
  StartRoutine(IZoom(), "IZoom");
  Fade(1, "MiddleFadeFarToNear");
}

eng::Routine Cabinet_manager::IZoom() {
  Scene_Manager* sm = Scene_Manager::insta;
  eng::Camera* cam = sm ? sm->m_Camera : nullptr;
  if (!cam) co_return;
  float t = 0;
  while (t < 1) {
    // The size shrinks evenly from 1 to 0.75 over the fade time, so halfway it is 0.875. It runs
    // beside the fade to dark of the same length, and the jump back to 1 after the loop falls
    // about when the screen is dark. A fade time of zero or less finishes in one step instead of
    // dividing by it.
    cam->orthographicSize = 1 - 0.25f * eng::mathf::Clamp01(t);
    t += time_fade > 0 ? eng::Time::deltaTime() / time_fade : 1.0f;
    co_await eng::NextFrame();
  }
  cam->orthographicSize = 1;
}

void Cabinet_manager::MiddleFadeFarToNear() {
  if (m_Chair_far) m_Chair_far->SetActive(false);
  if (m_Chair_near) m_Chair_near->SetActive(true);
  if (Animal_base* small = Patient(e_small_animal); small && e_small_animal != e_big_animal) small->Init_AtStart();
  const float scale = FitCloseup();
  closeup_scale_ = scale;
  in_closeup_ = true;
  if (Animal_base* big = Patient(e_big_animal)) {
    if (big->m_MoverDirector) {
      big->m_MoverDirector->m_Points = m_Pacient_Big_Point;
      for (CPoitsForMover& leg : big->m_MoverDirector->m_Points) leg._scale = leg._scale * scale;
    }
    big->Spawn(Vec2i{-1, -1});
  }
  e_current_animal = e_big_animal;
  Fade(0, "AfterFadeFarToNearComplite");
}

void Cabinet_manager::AfterFadeFarToNearComplite() {
  Block(false);
  InitController();
  StopRoutine("IDelayedInstrument");
  StartRoutine(IDelayedInstrument(), "IDelayedInstrument");
}

// Returns why a step cannot be played in this scene, or an empty string if it can.
// IDelayedInstrument skips a step with a problem, since an instrument that never arrives would
// never leave and the plan would stall there.
std::string Cabinet_manager::StepProblem(const CInstrumentAnimal& step, EAnimal big) const {
  const CInstrument* entry = EntryOf(step._instrument);
  if (!entry || entry->_item.empty()) return "no instrument " + std::string(Name(step._instrument)) + " in the scene";
  G_Following_Item* first = dynamic_cast<G_Following_Item*>(entry->_item.front());
  if (step._instrument == EInstrument::_patch && step._helps_1.empty()) return "a plaster step with no marks";
  if (IsCandy(step._instrument))
    if (auto* candy = dynamic_cast<item_Candy*>(first); candy && candy->m_Sprites.empty())
      return "a candy with no sprites";
  if (step._instrument == EInstrument::_rentget) {
    auto* board = dynamic_cast<item_rentgen_Tablo*>(InstrumentOf(EInstrument::_rentgen_Tablo));
    if (!board || board->PanelOf(big) < 0) return "no X-ray board panel for " + std::string(Name(big));
  }
  return {};
}

eng::Routine Cabinet_manager::IDelayedInstrument() {
  co_await eng::WaitSeconds(1);
  const CInstrumentAnimal* step = Step(i_current_item);
  if (!step) co_return;
  // Marks the step as started, which is what allows NextItem to move past it. It has to happen
  // before the problem check, because a skipped step also goes through NextItem.
  i_choosed_item = i_current_item;
  Global::current_instrument = step->_instrument;
  if (std::string why = StepProblem(*step, e_big_animal); !why.empty()) {
    eng::log::Warn("cabinet: step " + std::to_string(i_current_item) + " of " + std::string(Name(e_big_animal)) +
                   " skipped: " + why);
    NextItem();
    co_return;
  }
  // The lens needs its own backdrop, so the spawn waits for FadeToLensAfterFade instead of
  // happening here.
  if (step->_instrument == EInstrument::_Glass_Lens) {
    FadeToLens();
    co_return;
  }
  if (Instruments_manager* im = inst::Instruments()) im->SpawnInstrument(*step);
}

void Cabinet_manager::Item_On_Screen() {
  const CInstrumentAnimal* step = Step(i_choosed_item);
  // Sweets are the exception: the patient takes fright at other instruments but not at a candy.
  if (i_choosed_item < 0 || !step || IsCandy(step->_instrument)) return;
  if (Animal_base* big = Patient(e_big_animal); big && ActiveIn(big)) big->Scared();
}

void Cabinet_manager::JobComplited(const std::string& _jobName) {
  Game_Manager::JobComplited(_jobName);
  if (_jobName != m_JobName) return;
  Animal_base* big = Patient(e_big_animal);
  // The base call comes first, so this reads the counter after the base has handled the job.
  // Bandages cure once per part: if the counter reads 2, 1 and then 0, the first two cure here and
  // the last in the curing branch, three in all. The patient's i_Aid_count has to allow for that.
  if (m_JobCounter != 0) {
    if (_jobName == Global::job_Bints && big) big->Cured();
    return;
  }
  if (CuringJob(_jobName)) {
    if (big) big->Cured();
    if (G_Following_Item* desk = InstrumentOf(EInstrument::_Desk)) desk->Item_Move_Off_Screen();
    const CInstrumentAnimal* step = Step(i_current_item);
    if (!step) return;
    // The flags are tried in order and the first one set decides the reaction: happy, then open
    // mouth, then back to sitting.
    if (step->_happyAnim) {
      if (!IsLensKind(e_big_animal)) Laugh(e_small_animal);
      inst::Trigger(big, Global::anim_Happy_3);
    } else if (step->_openMouthAnimIfAway) {
      inst::Trigger(big, Global::anim_Open_Mouth);
    } else if (step->_idleAnimIfAway) {
      inst::Trigger(big, Global::anim_Seat);
    }
  } else if (_jobName == Global::job_Candy) {
    Animal_Fully_Cured();
  } else if (_jobName == Global::job_WashCloth) {
    if (G_Following_Item* cloth = InstrumentOf(EInstrument::WashCloth_2)) cloth->Item_Move_Off_Screen();
  } else if (_jobName == Global::job_Bottles) {
    if (Scene_Manager* sm = Scene_Manager::insta) sm->FinalSalut();
    if (G_Following_Item* desk = InstrumentOf(EInstrument::_Desk)) desk->Item_Move_Off_Screen();
  }
}

void Cabinet_manager::Item_On_Resp() {
  // Once all bones are in place the X-ray machine is sent away. Bones are in MovesOnJob, so an
  // instrument leaving the screen then advances the plan.
  if (m_JobName == Global::job_Bones && m_JobCounter == 0)
    if (G_Following_Item* machine = InstrumentOf(EInstrument::_rentget)) machine->Item_Move_Off_Screen();
}

// Chooses what follows an instrument's exit by the job in force: the next step, the chair moving
// away after the wiping, the chair coming back after the bottles, or the fade out of the lens
// view.
void Cabinet_manager::Item_Off_Screen() {
  if (MovesOnJob(m_JobName)) {
    NextItem();
  } else if (m_JobName == Global::job_WashCloth) {
    if (ActiveIn(this)) StartRoutine(IChairOff(), "IChairOff");
  } else if (m_JobName == Global::job_Bottles) {
    if (ActiveIn(this)) StartRoutine(IChairOn(), "IChairOn");
  } else if (m_JobName == Global::job_GlasLens) {
    LensToBack();
  }
}

void Cabinet_manager::NextItem() {
  // One step moves the plan on once, however many of its instruments leave.
  if (i_choosed_item != i_current_item) return;
  ++i_current_item;
  if (i_current_item < PlanSize() && ActiveIn(this)) {
    StopRoutine("IDelayedInstrument");
    StartRoutine(IDelayedInstrument(), "IDelayedInstrument");
  }
}

// ---------------------------------------------------------------- lens close-up

void Cabinet_manager::FadeToLens() { Fade(1, "FadeToLensFade"); }

void Cabinet_manager::FadeToLensFade() {
  if (m_Cabinet_Back) m_Cabinet_Back->SetActive(false);
  if (m_Lens_Back) m_Lens_Back->SetActive(true);
  if (Animal_base* big = Patient(e_big_animal)) {
    // The patient is parked out of the way for the close-up rather than hidden, and LensToFade
    // puts it back at the stored position.
    v_animal_def_point = big->transform()->position();
    big->transform()->setPosition({0, 10, 0});
  }
  if (const CInstrumentAnimal* step = Step(i_choosed_item))
    if (const CInstrument* entry = EntryOf(step->_instrument)) {
      // One lens copy is drawn at random and put to work while the others are switched off, all
      // before the screen lights up.
      int chosen = inst::PickIndex(entry->_item.size());
      for (size_t i = 0; i < entry->_item.size(); ++i)
        if (auto* copy = dynamic_cast<G_Following_Item*>(entry->_item[i])) copy->Work(static_cast<int>(i) == chosen);
    }
  Fade(0, "FadeToLensAfterFade");
}

void Cabinet_manager::FadeToLensAfterFade() {
  Block(false);
  if (const CInstrumentAnimal* step = Step(i_choosed_item))
    if (Instruments_manager* im = inst::Instruments()) im->SpawnInstrument(*step);
}

void Cabinet_manager::LensToBack() { Fade(1, "LensToFade"); }

void Cabinet_manager::LensToFade() {
  if (m_Cabinet_Back) m_Cabinet_Back->SetActive(true);
  if (m_Lens_Back) m_Lens_Back->SetActive(false);
  if (Animal_base* big = Patient(e_big_animal)) big->transform()->setPosition(v_animal_def_point);
  // Frame copies that are active at this point are put back to work for the normal view; inactive
  // ones are left alone.
  if (const CInstrument* frames = EntryOf(EInstrument::_Glass_Oprava))
    for (auto* c : frames->_item)
      if (auto* copy = dynamic_cast<G_Following_Item*>(c); copy && ActiveIn(copy)) copy->Work(true);
  Fade(0, "FadeLensAfterFade2");
}

void Cabinet_manager::FadeLensAfterFade2() {
  if (IsLensKind(e_big_animal)) Laugh(e_small_animal);
  Block(false);
  // The lens step moves the plan on here, after the fade, so the next instrument cannot arrive
  // over the close-up backdrop.
  NextItem();
}

// ---------------------------------------------------------------- the cure

void Cabinet_manager::Animal_Fully_Cured() {
  // Input stays blocked through the celebration, and the back button slides away too. Only
  // AfterFade_2 lifts the block again, on the cleaning path.
  Block(true);
  if (UI_Manager* ui = UI_Manager::_this())
    if (UI_Button_Move* back = Holder(ui->button_Back)) back->GetAway(false);
  if (ActiveIn(this)) {
    StopRoutine("ICured");
    StartRoutine(ICured(), "ICured");
  }
}

eng::Routine Cabinet_manager::ICured() {
  co_await eng::WaitSeconds(2);
  Laugh(e_small_animal);
  inst::Trigger(Patient(e_big_animal), Global::anim_Happy);
  // Must come before the trace and before BackButton, so that the area is left with the small kind
  // set as chosen and as cured.
  BigToSmallAnimal();
  eng::trace::Emit("cured", {{"animal", std::string(Name(e_small_animal))}});
  if (Scene_Manager* sm = Scene_Manager::insta) sm->FinalSalut();
  co_await eng::WaitSeconds(5);
  // Without a dust manager the value 1 leads straight to leaving, since there is nothing to clean.
  i_need_dust = m_Dust_manager ? m_Dust_manager->NeededDust() : 1;
  if (i_need_dust <= 0) {
    StartRoutine(ICleaning(), "ICleaning");
    co_return;
  }
  // Carries the count over to the next Init_AtStart, which takes that many bottles off the shelf.
  Global::i_cabinet_mixture_remove = i_need_dust;
  BackButton();
}

eng::Routine Cabinet_manager::ICleaning() {
  co_await eng::WaitSeconds(0.1f);
  if (!b_Playing) co_return;
  Fade(1, "Cleaning");
}

void Cabinet_manager::Cleaning() {
  if (m_Chair_near) m_Chair_near->SetActive(false);
  if (m_Chair_far) m_Chair_far->SetActive(true);
  if (m_Dust_manager) m_Dust_manager->PlaceDust();
  if (Animal_base* big = Patient(e_big_animal)) big->Init_AtStart();
  in_closeup_ = false;
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_FinalSalut) sm->m_FinalSalut->Off_Objects();
  Fade(0, "AfterFade_2");
}

void Cabinet_manager::AfterFade_2() {
  Block(false);
  InitController();
  if (Instruments_manager* im = inst::Instruments()) im->SpawnInstrument(EInstrument::WashCloth_2);
}

eng::Routine Cabinet_manager::IChairOff() {
  float wait = 0;
  if (m_Chair_Mover) {
    m_Chair_Mover->Play(true, false);
    // The locker comes only after the chair has cleared the floor; without a chair mover it comes
    // at once.
    wait = m_Chair_Mover->f_move_time;
  }
  ChairSound();
  co_await eng::WaitSeconds(wait);
  if (m_Locker) m_Locker->Spawn();
}

eng::Routine Cabinet_manager::IChairOn() {
  // The shelf has been refilled, so the next visit must begin a new cycle with FirstInit. The
  // locker then starts closing, and its departure ends the visit through IBack.
  Global::i_cabinet_mixture_remove = 0;
  if (m_Locker) m_Locker->Touched();
  co_await eng::WaitSeconds(1);
  if (m_Chair_Mover) m_Chair_Mover->Play(false, false);
  ChairSound();
}

// ---------------------------------------------------------------- leaving

void Cabinet_manager::BackButton() {
  // Cleared first, so that IStartGame and ICleaning, if still waiting, give up instead of starting
  // a fade. The controller is removed before the base class takes the area down.
  b_Playing = false;
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm)
    if (IInputHub* hub = PortOf<IInputHub>(sm->m_InputClass)) hub->RemoveController(sm->m_itemController);
  if (UI_Manager* ui = UI_Manager::_this())
    if (UI_Button_Move* next = Holder(ui->button_Next); next && next->OnScreen()) next->GetAway(false);
  Game_Manager::BackButton();
}

void Cabinet_manager::DisableManager() {
  Game_Manager::DisableManager();
  if (Fingers_Manager* fm = Fingers_Manager::insta) fm->HideFingers();
  // The plan belongs to the patient. With the pointer cleared, a late callback finds no step and a
  // plan size of 0.
  e_Current_InstrumentAnimal = nullptr;
}

}  // namespace game
