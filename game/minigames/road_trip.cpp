/*
 * Runs the ambulance trip from the hospital to a patient's house, scrolling pooled scenery past a
 * car that stays near the left edge. The hospital manager counts finished moves, seats the doctor
 * and reports the start to the trip manager, which then scrolls the layers. Pieces that leave on
 * the left come back on the right until the finish distance, where a destination house and its
 * patient are placed. The car's forward ray finds obstacles, slower cars and the finish, and
 * steers the shared scroll speed f_Move_speed_cur. After the final approach a bubble appears over
 * the house; tapping it sends the patient walking and switches the scene.
 */
#include "game/minigames/road_trip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/framework/global.h"
#include "game/framework/m_timer.h"
#include "game/framework/ports.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/framework/ui_manager.h"
#include "game/hospital/animal_base.h"
#include "game/input/buttons.h"
#include "game/minigames/road_obstacles.h"
#include "game/motion/time_scale.h"
#include "game/ui/sliding_buttons.h"

namespace game {

namespace {

SoundManager* Snd() { return SoundManager::insta; }

void SetLocalX(eng::GameObject* go, float x) {
  if (!go) return;
  eng::Vec3 p = go->transform()->localPosition();
  p.x = x;
  go->transform()->setLocalPosition(p);
}

// The patient's (or the doctor's) path mover.
MoverDirector* MoverOf(Animal_base* character) {
  if (!character) return nullptr;
  return character->m_MoverDirector ? character->m_MoverDirector : character->GetComponent<MoverDirector>();
}

// Also used with EAnimal::Doctor to fetch the doctor. Gives null when the scene or its animals
// manager is absent, which MoverOf accepts.
Animal_base* Patient(EAnimal kind) {
  Scene_Manager* sm = Scene_Manager::insta;
  return sm && sm->m_Animals_manager ? sm->m_Animals_manager->GetAnimal(kind) : nullptr;
}

}  // namespace

// Rounds value * (n - 1) to the nearest index: with n = 3, a value of 0.3 gives 0.6 and so index
// 1. An n of 0 also returns 0, so callers must rule out an empty list before indexing with the
// result.
int RoadRandomIndex(int n) {
  if (n <= 1) return 0;
  int i = eng::mathf::RoundToInt(eng::Random::value() * static_cast<float>(n - 1));
  return std::clamp(i, 0, n - 1);
}

// Shifts the car by a relative offset: z jumps at once, y glides over changeTime. The offsets are
// added to the local position, while MoveToLane takes them from world positions, so the car's
// parent must be neither scaled nor rotated. m_enabled is off during the glide, which also
// silences the player car's gestures and its ray.
eng::Routine IChangeRoad(GameObj_Base* car, float _offsetY, float _offsetZ, float changeTime) {
  if (Snd()) Snd()->PlaySound(ESound::s_Road_Change);
  car->m_enabled = false;
  eng::Transform* tr = car->transform();
  eng::Vec3 p = tr->localPosition();
  float y1 = p.y, y2 = p.y + _offsetY;
  p.z += _offsetZ;
  tr->setLocalPosition(p);
  float t = 0;
  for (;;) {
    t += changeTime > 0 ? eng::Time::deltaTime() / changeTime : 1.0f;
    // The position is read again on each pass and only y is replaced, so a change of x made
    // elsewhere during the glide is kept.
    p = tr->localPosition();
    // The last step writes y2 itself, so no rounding error builds up over many lane changes. A
    // changeTime of zero or less gets here on the first pass, without waiting a frame.
    if (t >= 1) {
      p.y = y2;
      tr->setLocalPosition(p);
      break;
    }
    p.y = y1 + (y2 - y1) * eng::mathf::Clamp01(t);
    tr->setLocalPosition(p);
    co_await eng::NextFrame();
  }
  car->m_enabled = true;
}

// ================================================================ RoadTrip_manager


float RoadTrip_manager::LeftX() const {
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm && sm->m_AnchorLeft) return sm->m_AnchorLeft->position().x;
  // Without an anchor the edge is worked out for a view reaching one world unit up and down from
  // the centre: 1600 x 800 gives -2.
  int h = std::max(1, eng::Screen::height());
  return -static_cast<float>(eng::Screen::width()) / static_cast<float>(h);
}

// Number of pieces that cover the screen width plus one spare, so that a new piece is already
// waiting when the leftmost one leaves. For 1600 x 800 the width is 4; a spacing of 1.5 gives
// ceil(2.67) + 1 = 4.
int RoadTrip_manager::PiecesFor(float spacing) const {
  // Written as a negation so that a NaN spacing is refused along with zero and negative ones; it
  // would otherwise reach the division.
  if (!(spacing > 0)) return 0;
  int h = std::max(1, eng::Screen::height());
  float W = 2.0f * static_cast<float>(eng::Screen::width()) / static_cast<float>(h);
  return static_cast<int>(std::ceil(W / spacing)) + 1;
}

// Puts the layer back to its start: parent at zero, all pieces free. layer.x is local to that
// parent and is set one step before the left edge, so the first PlaceNext lands on the edge: left
// -2 and delta 1.5 store -3.5, then the pieces go to -2, -0.5, 1.
void RoadTrip_manager::LayOut(CRoadLayer& layer) const {
  if (layer.parent) layer.parent->setLocalPosition({0, 0, 0});
  layer.x = LeftX() - layer.delta;
  for (eng::GameObject* p : layer.pieces)
    if (p) p->SetActive(false);
}

// x advances even if the pool has no free piece. That leaves a gap, but the pieces after it keep
// their places on the grid.
void RoadTrip_manager::PlaceNext(CRoadLayer& layer) {
  layer.x += layer.delta;
  PlaceFirstFree(layer.pieces, 0, layer.x);
}

// A piece is free while its own active flag is off. It is moved before it is shown, so it never
// appears at its old place.
bool RoadTrip_manager::PlaceFirstFree(std::vector<eng::GameObject*>& pieces, size_t from, float x) {
  for (size_t i = from; i < pieces.size(); ++i) {
    eng::GameObject* p = pieces[i];
    if (!p || p->activeSelf()) continue;
    SetLocalX(p, x);
    p->SetActive(true);
    return true;
  }
  return false;
}

void RoadTrip_manager::Init_AtStart() {
  Scene_Manager* sm = Scene_Manager::insta;
  // The hospital and the bubble report through m_current_manager, so it must point here before
  // either of them runs.
  if (sm) sm->m_current_manager = this;
  const float left = LeftX();
  if (m_Road_Detector) m_Road_Detector->transform()->setPosition({left, 0, 0});
  b_Playing = false;
  f_Move_speed_cur = f_Move_speed_def;
  // Must be cleared before the front houses are laid out below: if f_Finish_X is near enough, that
  // layout already picks the destination.
  i_random_final_house = -1;
  f_last_delta_time = mTimer::dt;
  b_help_running_ = false;

  Init_Road();
  for (int i = PiecesFor(m_Road.delta); i > 0; --i) New_Road();
  Init_Static_grass();
  Init_Grass_Front();
  for (int i = PiecesFor(m_GrassFront.delta); i > 0; --i) New_Grass_Front();
  Init_Houses_Front();
  for (int i = PiecesFor(m_HousesFront.delta); i > 0; --i) New_Houses_Front(0);
  Init_Bush_back();
  for (int i = PiecesFor(m_BushBack.delta); i > 0; --i) New_Bush_back();
  Init_Houses_Back();
  for (int i = PiecesFor(m_HousesBack.delta); i > 0; --i) New_Houses_Back();
  Init_Clouds();
  for (int i = PiecesFor(m_Clouds.delta); i > 0; --i) New_Clouds();

  if (m_PlayerCar) m_PlayerCar->CarEnable(false);
  Game_Manager::Init_AtStart();
}

void RoadTrip_manager::Init_Road() { LayOut(m_Road); }
void RoadTrip_manager::New_Road() { PlaceNext(m_Road); }

void RoadTrip_manager::Init_Static_grass() {
  const float left = LeftX();
  for (eng::Transform* g : m_Static_Grass) {
    if (!g) continue;
    eng::Vec3 p = g->position();
    p.x = left;
    g->setPosition(p);
  }
}

void RoadTrip_manager::Init_Grass_Front() {
  LayOut(m_GrassFront);
  if (m_grass_fronts_finish) m_grass_fronts_finish->SetActive(false);
}

// Lays ordinary grass while the next piece would still start before f_Finish_X, then the finishing
// piece once. With delta 2, finish 9 and x at 6, the next goes to 8; the one after would be at 10,
// so the finishing piece goes there. Later calls only advance x.
void RoadTrip_manager::New_Grass_Front() {
  if (m_GrassFront.x + m_GrassFront.delta < f_Finish_X) {
    PlaceNext(m_GrassFront);
    return;
  }
  m_GrassFront.x += m_GrassFront.delta;
  if (m_grass_fronts_finish && !m_grass_fronts_finish->activeSelf()) {
    SetLocalX(m_grass_fronts_finish, m_GrassFront.x);
    m_grass_fronts_finish->SetActive(true);
  }
}

void RoadTrip_manager::Init_Houses_Front() {
  LayOut(m_HousesFront);
  for (CRoadFinal& f : m_houses_final) {
    if (f._final_house) f._final_house->SetActive(false);
    if (f._cloud) f._cloud->SetObjActive(false);
  }
}

// _first is where the pool search begins. The opening layout passes 0 and recycling passes 1, so
// piece 0 can stand only in the opening stretch and is not brought back during the trip.
void RoadTrip_manager::New_Houses_Front(int _first) {
  m_HousesFront.x += m_HousesFront.delta;
  if (m_HousesFront.x < f_Finish_X) {
    PlaceFirstFree(m_HousesFront.pieces, static_cast<size_t>(std::max(0, _first)), m_HousesFront.x);
  } else if (i_random_final_house < 0) {
    RandomFinishHouse();
  }
}

void RoadTrip_manager::Init_Bush_back() { LayOut(m_BushBack); }
void RoadTrip_manager::New_Bush_back() { PlaceNext(m_BushBack); }

void RoadTrip_manager::Init_Houses_Back() { LayOut(m_HousesBack); }
void RoadTrip_manager::New_Houses_Back() { PlaceNext(m_HousesBack); }

void RoadTrip_manager::Init_Clouds() { LayOut(m_Clouds); }
void RoadTrip_manager::New_Clouds() { PlaceNext(m_Clouds); }

// Chooses and places the destination and readies its patient. i_random_final_house is -1 before
// the choice, -2 when there are no houses, and otherwise an index into m_houses_final.
// Global::i_last_road_animal carries the index over to the next trip.
void RoadTrip_manager::RandomFinishHouse() {
  const int n = static_cast<int>(m_houses_final.size());
  if (n == 0) {
    // Warn once per trip: every later piece of the front houses would ask again.
    if (i_random_final_house != -2)
      eng::log::Warn("road trip " + (gameObject() ? gameObject()->Path() : std::string()) +
                     ": no destination houses; the trip has no patient");
    i_random_final_house = -2;
    return;
  }
  int i = 0;
  // A single house skips the draw, because it would match the last trip's index each time.
  if (n > 1) {
    // A different house from last trip's. The draw ends with certainty for two or
    // more houses; the bound only keeps a broken random source from hanging the game.
    for (int tries = 0;; ++tries) {
      i = RoadRandomIndex(n);
      if (i != Global::i_last_road_animal) break;
      if (tries >= 256) {
        // The neighbour of the last house, wrapping round: after house 2 of 3 comes house 0.
        i = (Global::i_last_road_animal + 1) % n;
        break;
      }
    }
  }
  i_random_final_house = i;
  Global::i_last_road_animal = i;
  CRoadFinal& f = m_houses_final[static_cast<size_t>(i)];
  if (f._final_house) {
    SetLocalX(f._final_house, m_HousesFront.x);
    f._final_house->SetActive(true);
  }
  // The patient's first leg starts and ends at the house's spawn point, and the second leg leaves
  // from it. The route is handed to the mover before SpawnAnimal, so the patient is spawned with
  // this trip's points already set.
  if (m_Animal_movePoints.size() >= 2 && f._animalSpawnPoint) {
    m_Animal_movePoints[0]._point1 = f._animalSpawnPoint;
    m_Animal_movePoints[0]._point2 = f._animalSpawnPoint;
    m_Animal_movePoints[1]._point1 = f._animalSpawnPoint;
  }
  if (MoverDirector* mover = MoverOf(Patient(f._animal))) mover->m_Points = m_Animal_movePoints;
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm && sm->m_Animals_manager && f._animalSpawnPoint)
    sm->m_Animals_manager->SpawnAnimal(f._animal, f._animalSpawnPoint, Vec2i{-1, 0});
}

// Null both before a house is chosen and when there are none, so callers must test it. In both
// cases the trip goes on without a patient.
const CRoadFinal* RoadTrip_manager::Destination() const {
  if (i_random_final_house < 0 || i_random_final_house >= static_cast<int>(m_houses_final.size())) return nullptr;
  return &m_houses_final[static_cast<size_t>(i_random_final_house)];
}

// Recycles one scenery piece by its tag. Houses_front leaves next null because its function takes
// an argument and is called separately; any other tag returns early and the object stays shown.
void RoadTrip_manager::PieceLeft(eng::GameObject* piece) {
  if (!piece) return;
  const std::string& tag = piece->tag();
  void (RoadTrip_manager::*next)() = nullptr;
  if (tag == "Road") next = &RoadTrip_manager::New_Road;
  else if (tag == "Grass_front") next = &RoadTrip_manager::New_Grass_Front;
  else if (tag == "Bush_back") next = &RoadTrip_manager::New_Bush_back;
  else if (tag == "Houses_back") next = &RoadTrip_manager::New_Houses_Back;
  else if (tag == "Clouds") next = &RoadTrip_manager::New_Clouds;
  else if (tag != "Houses_front") return;
  // Freed before the next piece is placed, so that this same object can be used again at once. In
  // a pool with no spare the search would otherwise find nothing and leave a gap.
  piece->SetActive(false);
  if (next) (this->*next)();
  else New_Houses_Front(1);
}

void RoadTrip_manager::LateUpdate() {
  // Averaging with the previous value softens frame spikes: after steady steps of 0.02, one of
  // 0.06 scrolls by 0.04 and the next of 0.02 by 0.03.
  f_last_delta_time = (f_last_delta_time + mTimer::dt) / 2;
  auto move = [](CRoadLayer& layer, float k) {
    if (layer.parent) layer.parent->setPosition(layer.parent->position() + layer.speed * k);
  };
  if (b_Playing) {
    // One common factor drives all layers, so their speeds keep their proportions while the car
    // brakes. At f_Move_speed_def each layer moves at its own speed; the default must not be zero.
    const float k = f_last_delta_time * f_Move_speed_cur / f_Move_speed_def;
    for (CRoadLayer* layer : {&m_Road, &m_GrassFront, &m_HousesFront, &m_BushBack, &m_HousesBack, &m_Clouds})
      move(*layer, k);
  } else {
    move(m_Clouds, f_last_delta_time * 0.1f);
  }
}

// Opens the departure scene only. The road stays still until the hospital reports str_StartPlay.
void RoadTrip_manager::ActivateControl() {
  Game_Manager::ActivateControl();
  if (Scene_Manager* sm = Scene_Manager::insta) sm->BlockControlCollider(false, this);
  if (m_Hospital) m_Hospital->Spawn();
}

// Takes two messages: str_StartPlay with true from the hospital once the doctor is seated, and
// str_TimeScale with false from the tapped bubble. The value is part of the match, so the opposite
// value is ignored.
void RoadTrip_manager::Complite(const std::string& _string, bool _value) {
  if (_string == Global::str_StartPlay && _value) StartGame();
  else if (_string == Global::str_TimeScale && !_value) AnimalGoto_AidCar();
}

void RoadTrip_manager::StartGame() {
  b_Playing = true;
  if (m_Item_Randomizer) m_Item_Randomizer->StartRandomize(f_Finish_X);
  StopRoutine("IStartGame");
  StartRoutine(IStartGame(), "IStartGame");
}

eng::Routine RoadTrip_manager::IStartGame() {
  co_await eng::WaitSeconds(0.5f);
  // A car already on its final approach is left alone: FinishMoving has taken it off the input and
  // m_enabled has to stay off.
  if (m_PlayerCar && !m_PlayerCar->Finished()) {
    m_PlayerCar->Initilization();
    m_PlayerCar->m_enabled = true;
    m_PlayerCar->b_ray_enable = true;
  }
  if (Global::help_RoadTrip) {
    // Cleared as soon as the help starts, so later trips skip it until the flag is set again.
    Global::help_RoadTrip = false;
    StartRoutine(IDelayedStopHelp(), "IDelayedStopHelp");
  }
}

// Entries used here are 0 for the tap hint and 1 for the slide hint; entry 2 is the bubble's and
// is started by ICloudDelayedHelp. A shorter list just shows fewer hints.
void RoadTrip_manager::ShowHelp(size_t entry) {
  if (entry >= m_Help_Fingers.size()) return;
  if (Fingers_Manager* f = Fingers_Manager::insta) f->StartFinger(m_Help_Fingers[entry]);
}

eng::Routine RoadTrip_manager::IDelayedStopHelp() {
  ShowHelp(0);
  co_await eng::WaitSeconds(1);
  Fingers_Manager* f = Fingers_Manager::insta;
  if (f && f->m_Finger_Touch && f->m_Finger_Touch->gameObject()->activeSelf()) f->m_Finger_Touch->SetObjActive(false);
  ShowHelp(1);
  co_await eng::WaitSeconds(2);
  // Fetched again because the manager may have changed during the wait.
  f = Fingers_Manager::insta;
  if (f && f->m_Finger_Slide && f->m_Finger_Slide->gameObject()->activeSelf()) f->m_Finger_Slide->SetObjActive(false);
}

// Called by FinishMoving as its last step. With b_Playing off the road stands still and only the
// clouds drift on.
void RoadTrip_manager::PlayerCarStoppped() {
  b_Playing = false;
  if (const CRoadFinal* d = Destination())
    if (d->_cloud) d->_cloud->Spawn();
  StopRoutine("ICloudDelayedHelp");
  StartRoutine(ICloudDelayedHelp(), "ICloudDelayedHelp");
}

eng::Routine RoadTrip_manager::ICloudDelayedHelp() {
  co_await eng::WaitSeconds(1);
  // Looks for a bubble still visible after the wait. If the child has tapped it and it has gone,
  // no hint is shown.
  const CRoadFinal* shown = nullptr;
  for (const CRoadFinal& f : m_houses_final)
    if (f._cloud && f._cloud->gameObject()->activeInHierarchy()) shown = &f;
  if (!shown || m_Help_Fingers.size() < 3) co_return;
  // The tap hint points at the bubble that is up (at its "Hint" node when it has one:
  // the finger sits below the node it points at and takes its scale).
  CFingerPrms prm = m_Help_Fingers[2];
  eng::Transform* spot = shown->_cloud->transform();
  if (eng::Transform* hint = spot->Find("Hint")) spot = hint;
  // Only the first point is replaced, in the local copy; the other points and the configured entry
  // keep their values.
  if (prm._points.empty()) prm._points.push_back(spot);
  else prm._points[0] = spot;
  if (Fingers_Manager* fm = Fingers_Manager::insta) fm->StartFinger(prm);
}

void RoadTrip_manager::AnimalGoto_AidCar() {
  if (m_PlayerCar) m_PlayerCar->m_enabled = true;
  if (UI_Manager* ui = UI_Manager::_this())
    if (ui->button_Back) ui->button_Back->GetAway(false);
  StopRoutine("IGotoAidCar");
  StartRoutine(IGotoAidCar(), "IGotoAidCar");
}

// Sends the patient off after a second and changes the scene halfway through the second leg: a
// _moveTime of 2 switches 1 s into the wait. Without a destination the switch still happens, with
// no wait for the walk.
eng::Routine RoadTrip_manager::IGotoAidCar() {
  co_await eng::WaitSeconds(1);
  const CRoadFinal* d = Destination();
  float half = 0;
  if (d) {
    MoverDirector* mover = MoverOf(Patient(d->_animal));
    if (mover) mover->Play(Vec2i{1, -1});
    if (m_Animal_movePoints.size() >= 2) half = m_Animal_movePoints[1]._moveTime / 2;
  }
  co_await eng::WaitSeconds(half);
  d = Destination();
  // Has to be set before SwitchScene, so that the choice is in place when the next scene starts.
  if (d) Global::game_choosed_animal = d->_animal;
  if (Scene_Manager* sm = Scene_Manager::insta) sm->SwitchScene(this, sm->m_Game_AidCar);
}

// Switching the car off also ends its engine loop and wheel clips. Taking it off the input hub
// keeps gestures from reaching a car whose trip is over.
void RoadTrip_manager::DisableManager() {
  Game_Manager::DisableManager();
  if (m_PlayerCar) {
    m_PlayerCar->CarEnable(false);
    if (InputClass* hub = InputClass::insta) hub->RemoveController(m_PlayerCar);
  }
  if (m_Item_Randomizer) m_Item_Randomizer->m_enabled = false;
}

// ================================================================ Road_Hospital_manager

void Road_Hospital_manager::Init_AtStart() {
  // Routines left from an earlier visit could still open doors or report a start, so they are
  // ended before the state is reset.
  StopAllRoutines();
  for (MovePointToPoint* door : m_Doors) {
    if (!door) continue;
    door->Stop();
    if (door->m_Point1) door->transform()->setPosition(door->m_Point1->position());
  }
  // The hospital stands at the left edge of the screen, whatever its width.
  if (Scene_Manager* sm = Scene_Manager::insta; sm && sm->m_AnchorLeft) {
    eng::Vec3 p = transform()->localPosition();
    p.x = sm->m_AnchorLeft->position().x + m_Offset.x;
    transform()->setLocalPosition(p);
  }
  doctor_ = nullptr;
  Animal_base* doc = Patient(EAnimal::Doctor);
  if (doc && doc->m_Animal == EAnimal::Doctor) {
    doctor_ = doc;
    if (MoverDirector* m = MoverOf(doc)) m_Doctor = m;
  }
  if (m_Doctor) {
    // Route and callback target are set before the spawn, since the mover reports its finished
    // moves to m_GameObj and Complite counts them.
    m_Doctor->m_Points = m_Doctor_Points;
    m_Doctor->m_GameObj = this;
    if (doctor_) doctor_->Spawn(Vec2i{0, 0});
    else m_Doctor->Spawn(Vec2i{0, 0});
  }
  // Reset after the spawn, so a report made during the spawn itself is not counted.
  i_job = 0;
  if (m_Car && m_Car->m_MoveDirector && !m_Car->m_MoveDirector->m_Points.empty()) {
    // Parks the car at the start of its entry leg and takes its lane from the leg's end point.
    // MoveToLane measures from i_currentLine, so a wrong lane here would shift every later change.
    // If no lane matches, the old index stays.
    const CPoitsForMover& leg = m_Car->m_MoveDirector->m_Points[0];
    if (leg._point1) m_Car->transform()->setPosition(leg._point1->position());
    for (size_t i = 0; i < m_Car->m_Lines.size(); ++i)
      if (m_Car->m_Lines[i] && m_Car->m_Lines[i] == leg._point2) m_Car->i_currentLine = static_cast<int>(i);
  }
  if (m_Car) m_Car->SetObjActive(false);
}

void Road_Hospital_manager::Spawn() {
  StopRoutine("IOpenDoors");
  StartRoutine(IOpenDoors(), "IOpenDoors");
}

eng::Routine Road_Hospital_manager::IOpenDoors() {
  co_await eng::WaitSeconds(f_pre_Delay);
  if (Snd()) Snd()->PlaySound(a_Door_open);
  for (MovePointToPoint* door : m_Doors)
    if (door) door->Play(true, false);
  // Only the first door's time is waited for; the doctor starts walking after it.
  co_await eng::WaitSeconds(!m_Doors.empty() && m_Doors[0] ? m_Doors[0]->f_move_time : 0.0f);
  if (m_Doctor) m_Doctor->Play(Vec2i{1, -1});
  // Estimates when the car will have arrived: the time of the doctor's third leg plus that of the
  // car's entry leg. ICarMove uses it to time the sound.
  float t = m_Doctor_Points.size() > 2 ? m_Doctor_Points[2]._moveTime : 0.0f;
  if (m_Car && m_Car->m_MoveDirector && !m_Car->m_MoveDirector->m_Points.empty())
    t += m_Car->m_MoveDirector->m_Points[0]._moveTime;
  StartRoutine(ICarMove(t), "ICarMove");
}

eng::Routine Road_Hospital_manager::ICarMove(float _time) {
  float len = a_AidCar_arrived ? a_AidCar_arrived->length() : 0.0f;
  // Starts the clip early enough to end 1.25 s after _time: with _time 5 and a clip of 2 s it
  // starts at 4.25 and ends at 6.25.
  co_await eng::WaitSeconds(_time - len + 1.25f);
  if (Snd()) Snd()->PlaySound(a_AidCar_arrived);
}

// A small state machine driven by the number of reports. The first only counts, the second brings
// in the car and shuts the doors, the third seats the doctor. An extra or lost report would shift
// the whole sequence.
void Road_Hospital_manager::Complite() {
  ++i_job;
  if (i_job == 2) {
    if (m_Car && m_Car->m_MoveDirector) m_Car->m_MoveDirector->Spawn(Vec2i{-1, -1});
    if (m_Car) m_Car->CarEnable(true);
    if (Snd()) Snd()->PlaySound(a_Door_close);
    for (MovePointToPoint* door : m_Doors)
      if (door) door->Play(false, false);
  } else if (i_job == 3) {
    StopRoutine("ISeatInCarAndGo");
    StartRoutine(ISeatInCarAndGo(), "ISeatInCarAndGo");
  }
}

// The car halts for one second and the doctor vanishes in the middle of it, as if getting in. The
// car is running again before str_StartPlay is sent, so the wheels already turn when the road
// begins to scroll.
eng::Routine Road_Hospital_manager::ISeatInCarAndGo() {
  if (m_Car) m_Car->CarEnable(false);
  co_await eng::WaitSeconds(0.5f);
  if (m_Doctor) m_Doctor->SetObjActive(false);
  co_await eng::WaitSeconds(0.5f);
  if (m_Car) m_Car->CarEnable(true);
  if (Snd()) Snd()->PlaySound(a_AidCar_start);
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_current_manager) sm->m_current_manager->Complite(Global::str_StartPlay, true);
  co_await eng::WaitSeconds(1.5f);
}

// ================================================================ Player_Car

void Player_Car::Init() {
  TouchReceiver::Init();
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm && sm->m_AnchorRight && m_MoveDirector) {
    // Wider views give the car a longer entry: a right edge at 1.8 gives a factor of 0.75, so a 2
    // s leg takes 1.5 s. The times are scaled in place, so a second Init would scale them again.
    float k = sm->m_AnchorRight->position().x / 2.4f;
    for (CPoitsForMover& leg : m_MoveDirector->m_Points) leg._moveTime *= k;
  }
  // Sharing the randomizer's lanes makes a lane index mean the same for the ambulance and for the
  // traffic that LaneFree asks about.
  if (m_manager && m_manager->m_Item_Randomizer) m_Lines = m_manager->m_Item_Randomizer->m_Lines;
}

void Player_Car::Init_AtStart() {
  StopAllRoutines();
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm && sm->m_AnchorLeft && m_MoveDirector && !m_MoveDirector->m_Points.empty()) {
    // Ties both ends of the entry leg to the left edge: m_Offset.x for the start, m_Offset.y for
    // the end. The hospital copies the start point into the car's position, so this has to run
    // first for the car to stand at the adjusted place.
    const float left = sm->m_AnchorLeft->position().x;
    CPoitsForMover& leg = m_MoveDirector->m_Points[0];
    if (leg._point1) {
      eng::Vec3 p = leg._point1->position();
      p.x = left + m_Offset.x;
      leg._point1->setPosition(p);
    }
    if (leg._point2) {
      eng::Vec3 p = leg._point2->position();
      p.x = left + m_Offset.y;
      leg._point2->setPosition(p);
    }
  }
  if (m_Body_Shaker) m_Body_Shaker->Play();
  m_obstale_car = nullptr;
  b_finished_ = false;
}

// Keeps wheels, engine loop, control and obstacle ray in step, so a stopped car neither sounds nor
// reacts.
void Player_Car::CarEnable(bool value) {
  for (eng::ClipPlayer* w : m_Wheels_Animations) {
    if (!w) continue;
    if (value) w->Play();
    else w->Stop();
  }
  if (SoundManager* snd = Snd()) {
    if (value) snd->PlaySoundLoop(a_Aidcar_moved);
    else snd->StopSoundLoop();
  }
  m_enabled = value;
  b_ray_enable = value;
}

bool Player_Car::LaneFree(int lane) const {
  if (!m_manager || !m_manager->m_Item_Randomizer) return true;
  const float x = transform()->position().x;
  return m_manager->m_Item_Randomizer->EnemyCarFar(lane, {x + v_Car_X_range.x, x + v_Car_X_range.y});
}

// Moves by the difference between two lanes, so the car keeps its own height above the lane. A
// change cut short would leave it between lanes; OnGesture avoids that by ignoring input while
// m_enabled is off. i_currentLine takes the new value at once, before the glide ends.
void Player_Car::MoveToLane(int lane) {
  if (lane < 0 || lane >= static_cast<int>(m_Lines.size()) || i_currentLine < 0 ||
      i_currentLine >= static_cast<int>(m_Lines.size()))
    return;
  eng::Transform* from = m_Lines[static_cast<size_t>(i_currentLine)];
  eng::Transform* to = m_Lines[static_cast<size_t>(lane)];
  if (!from || !to) return;
  const eng::Vec3 a = from->position(), b = to->position();
  StopRoutine("IChangeRoad");
  StartRoutine(IChangeRoad(this, b.y - a.y, b.z - a.z, f_ChangeRoadTime), "IChangeRoad");
  i_currentLine = lane;
}

void Player_Car::OnGesture(CGesture& gesture) {
  TouchReceiver::OnGesture(gesture);
  if (!m_InZone || !m_enabled) return;
  const int lanes = static_cast<int>(m_Lines.size());
  int target = -1;
  if (gesture.type == CGesture::tap) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    const eng::Vec3 w = cam->ScreenToWorldPoint({gesture.startPoint.x, gesture.startPoint.y, 0});
    // Positive when the tap is below the car. Lane 0 is at the top, so a tap above lowers the
    // index. Within 0.15 units of the car nothing happens: car at -0.2 and tap at 0.1 give -0.3,
    // one lane up.
    const float d = transform()->position().y - w.y;
    if (d < -0.15f && i_currentLine != 0 && LaneFree(i_currentLine - 1)) target = i_currentLine - 1;
    else if (d > 0.15f && i_currentLine <= 1 && LaneFree(i_currentLine + 1)) target = i_currentLine + 1;
  } else if (gesture.type == CGesture::swipe) {
    // Only the vertical direction counts, not the length. The test against 1 allows moving down
    // from lanes 0 and 1, lane 2 being the bottom one.
    const float dy = gesture.endPoint.y - gesture.startPoint.y;
    if (dy > 0 && i_currentLine != 0 && LaneFree(i_currentLine - 1)) target = i_currentLine - 1;
    else if (dy < 0 && i_currentLine <= 1 && LaneFree(i_currentLine + 1)) target = i_currentLine + 1;
  }
  if (target >= 0 && target < lanes) MoveToLane(target);
}

// Checks what lies ahead in each frame. A hit with an unrelated tag returns without touching the
// speed, so a slow-down in progress is not cancelled by it.
void Player_Car::LateUpdate() {
  if (!m_enabled || !b_ray_enable || b_finished_ || !m_Ray_point) return;
  const eng::Vec3 o = m_Ray_point->position();
  eng::RaycastHit2D hit = eng::Physics2D::Raycast({o.x, o.y}, {1, 0}, f_Check_distance, m_Obstacle_mask);
  Road_Obstacle* obstacle = nullptr;
  if (hit) {
    eng::GameObject* go = hit.collider->gameObject();
    if (go->CompareTag("GameController")) {
      obstacle = go->GetComponent<Road_Obstacle>();
    } else if (go->CompareTag("Finish")) {
      // Both flags go down before the routine starts, so the finish is handled once although the
      // ray would keep hitting it.
      m_enabled = false;
      b_finished_ = true;
      StartRoutine(FinishMoving(go->transform()), "FinishMoving");
      return;
    } else {
      return;
    }
  }
  if (obstacle) {
    if (obstacle->b_Car) {
      // Repeated while the car stays ahead, so the ambulance follows its changes of pace,
      // including a stop.
      m_obstale_car = obstacle;
      SlowDownCar();
    } else {
      obstacle->Touched();
      SlowDownObstacle();
    }
    return;
  }
  // The slow car is no longer ahead. Clearing the pointer first is what makes SlowDownCar restore
  // the default speed.
  if (m_obstale_car) {
    m_obstale_car = nullptr;
    SlowDownCar();
  }
}

void Player_Car::SlowDownCar() {
  if (!m_manager) return;
  if (m_obstale_car && m_manager->m_Road.speed.x != 0) {
    // A car standing behind an obstacle keeps its speed setting but does not move:
    // the ambulance waits behind it instead of driving through it.
    auto* car = dynamic_cast<Road_Obstacle_Car*>(m_obstale_car);
    const float pace = car && car->b_block_move ? 0.0f : m_obstale_car->f_move_speed.x;
    // Turns the other car's pace into a share of the road's speed, with signs dropped: a pace of
    // 0.6 on a road speed of -1.2 gives 0.5.
    m_manager->f_Move_speed_cur = std::fabs(pace / m_manager->m_Road.speed.x);
  } else
    m_manager->f_Move_speed_cur = m_manager->f_Move_speed_def;
}

void Player_Car::SlowDownObstacle() {
  // Hitting another obstacle restarts the slow-down from the current speed, so two of them never
  // compete for f_Move_speed_cur.
  StopRoutine("ISlowDownObstacle");
  StartRoutine(ISlowDownObstacle(), "ISlowDownObstacle");
}

eng::Routine Player_Car::ISlowDownObstacle() {
  if (!m_manager) co_return;
  RoadTrip_manager* m = m_manager;
  const float def = m->f_Move_speed_def;
  const float low = def * f_SlowDown_speed;
  const float from = m->f_Move_speed_cur;
  // Already at or below the floor (following a slow car, say): the floor at once,
  // then the recovery; a slow-down of no length or a negative one never ends.
  if (from > low && def > low) {
    // The braking time shrinks with the distance left to the floor, which keeps the rate even.
    // With default 1, floor 0.4, current speed 0.7 and a full time of 1 s, braking takes 0.5 s;
    // the recovery then takes the full time.
    const float T = f_SlowDown_time * (from - low) / (def - low);
    float t = 0;
    while (t < 1) {
      m->f_Move_speed_cur = from + (low - from) * eng::mathf::Clamp01(a_SlowDownCurve.Evaluate(t));
      t += T > 0 ? eng::Time::deltaTime() / T : 1.0f;
      co_await eng::NextFrame();
    }
  }
  m->f_Move_speed_cur = low;
  float t = 0;
  while (t < 1) {
    m->f_Move_speed_cur = low + eng::mathf::Clamp01(t) * (def - low);
    t += f_SlowDown_time > 0 ? eng::Time::deltaTime() / f_SlowDown_time : 1.0f;
    co_await eng::NextFrame();
  }
  m->f_Move_speed_cur = def;
}

// Drives the car to the house while the road is still scrolling, then stops both. The scroll speed
// is written here in each frame, so the approach and the slowing road end together.
eng::Routine Player_Car::FinishMoving(eng::Transform* _finishCollider) {
  if (InputClass* hub = InputClass::insta) hub->RemoveController(this);
  if (m_manager && m_manager->m_Item_Randomizer)
    for (Road_Obstacle* o : m_manager->m_Item_Randomizer->m_Obstacles) {
      if (!o || !o->b_Car || !o->gameObject()->activeInHierarchy()) continue;
      // Cars ahead of the ambulance hurry off, the others fall back: the ambulance drives
      // up to the house through neither.
      eng::Vec3& v = o->f_move_speed;
      if (o->transform()->position().x >= transform()->position().x) v.x *= 8;
      else v.x = -2 * std::fabs(v.x);
      v.y = 0;
      v.z = 0;
    }
  eng::Transform* target = _finishCollider ? _finishCollider->GetChild(0) : nullptr;
  if (!target) target = _finishCollider;
  const eng::Vec3 offset{0.25f, 0, 0};
  const eng::Vec3 p1 = transform()->position();
  float t = 0;
  while (t < 1) {
    // The target is read anew in each frame because it scrolls with the road, while p1 stays the
    // fixed start of the curve.
    const eng::Vec3 tp = target->position();
    transform()->setPosition(p1 + (tp + offset - p1) * eng::mathf::Clamp01(a_FinishCurve.Evaluate(t)));
    // The scroll speed equals the gap still left, so a gap of 0.8 scrolls at 0.8 and the road
    // eases to a halt as the car closes in.
    if (m_manager) m_manager->f_Move_speed_cur = tp.x + 0.25f - transform()->position().x;
    co_await eng::NextFrame();
    const eng::Vec3 now = target->position();
    const float dist = std::sqrt((now.x - p1.x) * (now.x - p1.x) + (now.y - p1.y) * (now.y - p1.y));
    // The approach always ends: a target that sits on the car's start would
    // otherwise never let t grow.
    t += (f_Finish_move_time > 0 ? eng::Time::deltaTime() / f_Finish_move_time : 1.0f) * std::max(dist, 0.1f);
  }
  if (m_manager) m_manager->f_Move_speed_cur = 0;
  // Set exactly at the end, because the curve's last evaluated point may fall short and the target
  // has moved since.
  transform()->setPosition(target->position() + offset);
  CarEnable(false);
  if (m_Body_Shaker) m_Body_Shaker->Stop();
  if (Snd()) Snd()->StopSoundLoop();
  if (m_manager) m_manager->PlayerCarStoppped();
}

// ================================================================ Cloud_Script

void Cloud_Script::Spawn() {
  // Makes the bubble ready for use again. The button stays off until Complite hears that the
  // growth is over, so a half-grown bubble cannot be tapped.
  b_touched = 0;
  if (m_Button) m_Button->b_activated = false;
  SetObjActive(true);
  if (!m_TimeScale) return;
  m_TimeScale->m_Offset = {};
  m_TimeScale->m_Loop = false;
  m_TimeScale->m_GameObj = this;
  m_TimeScale->SetTime(1);
  m_TimeScale->m_curve = m_CurveOn;
  m_TimeScale->StartScale(true);
}

void Cloud_Script::Complite(const std::string& _string, bool _value) {
  // A late report from the scaler after the tap is ignored; it would otherwise switch the button
  // back on and restart the pulsing during the shrink.
  if (_string != Global::str_TimeScale || b_touched != 0 || !m_TimeScale) return;
  if (m_Button) m_Button->b_activated = true;
  m_TimeScale->m_Loop = true;
  // The looping scale must not report back, or Complite would run again and replay the sound.
  m_TimeScale->m_GameObj = nullptr;
  m_TimeScale->SetTime(1);
  m_TimeScale->StartScale(false);
  if (Snd()) Snd()->PlaySound(a_StartSound);
}

void Cloud_Script::Pressed() {
  if (b_touched != 0) return;
  b_touched = 1;
  if (m_TimeScale) {
    m_TimeScale->m_GameObj = this;
    // Ends the pulsing, which would otherwise write the same scale that IScaleOff is shrinking.
    m_TimeScale->StopAllRoutines();
  }
  if (m_Button) m_Button->b_activated = false;
  if (Snd()) Snd()->PlaySound(a_Click_Sound);
  StopRoutine("IScaleOff");
  StartRoutine(IScaleOff(), "IScaleOff");
}

eng::Routine Cloud_Script::IScaleOff() {
  eng::Transform* tr = m_TimeScale ? m_TimeScale->transform() : transform();
  // Shrinks from whatever size the pulse had reached, so there is no jump at the tap. A f_time_off
  // of zero or less takes the scale to zero in the first pass.
  const eng::Vec3 from = tr->localScale();
  float t = 0;
  while (t < 1) {
    t += f_time_off > 0 ? eng::Time::deltaTime() / f_time_off : 1.0f;
    tr->setLocalScale(from * (1 - eng::mathf::Clamp01(t)));
    co_await eng::NextFrame();
  }
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_current_manager) sm->m_current_manager->Complite(Global::str_TimeScale, false);
  SetObjActive(false);
}

// ================================================================ Road_Detector

void Road_Detector::OnTriggerExit2D(eng::Collider2D* other) {
  // A piece parked by the layout (inactive) did not leave by scrolling.
  if (!m_manager || !other || !other->gameObject() || !other->gameObject()->activeInHierarchy()) return;
  // Only a piece whose origin has reached the detector's x counts as gone. An exit with the origin
  // still to the right is ignored, so a visible piece is not recycled.
  if (other->transform()->position().x <= transform()->position().x) m_manager->PieceLeft(other->gameObject());
}

// ================================================================ WanderWheel_script

void WanderWheel_script::Init() {
  GameObj_Base::Init();
  // Computed once and applied once per LateUpdate, so f_Rotate_speed is the turn per frame. A
  // change to it later has no effect until Init runs again.
  q_Rot_speed = eng::Quat::EulerZ(f_Rotate_speed);
}

void WanderWheel_script::LateUpdate() {
  if (!m_Wheel_body) return;
  m_Wheel_body->setLocalRotation(m_Wheel_body->localRotation() * q_Rot_speed);
  // World rotation is reset after the wheel has turned, so the cabins hang upright; done before,
  // they would tilt by one step if they are children of the wheel.
  for (eng::Transform* c : m_Cabins)
    if (c) c->setRotation(eng::Quat{});
}

}  // namespace game
