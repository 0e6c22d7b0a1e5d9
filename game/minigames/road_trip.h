#pragma once
// The road trip: the doctor leaves the hospital in the ambulance, the child steers
// it between three lanes while six layers of scenery scroll by, and at the end of the
// road a patient waits in front of a house; a tap on the bubble over the house brings
// the patient aboard and the game moves on to the ambulance interior.
//
//  - RoadTrip_manager lays out and scrolls the layers, recycles their pieces, picks
//    the destination and runs the arrival;
//  - Road_Hospital_manager plays the departure (doors, doctor, ambulance);
//  - Player_Car is the ambulance: lane changes on tap and swipe, the look-ahead ray
//    that knocks obstacles away, follows slower cars and finds the finish;
//  - Cloud_Script is the bubble over the destination house;
//  - Road_Detector recycles pieces that left the screen on the left;
//  - WanderWheel_script turns a Ferris wheel of the scenery.
//
// The scrolling, the look-ahead and the wheel run in the late per-frame step, after
// every component's ordinary step.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/curve.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/game_manager.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/record_fields.h"
#include "game/input/fingers.h"
#include "game/input/touch_input.h"
#include "game/motion/path_movers.h"

namespace game {

class Animal_base;
class ButtonBase;
class Cloud_Script;
class Player_Car;
class RoadTrip_manager;
class Road_Detector;
class Road_Hospital_manager;
class Road_Items_Randomizer;
class Road_Obstacle;
class TimeScale;

// One candidate destination of the trip.
struct CRoadFinal {
  eng::GameObject* _final_house = nullptr;     // a child of the front houses layer
  eng::Transform* _animalSpawnPoint = nullptr;  // where the patient waits
  EAnimal _animal = EAnimal::none;             // who lives there
  Cloud_Script* _cloud = nullptr;              // the bubble over the house
};

// The picks of this game: round-half-to-even(r x (n - 1)) for a uniform r in [0, 1].
int RoadRandomIndex(int n);

// Moves `car` by (_offsetY, _offsetZ) in local y and z: z at once, y linearly over
// `changeTime` seconds of engine frame time. The car's working flag (m_enabled) is
// off while it runs. Shared by the ambulance and the traffic cars.
eng::Routine IChangeRoad(GameObj_Base* car, float _offsetY, float _offsetZ, float changeTime);

// A strip of scenery that scrolls past the road: its parent moves every late step, its
// pieces stand `delta` apart and a piece that leaves on the left comes back after the
// last one placed (at `x`).
struct CRoadLayer {
  explicit CRoadLayer(float spacing = 1) : delta(spacing) {}
  eng::Transform* parent = nullptr;
  std::vector<eng::GameObject*> pieces;
  eng::Vec3 speed{-0.5f, 0, 0};
  float x = 0;
  float delta = 1;
};

class RoadTrip_manager : public Game_Manager {
  ENG_COMPONENT(RoadTrip_manager)
 public:
  Road_Hospital_manager* m_Hospital = nullptr;
  Road_Items_Randomizer* m_Item_Randomizer = nullptr;
  Road_Detector* m_Road_Detector = nullptr;
  Player_Car* m_PlayerCar = nullptr;

  // The strips of scenery that scroll past, nearest first after the road. The scene
  // names each strip's fields: m_Road_parent, m_roads, m_road_speed, f_road_delta;
  // m_Grass_front_parent, m_grass_fronts, m_grass_front_speed, f_grass_front_delta (and
  // m_grass_fronts_finish); m_Houses_front_parent, m_houses_fronts, ...; m_Bush_back_parent,
  // m_Bush_backs, ...; m_Houses_back_parent, m_houses_backs, ...; m_Clouds_parent,
  // m_clouds, m_clouds_speed, f_clouds_delta.
  CRoadLayer m_Road{3.95f};
  std::vector<eng::Transform*> m_Static_Grass;
  CRoadLayer m_GrassFront;
  eng::GameObject* m_grass_fronts_finish = nullptr;
  CRoadLayer m_HousesFront;
  CRoadLayer m_BushBack{1.9f};
  CRoadLayer m_HousesBack;
  CRoadLayer m_Clouds;

  float f_Move_speed_def = 1;
  float f_Move_speed_cur = 1;
  float f_last_delta_time = 0;
  float f_Finish_X = 10;
  std::vector<CRoadFinal> m_houses_final;
  int i_random_final_house = -1;
  std::vector<CPoitsForMover> m_Animal_movePoints;
  // Hint fingers: 0 tap above or below the car, 1 swipe, 2 tap the bubble.
  std::vector<CFingerPrms> m_Help_Fingers;

  void Init_AtStart() override;
  void ActivateControl() override;
  void StartGame() override;
  using Game_Manager::Complite;
  void Complite(const std::string& _string, bool _value) override;
  void DisableManager() override;
  void LateUpdate() override;

  void Init_Road();
  void New_Road();
  void Init_Static_grass();
  void Init_Grass_Front();
  void New_Grass_Front();
  void Init_Houses_Front();
  void New_Houses_Front(int _first);
  void Init_Bush_back();
  void New_Bush_back();
  void Init_Houses_Back();
  void New_Houses_Back();
  void Init_Clouds();
  void New_Clouds();
  void RandomFinishHouse();
  void PlayerCarStoppped();
  void AnimalGoto_AidCar();
  // The recycling detector's report: a piece with this tag left the screen.
  void PieceLeft(eng::GameObject* piece);

  eng::Routine IStartGame();
  eng::Routine IDelayedStopHelp();
  eng::Routine ICloudDelayedHelp();
  eng::Routine IGotoAidCar();

  // The destination of this trip (null while none is chosen).
  const CRoadFinal* Destination() const;

 private:
  // The pieces count for the visible width W of the screen.
  int PiecesFor(float spacing) const;
  // A strip back at the start: its parent home, every piece hidden, the next piece at
  // the left edge.
  void LayOut(CRoadLayer& layer) const;
  // The strip's next piece, `delta` after its last one.
  static void PlaceNext(CRoadLayer& layer);
  static bool PlaceFirstFree(std::vector<eng::GameObject*>& pieces, size_t from, float x);
  void ShowHelp(size_t entry);
  float LeftX() const;
  bool b_help_running_ = false;
};

class Road_Hospital_manager : public GameObj_Base {
  ENG_COMPONENT(Road_Hospital_manager)
 public:
  std::vector<MovePointToPoint*> m_Doors;
  float f_pre_Delay = 0.5f;
  std::vector<CPoitsForMover> m_Doctor_Points;
  MoverDirector* m_Doctor = nullptr;  // found at start: the doctor of the patients' registry
  Player_Car* m_Car = nullptr;
  int i_job = 0;
  eng::AudioClip* a_Door_open = nullptr;
  eng::AudioClip* a_Door_close = nullptr;
  eng::AudioClip* a_AidCar_arrived = nullptr;
  eng::AudioClip* a_AidCar_start = nullptr;

  void Init_AtStart() override;
  using GameObj_Base::Spawn;
  void Spawn() override;
  using GameObj_Base::Complite;
  void Complite() override;

  eng::Routine IOpenDoors();
  eng::Routine ICarMove(float _time);
  eng::Routine ISeatInCarAndGo();

 private:
  Animal_base* doctor_ = nullptr;  // the registry's doctor, when there is one
};

class Player_Car : public TouchReceiver {
  ENG_COMPONENT(Player_Car)
 public:
  eng::Vec2 v_Car_X_range{-0.6f, 0.6f};
  RoadTrip_manager* m_manager = nullptr;
  MoverDirector* m_MoveDirector = nullptr;
  Local_move* m_Body_Shaker = nullptr;
  std::vector<eng::ClipPlayer*> m_Wheels_Animations;
  std::vector<eng::Transform*> m_Lines;
  int i_currentLine = 1;
  float f_ChangeRoadTime = 0.35f;
  eng::Transform* m_Ray_point = nullptr;
  float f_Check_distance = 0.1f;
  eng::LayerMask m_Obstacle_mask{eng::Layers::Bit(eng::Layers::Obstacles)};
  bool b_ray_enable = false;
  float f_SlowDown_time = 1;
  float f_SlowDown_speed = 0.25f;
  eng::AnimationCurve a_SlowDownCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  Road_Obstacle* m_obstale_car = nullptr;
  float f_Finish_move_time = 1.5f;
  eng::AnimationCurve a_FinishCurve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AudioClip* a_Aidcar_moved = nullptr;
  // m_Offset.x, .y: start and end x of the drive-up, from the left screen edge.
  // m_enabled: the car takes gestures and looks ahead (a working flag only: the
  // component stays enabled, so it keeps its place with the touch hub).

  void Init() override;
  void Init_AtStart() override;
  void CarEnable(bool value);
  void OnGesture(CGesture& gesture) override;
  void SlowDownObstacle();
  void SlowDownCar();
  void LateUpdate() override;
  // Whether the car has reached the finish on this trip.
  bool Finished() const { return b_finished_; }

  eng::Routine ISlowDownObstacle();
  eng::Routine FinishMoving(eng::Transform* _finishCollider);

 private:
  bool LaneFree(int lane) const;
  void MoveToLane(int lane);
  bool b_finished_ = false;
};

class Cloud_Script : public GameObj_Base {
  ENG_COMPONENT(Cloud_Script)
 public:
  TimeScale* m_TimeScale = nullptr;
  ButtonBase* m_Button = nullptr;
  eng::AnimationCurve m_CurveOn = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve m_CurveOff = eng::AnimationCurve::EaseInOut(0, 1, 1, 0);
  int b_touched = 0;
  float f_time_off = 0.5f;
  eng::AudioClip* a_Click_Sound = nullptr;
  ESound a_StartSound = ESound::s_None;

  using GameObj_Base::Spawn;
  void Spawn() override;
  void Pressed();
  using GameObj_Base::Complite;
  void Complite(const std::string& _string, bool _value) override;

  eng::Routine IScaleOff();
};

class Road_Detector : public eng::Component {
  ENG_COMPONENT(Road_Detector)
 public:
  RoadTrip_manager* m_manager = nullptr;
  void OnTriggerExit2D(eng::Collider2D* other) override;
};

class WanderWheel_script : public GameObj_Base {
  ENG_COMPONENT(WanderWheel_script)
 public:
  eng::Transform* m_Wheel_body = nullptr;
  std::vector<eng::Transform*> m_Cabins;
  float f_Rotate_speed = 1;  // degrees per frame
  eng::Quat q_Rot_speed{};

  void Init() override;
  void LateUpdate() override;
};

}  // namespace game

template <> struct eng::FieldTraits<game::CRoadFinal> {
  static bool Parse(const nlohmann::json& j, game::CRoadFinal& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_final_house", "_animalSpawnPoint", "_animal", "_cloud"}, c) &&
           Member(j, "_final_house", v._final_house, c) && Member(j, "_animalSpawnPoint", v._animalSpawnPoint, c) &&
           Member(j, "_animal", v._animal, c) && Member(j, "_cloud", v._cloud, c);
  }
  static void Remap(game::CRoadFinal& v, const ObjectRemap& m) {
    FieldTraits<eng::GameObject*>::Remap(v._final_house, m);
    FieldTraits<eng::Transform*>::Remap(v._animalSpawnPoint, m);
    FieldTraits<game::Cloud_Script*>::Remap(v._cloud, m);
  }
};
