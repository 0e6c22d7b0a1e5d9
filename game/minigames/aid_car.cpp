/*
 * Runs the ambulance visit as a chain of delays and callbacks. Init_AtStart spawns the patient and
 * copies its instrument order, ActivateControl starts the waiting, and IDelayedInstrument brings
 * the instrument of step i_current_item. Its reports come back through Item_On_Screen,
 * JobComplited and Item_Off_Screen; the last of these moves the index on, and the finished
 * job_Candy starts the farewell that ends in BackButton. The job name and counter tested on the
 * way belong to the base class. The heart monitor and the passing vehicle run by themselves beside
 * the plan.
 */
#include "game/minigames/aid_car.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/platform/resources.h"
#include "game/framework/global.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/hospital/animal_base.h"
#include "game/input/following_item.h"
#include "game/input/touch_input.h"
#include "game/minigames/road_trip.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {

bool IsSweet(EInstrument e) {
  return e == EInstrument::_candy_1 || e == EInstrument::_candy_2 || e == EInstrument::_candy_3 ||
         e == EInstrument::_candy_Smile || e == EInstrument::_candy_Chocolad;
}

// These jobs end in two stages: JobComplited plays the cure, and Item_Off_Screen moves the plan on
// once the instrument has left. Both ask here, so they agree about which jobs do so.
bool AdvancesOffScreen(const std::string& job) {
  return job == Global::job_Bones || job == Global::job_Bints || job == Global::job_Spray_Mixture;
}

void Trigger(Animal_base* a, const std::string& name) {
  if (a && a->m_MoverDirector && a->m_MoverDirector->m_Animator) a->m_MoverDirector->m_Animator->SetTrigger(name);
}

// The patient brought from the road lies in the ambulance close up: the close-up look
// of the kind the road showed.
EAnimal CloseUp(EAnimal a) {
  // "small_" has six characters, so "small_x" leaves "x" and is looked up as "big_x". A kind
  // without the prefix or without a big twin comes back unchanged.
  std::string n(Name(a));
  EAnimal big = a;
  if (n.rfind("small_", 0) == 0 && Parse("big_" + n.substr(6), big)) return big;
  return a;
}

void Play(eng::AudioClip* clip) {
  if (SoundManager* snd = SoundManager::insta; snd && clip) snd->PlaySound(clip);
}

}  // namespace

// ================================================================ AidCar_Manager

void AidCar_Manager::Init() {
  Game_Manager::Init();
  // Init_AtStart places the pillow at this remembered spot plus the patient's offset; adding to
  // the current place instead would pile the offsets up visit after visit.
  if (m_Pillow) v_Pillow_pos = m_Pillow->localPosition();
}

EAnimal AidCar_Manager::GetCurrentAnimal() { return animal_ ? animal_->m_Animal : e_current_animal; }

const CInstrumentAnimal* AidCar_Manager::Step(int index) const {
  if (index < 0 || index >= static_cast<int>(e_Current_InstrumentAnimal.size())) return nullptr;
  return &e_Current_InstrumentAnimal[static_cast<size_t>(index)];
}

G_Following_Item* AidCar_Manager::Required(EInstrument kind) {
  Scene_Manager* sm = Scene_Manager::insta;
  G_Following_Item* item = sm && sm->m_Instrument_manager ? sm->m_Instrument_manager->GetInstrument(kind) : nullptr;
  if (!item) {
    bool& warned = kind == EInstrument::_Desk ? warnedDesk_ : warnedXray_;
    if (!warned)
      eng::log::Warn(std::string("ambulance: no ") + (kind == EInstrument::_Desk ? "desk" : "X-ray machine") +
                     " among the instruments; skipped");
    warned = true;
  }
  return item;
}

void AidCar_Manager::InitController() {
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_itemController) sm->m_itemController->Initilization();
}

void AidCar_Manager::Init_AtStart() {
  Game_Manager::Init_AtStart();
  warnedDesk_ = warnedXray_ = false;
  for (CPanelForAnimal& p : m_Panels)
    if (p._panel) p._panel->Init_AtStart();
  for (MovePointToPoint* a : m_Accesories) {
    if (!a) continue;
    a->Stop();
    if (a->m_Point1) a->transform()->setPosition(a->m_Point1->position());
  }
  e_current_animal = CloseUp(Global::game_choosed_animal);
  i_current_item = 0;
  i_choosed_item = -1;
  Scene_Manager* sm = Scene_Manager::insta;
  animal_ = sm && sm->m_Animals_manager ? sm->m_Animals_manager->GetAnimal(e_current_animal) : nullptr;
  if (animal_ && animal_->m_MoverDirector) animal_->m_MoverDirector->m_Points = m_Animal_movePoints;
  // Called even when no patient was found, because it first gives back an animator still on loan
  // from an earlier visit.
  LieDown(true);
  if (sm && sm->m_Animals_manager && m_Animal_point)
    sm->m_Animals_manager->SpawnAnimal(e_current_animal, m_Animal_point, Vec2i{-1, -1});
  // The order is taken once the patient is spawned: spawning picks the marks of each
  // step and writes them into the patient's order, and the steps here are copies.
  e_Current_InstrumentAnimal = animal_ ? animal_->m_Instrument_order : std::vector<CInstrumentAnimal>{};
  if (m_Pillow) m_Pillow->setLocalPosition(v_Pillow_pos + (animal_ ? animal_->m_Offset : eng::Vec3{}));
}

void AidCar_Manager::ActivateControl() {
  Game_Manager::ActivateControl();
  Accesories(true);
  InitController();
  if (Scene_Manager* sm = Scene_Manager::insta) sm->BlockControlCollider(false, this);
  StopRoutine("IDelayedStart");
  StartRoutine(IDelayedStart(), "IDelayedStart");
}

// With the second waited in IDelayedInstrument, the first instrument comes 2.5 seconds after
// control is given; later ones come one second after NextItem.
eng::Routine AidCar_Manager::IDelayedStart() {
  co_await eng::WaitSeconds(1.5f);
  StopRoutine("IDelayedInstrument");
  StartRoutine(IDelayedInstrument(), "IDelayedInstrument");
}

void AidCar_Manager::Accesories(bool _value) {
  for (MovePointToPoint* a : m_Accesories) {
    if (!a) continue;
    if (a->b_use_X_curve) a->Play(_value, true);
    else if (a->b_use_Y_curve) a->PlayY(_value, true);
    else a->Play(_value, false);
  }
}

eng::Routine AidCar_Manager::IDelayedInstrument() {
  co_await eng::WaitSeconds(1);
  const CInstrumentAnimal* step = Step(i_current_item);
  // Only a step inside the order brings an instrument: an empty order brings none.
  if (!step) co_return;
  // NextItem raises i_current_item a second before the next instrument is brought, so
  // Item_On_Screen reads this copy, which names the step that was really spawned.
  i_choosed_item = i_current_item;
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_Instrument_manager) sm->m_Instrument_manager->SpawnInstrument(*step);
}

void AidCar_Manager::Complite(const std::string& _string, bool _value) {
  if (_string != Global::str_MovePointToPoint || !_value) return;
  if (Scene_Manager* sm = Scene_Manager::insta) sm->BlockControlCollider(false, this);
  InitController();
  if (animal_) Play(animal_->m_SeatInChar_sound);
}

void AidCar_Manager::Item_On_Screen() {
  const CInstrumentAnimal* step = Step(i_choosed_item);
  if (!step || IsSweet(step->_instrument)) return;
  if (animal_) animal_->Scared();
}

void AidCar_Manager::Item_On_Resp() {
  if (m_JobName == Global::job_Bones && m_JobCounter == 0)
    if (G_Following_Item* xray = Required(EInstrument::_rentget)) xray->Item_Move_Off_Screen();
}

void AidCar_Manager::Item_Off_Screen() {
  if (AdvancesOffScreen(m_JobName)) NextItem();
}

// With three steps the index goes 0, 1, 2, 3; Step(3) is null, so nothing more is started after
// the last one.
void AidCar_Manager::NextItem() {
  i_current_item += 1;
  if (!Step(i_current_item)) return;
  StopRoutine("IDelayedInstrument");
  StartRoutine(IDelayedInstrument(), "IDelayedInstrument");
}

// The base class takes the report first, so the tests below see the counter as it leaves it. Zero
// means the whole job is done; job_Bints with some still left gets only the Cured reaction and
// neither sends the desk away nor changes the pose.
void AidCar_Manager::JobComplited(const std::string& _jobName) {
  Game_Manager::JobComplited(_jobName);
  if (_jobName != m_JobName) return;
  if (m_JobCounter == 0 && AdvancesOffScreen(_jobName)) {
    if (animal_) animal_->Cured();
    if (G_Following_Item* desk = Required(EInstrument::_Desk)) desk->Item_Move_Off_Screen();
    // i_current_item still names the finished step, as only NextItem raises it. The flags are
    // asked in order: a step with both _happyAnim and _idleAnimIfAway laughs and does not sit.
    if (const CInstrumentAnimal* step = Step(i_current_item)) {
      if (step->_happyAnim) {
        if (animal_) Play(animal_->m_Laught_sound);
        Trigger(animal_, Global::anim_Happy_3);
      } else if (step->_openMouthAnimIfAway) {
        Trigger(animal_, Global::anim_Open_Mouth);
      } else if (step->_idleAnimIfAway) {
        Trigger(animal_, Global::anim_Seat);
      }
    }
    if (_jobName == Global::job_Bones) Trigger(animal_, Global::anim_AfterRentgen);
  } else if (m_JobCounter == 0 && _jobName == Global::job_Candy) {
    Animal_Fully_Cured();
  } else if (m_JobCounter != 0 && _jobName == Global::job_Bints) {
    if (animal_) animal_->Cured();
  }
}

void AidCar_Manager::Animal_Fully_Cured() {
  eng::trace::Emit("cured", {{"animal", std::string(Name(Global::game_choosed_animal))}});
  StopRoutine("IAnimal_Fully_Cured");
  StartRoutine(IAnimal_Fully_Cured(), "IAnimal_Fully_Cured");
}

eng::Routine AidCar_Manager::IAnimal_Fully_Cured() {
  co_await eng::WaitSeconds(2);
  if (animal_) Play(animal_->m_Laught_sound);
  Trigger(animal_, Global::anim_Happy);
  if (Scene_Manager* sm = Scene_Manager::insta) sm->FinalSalut();
  co_await eng::WaitSeconds(5);
  BackButton();
}

// At most one animator is on loan at a time. Its own controller is loaded anew from
// controllerPath, so that string must go on naming the patient's own file while the lying one is
// in place.
void AidCar_Manager::LieDown(bool lie) {
  if (lying_) {  // given back first, whoever lies down next
    if (auto own = eng::AnimatorController::Load(lying_->controllerPath)) lying_->SetController(own);
    lying_ = nullptr;
  }
  eng::Animator* an = lie && animal_ && animal_->m_MoverDirector ? animal_->m_MoverDirector->m_Animator : nullptr;
  const std::string ext = ".json";
  // Only a path that ends in ".json" with something before it can have a twin: "a/b.json" gives
  // "a/b_lying.json". Otherwise the patient keeps its own animator.
  if (!an || an->controllerPath.size() <= ext.size() ||
      an->controllerPath.compare(an->controllerPath.size() - ext.size(), ext.size(), ext) != 0)
    return;
  std::string path = an->controllerPath.substr(0, an->controllerPath.size() - ext.size()) + "_lying" + ext;
  if (!eng::Resources::Exists(path)) return;
  if (auto lying = eng::AnimatorController::Load(path)) {
    an->SetController(lying);
    lying_ = an;
  }
}

void AidCar_Manager::DisableManager() {
  LieDown(false);
  Game_Manager::DisableManager();
}

void AidCar_Manager::BackButton() {
  if (InputClass* hub = InputClass::insta)
    if (Scene_Manager* sm = Scene_Manager::insta) hub->RemoveController(sm->m_itemController);
  Game_Manager::BackButton();
}

// ================================================================ AidCar_Monitor

void AidCar_Monitor::Init() {
  GameObj_Base::Init();
  if (m_Pulses_tr) m_pulses_tr_def_pos = m_Pulses_tr->localPosition();
  v_move_speed = {f_move_speed, 0, 0};
}

void AidCar_Monitor::Init_AtStart() {
  if (m_HeartBlinker) m_HeartBlinker->Play();
  for (size_t i = 0; i < m_Pulses.size(); ++i)
    if (m_Pulses[i]) m_Pulses[i]->setLocalPosition(v_Puls_offset * static_cast<float>(i));
  if (m_Pulses_tr) m_Pulses_tr->setLocalPosition(m_pulses_tr_def_pos);
}

// The beep is tested before the wrap, because x - moved is a piece's earlier place only while
// nothing but the common movement has shifted it. All comparisons are in world units.
void AidCar_Monitor::LateUpdate() {
  if (!m_Pulses_tr) return;
  const float before = m_Pulses_tr->position().x;
  m_Pulses_tr->setLocalPosition(m_Pulses_tr->localPosition() +
                                m_Pulses_tr->localRotation() * (v_move_speed * eng::Time::deltaTime()));
  const float moved = m_Pulses_tr->position().x - before;
  if (m_beep_point && moved > 0) {
    // A peak that was short of the beep point before this step and is on or past it
    // now beeps; a piece wrapping round moves backwards and never counts.
    const float beep = m_beep_point->position().x;
    const float peak = f_peak_x * m_Pulses_tr->lossyScale().x;
    for (eng::Transform* p : m_Pulses) {
      if (!p) continue;
      const float x = p->position().x + peak;
      // With the beep point at 2.00 and a movement of 0.02, a peak now at 2.01 was at 1.99 and
      // beeps; a frame later it was at 2.01 and stays silent.
      if (x >= beep && x - moved < beep) {
        Play(a_Beep);
        if (m_HeartBlinker) m_HeartBlinker->Play();
        break;
      }
    }
  }
  if (!m_end_point) return;
  const float end = m_end_point->position().x;
  // Three offsets are the length of a three-piece trace: with 0.5, a piece jumps back 1.5 and
  // joins the tail. A list of another length needs another factor to stay without gaps.
  for (eng::Transform* p : m_Pulses)
    if (p && p->position().x > end) p->setLocalPosition(p->localPosition() - v_Puls_offset * 3.0f);
}

// ================================================================ AidMachine_Mover

void AidMachine_Mover::Init() {
  GameObj_Base::Init();
  Scene_Manager* sm = Scene_Manager::insta;
  if (!sm) return;
  if (m_PointLeft && sm->m_AnchorLeft) {
    // Only x follows the screen. With the left anchor at -4 and an offset of 1 the point goes to
    // -5.
    eng::Vec3 p = m_PointLeft->position();
    p.x = sm->m_AnchorLeft->position().x - m_Offset.x;
    m_PointLeft->setPosition(p);
  }
  if (m_PointRight && sm->m_AnchorRight) {
    eng::Vec3 p = m_PointRight->position();
    p.x = sm->m_AnchorRight->position().x + m_Offset.x;
    m_PointRight->setPosition(p);
  }
  // An anchor at 2.4 leaves the travel time as it is and one at 4.8 halves it; the test for a
  // positive x keeps zero out of the division.
  if (m_CarMover && sm->m_AnchorRight && sm->m_AnchorRight->position().x > 0)
    m_CarMover->f_move_time *= 2.4f / sm->m_AnchorRight->position().x;
}

// ICarRandomMove loops for as long as its mover and points exist, so the old loop has to be
// stopped or two would steer one vehicle.
void AidMachine_Mover::Init_AtStart() {
  if (m_CarMover) {
    m_CarMover->Stop();
    m_CarMover->SetObjActive(false);
  }
  StopAllRoutines();
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(ICarRandomMove(), "ICarRandomMove");
}

eng::Routine AidMachine_Mover::ICarRandomMove() {
  for (;;) {
    co_await eng::WaitSeconds(eng::Random::Range(v_betweens_car_delay.x, v_betweens_car_delay.y));
    if (!m_CarMover || !m_PointLeft || !m_PointRight) co_return;
    const bool leftToRight = eng::Random::value() < 0.5f;
    eng::Transform* from = leftToRight ? m_PointLeft : m_PointRight;
    eng::Transform* to = leftToRight ? m_PointRight : m_PointLeft;
    eng::Transform* car = m_CarMover->transform();
    eng::Vec3 s = car->localScale();
    // The sign is built from the absolute value, so the facing is right even when the same
    // direction is drawn twice running.
    s.x = leftToRight ? std::fabs(s.x) : -std::fabs(s.x);
    car->setLocalScale(s);
    car->setPosition(from->position());
    m_CarMover->SetObjActive(true);
    m_CarMover->Play(from, to, true, false);
    // The next random delay starts only after the pass, so the vehicle is not put back to a start
    // point halfway across.
    co_await eng::WaitSeconds(m_CarMover->f_move_time);
  }
}

}  // namespace game
