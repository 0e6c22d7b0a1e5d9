/*
 * Ties the C++ components of the road trip, its obstacles and the ambulance interior to the names
 * scene data uses for them. RegisterRoadTypes builds one registry entry per component: type name,
 * base, then fields and callable methods, each a string paired with a member. Most fields are
 * bound straight to their member. Values with a limited range go through a setter that parses,
 * checks and only then stores, reporting a refusal through the field context. The strings are a
 * contract with the scene data: renaming a C++ member leaves them as they are, while editing a
 * string changes the name being looked up.
 */
#include "game/minigames/road_types.h"

#include <functional>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "game/input/buttons.h"
#include "game/motion/time_scale.h"
#include "game/minigames/aid_car.h"
#include "game/minigames/road_obstacles.h"
#include "game/motion/visual_toolkit.h"
#include "game/minigames/road_trip.h"

namespace game {

namespace {

// Contract of a checked field: true means the value was stored; false means it was refused, and
// the component keeps what it had.
template <class T> using Setter = std::function<bool(T&, const nlohmann::json&, eng::FieldContext&)>;

// A float the code divides by or steps with: it must be above zero.
bool PositiveInto(const nlohmann::json& j, float& into, eng::FieldContext& c) {
  // Parsed into a local first, so a refused value never reaches the component and its default
  // survives.
  float v = 0;
  if (!eng::FieldTraits<float>::Parse(j, v, c)) return false;
  // Written as a negation so that NaN is refused too: `v <= 0` would be false for NaN and let it
  // through. 0 and -2 fail here, 0.01 passes.
  if (!(v > 0)) {
    // The message quotes the JSON as it was given, not the parsed float.
    c.error = "must be above 0, got " + j.dump();
    return false;
  }
  into = v;
  return true;
}

// Builds a checked setter for a float member. C is deduced apart from T because the pointer to an
// inherited member has the base class in its type; with T alone such a field would not match. The
// lambda holds the member pointer by value, so it can outlive this call.
template <class T, class C> Setter<T> Positive(float C::*member) {
  return [member](T& t, const nlohmann::json& j, eng::FieldContext& c) { return PositiveInto(j, t.*member, c); };
}

// The scene fields of one strip of scenery, by the names the scene gives them.
template <CRoadLayer RoadTrip_manager::*L>
void AddLayer(eng::Types::Builder<RoadTrip_manager>& b, const char* parent, const char* pieces, const char* speed,
              const char* delta) {
  // A member pointer cannot reach a field inside a nested struct, so accessors return a reference
  // to it. L is a template argument, which leaves the lambdas without captures; the unary + can
  // then turn them into plain function pointers.
  b.field(parent, +[](RoadTrip_manager& r) -> eng::Transform*& { return (r.*L).parent; });
  b.field(pieces, +[](RoadTrip_manager& r) -> std::vector<eng::GameObject*>& { return (r.*L).pieces; });
  b.field(speed, +[](RoadTrip_manager& r) -> eng::Vec3& { return (r.*L).speed; });
  // The spacing needs a setter instead of an accessor: a bare reference would let zero or a
  // negative spacing in. The layer's x is not registered at all, as it is the running position of
  // the last piece placed.
  b.field(delta, Setter<RoadTrip_manager>([](RoadTrip_manager& r, const nlohmann::json& j, eng::FieldContext& c) {
            return PositiveInto(j, (r.*L).delta, c);
          }));
}

}  // namespace

void RegisterRoadTypes() {
  using eng::Types;

  // The builder is kept in a variable because AddLayer takes it by reference between the two
  // chains of fields.
  auto trip = Types::Add<RoadTrip_manager>("RoadTrip_manager");
  trip.inherits<Game_Manager>()
      .field("m_Hospital", &RoadTrip_manager::m_Hospital)
      .field("m_Item_Randomizer", &RoadTrip_manager::m_Item_Randomizer)
      .field("m_Road_Detector", &RoadTrip_manager::m_Road_Detector)
      .field("m_PlayerCar", &RoadTrip_manager::m_PlayerCar)
      .field("m_Static_Grass", &RoadTrip_manager::m_Static_Grass)
      .field("m_grass_fronts_finish", &RoadTrip_manager::m_grass_fronts_finish);
  // The four names go in the order parent, pieces, speed, delta. All are plain strings, so a
  // swapped pair still compiles and binds the wrong field. Capital letters differ from strip to
  // strip and must stay as they are.
  AddLayer<&RoadTrip_manager::m_Road>(trip, "m_Road_parent", "m_roads", "m_road_speed", "f_road_delta");
  AddLayer<&RoadTrip_manager::m_GrassFront>(trip, "m_Grass_front_parent", "m_grass_fronts", "m_grass_front_speed",
                                            "f_grass_front_delta");
  AddLayer<&RoadTrip_manager::m_HousesFront>(trip, "m_Houses_front_parent", "m_houses_fronts", "m_houses_front_speed",
                                             "f_houses_front_delta");
  AddLayer<&RoadTrip_manager::m_BushBack>(trip, "m_Bush_back_parent", "m_Bush_backs", "m_Bush_back_speed",
                                          "f_Bush_back_delta");
  AddLayer<&RoadTrip_manager::m_HousesBack>(trip, "m_Houses_back_parent", "m_houses_backs", "m_houses_back_speed",
                                            "f_houses_back_delta");
  AddLayer<&RoadTrip_manager::m_Clouds>(trip, "m_Clouds_parent", "m_clouds", "m_clouds_speed", "f_clouds_delta");
  // Only the default speed must be above zero; f_Finish_X is a position and may be any float.
  // Entries of m_houses_final are read by the CRoadFinal traits in the header. PlayerCarStoppped
  // is registered with its three p's, so callers by name must spell it the same way.
  trip
      .field("f_Move_speed_def", Positive<RoadTrip_manager>(&RoadTrip_manager::f_Move_speed_def))
      .field("f_Finish_X", &RoadTrip_manager::f_Finish_X)
      .field("m_houses_final", &RoadTrip_manager::m_houses_final)
      .field("m_Animal_movePoints", &RoadTrip_manager::m_Animal_movePoints)
      .field("m_Help_Fingers", &RoadTrip_manager::m_Help_Fingers)
      .method("PlayerCarStoppped", &RoadTrip_manager::PlayerCarStoppped)
      .method("AnimalGoto_AidCar", &RoadTrip_manager::AnimalGoto_AidCar);

  Types::Add<Road_Hospital_manager>("Road_Hospital_manager")
      .inherits<GameObj_Base>()
      .field("m_Doors", &Road_Hospital_manager::m_Doors)
      .field("f_pre_Delay", &Road_Hospital_manager::f_pre_Delay)
      .field("m_Doctor_Points", &Road_Hospital_manager::m_Doctor_Points)
      .field("m_Doctor", &Road_Hospital_manager::m_Doctor)
      .field("m_Car", &Road_Hospital_manager::m_Car)
      .field("a_Door_open", &Road_Hospital_manager::a_Door_open)
      .field("a_Door_close", &Road_Hospital_manager::a_Door_close)
      .field("a_AidCar_arrived", &Road_Hospital_manager::a_AidCar_arrived)
      .field("a_AidCar_start", &Road_Hospital_manager::a_AidCar_start);

  // The base given here is GameObj_Base although the class derives from TouchReceiver, so the two
  // TouchReceiver fields are listed by hand. Another TouchReceiver field would have to be added
  // here as well. m_Lines, b_ray_enable and m_obstale_car are left out of the list.
  Types::Add<Player_Car>("Player_Car")
      .inherits<GameObj_Base>()
      .field("b_remove_OnDisable", &TouchReceiver::b_remove_OnDisable)
      .field("activeZone", &TouchReceiver::activeZone)
      .field("v_Car_X_range", &Player_Car::v_Car_X_range)
      .field("m_manager", &Player_Car::m_manager)
      .field("m_MoveDirector", &Player_Car::m_MoveDirector)
      .field("m_Body_Shaker", &Player_Car::m_Body_Shaker)
      .field("m_Wheels_Animations", &Player_Car::m_Wheels_Animations)
      .field("i_currentLine", &Player_Car::i_currentLine)
      .field("f_ChangeRoadTime", &Player_Car::f_ChangeRoadTime)
      .field("m_Ray_point", &Player_Car::m_Ray_point)
      .field("f_Check_distance", &Player_Car::f_Check_distance)
      .field("m_Obstacle_mask", &Player_Car::m_Obstacle_mask)
      .field("f_SlowDown_time", &Player_Car::f_SlowDown_time)
      .field("f_SlowDown_speed", &Player_Car::f_SlowDown_speed)
      .field("a_SlowDownCurve", &Player_Car::a_SlowDownCurve)
      .field("f_Finish_move_time", &Player_Car::f_Finish_move_time)
      .field("a_FinishCurve", &Player_Car::a_FinishCurve)
      .field("a_Aidcar_moved", &Player_Car::a_Aidcar_moved);

  Types::Add<Cloud_Script>("Cloud_Script")
      .inherits<GameObj_Base>()
      .field("m_TimeScale", &Cloud_Script::m_TimeScale)
      .field("m_Button", &Cloud_Script::m_Button)
      .field("m_CurveOn", &Cloud_Script::m_CurveOn)
      .field("m_CurveOff", &Cloud_Script::m_CurveOff)
      .field("f_time_off", &Cloud_Script::f_time_off)
      .field("a_Click_Sound", &Cloud_Script::a_Click_Sound)
      .field("a_StartSound", &Cloud_Script::a_StartSound)
      .method("Pressed", &Cloud_Script::Pressed);

  // Derives directly from the engine's component, hence no inherited game base.
  Types::Add<Road_Detector>("Road_Detector").field("m_manager", &Road_Detector::m_manager);

  // f_Rotate_speed is bound without a check, so zero and negative values are accepted.
  Types::Add<WanderWheel_script>("WanderWheel_script")
      .inherits<GameObj_Base>()
      .field("m_Wheel_body", &WanderWheel_script::m_Wheel_body)
      .field("m_Cabins", &WanderWheel_script::m_Cabins)
      .field("f_Rotate_speed", &WanderWheel_script::f_Rotate_speed);

  Types::Add<Road_Items_Randomizer>("Road_Items_Randomizer")
      .inherits<GameObj_Base>()
      .field("m_Item_handler", &Road_Items_Randomizer::m_Item_handler)
      .field("m_Lines", &Road_Items_Randomizer::m_Lines)
      .field("i_lastLine", &Road_Items_Randomizer::i_lastLine)
      .field("v_Random_X_range", &Road_Items_Randomizer::v_Random_X_range)
      .field("m_Obstacles", &Road_Items_Randomizer::m_Obstacles);

  Types::Add<Road_Obstacle>("Road_Obstacle")
      .inherits<GameObj_Base>()
      .field("m_Effect", &Road_Obstacle::m_Effect)
      .field("b_Car", &Road_Obstacle::b_Car)
      .field("m_Collider", &Road_Obstacle::m_Collider)
      .field("i_currentLine", &Road_Obstacle::i_currentLine)
      .field("f_move_speed", &Road_Obstacle::f_move_speed);

  // Names f_move_speed again although Road_Obstacle already registers it: the base entry takes any
  // vector, this one adds the range check for traffic cars.
  Types::Add<Road_Obstacle_Car>("Road_Obstacle_Car")
      .inherits<Road_Obstacle>()
      // A traffic car drives the road's way, slower than the ambulance: the
      // detector keeps cars of 0.5 and more (those leaving at the finish).
      .field("f_move_speed",
             Setter<Road_Obstacle_Car>([](Road_Obstacle_Car& car, const nlohmann::json& j, eng::FieldContext& c) {
               eng::Vec3 v{};
               if (!eng::FieldTraits<eng::Vec3>::Parse(j, v, c)) return false;
               // Both ends are excluded: x = 0.25 is accepted, 0 and 0.5 are refused, and so is
               // NaN. The y and z parts are not checked.
               if (!(v.x > 0 && v.x < 0.5f)) {
                 c.error = "a traffic car's x speed must lie between 0 and 0.5, got " + std::to_string(v.x);
                 return false;
               }
               // Reached only after the check, so the whole vector is stored or none of it.
               car.f_move_speed = v;
               return true;
             }))
      .field("m_manager", &Road_Obstacle_Car::m_manager)
      .field("f_ChangeRoadTime", &Road_Obstacle_Car::f_ChangeRoadTime)
      .field("m_Ray_point", &Road_Obstacle_Car::m_Ray_point)
      .field("f_Check_distance", &Road_Obstacle_Car::f_Check_distance)
      .field("m_Obstacle_mask", &Road_Obstacle_Car::m_Obstacle_mask)
      .field("v_delay_TryChangeLine", &Road_Obstacle_Car::v_delay_TryChangeLine);

  // Registered by name alone: it has no fields to set from the scene.
  Types::Add<Obstacles_Detector>("Obstacles_Detector");

  Types::Add<AidCar_Manager>("AidCar_Manager")
      .inherits<Game_Manager>()
      .field("m_Panels", &AidCar_Manager::m_Panels)
      .field("f_Panel_Delay", &AidCar_Manager::f_Panel_Delay)
      .field("m_Accesories", &AidCar_Manager::m_Accesories)
      .field("m_Animal_point", &AidCar_Manager::m_Animal_point)
      .field("m_Pillow", &AidCar_Manager::m_Pillow)
      .field("m_Animal_movePoints", &AidCar_Manager::m_Animal_movePoints);

  Types::Add<AidCar_Monitor>("AidCar_Monitor")
      .inherits<GameObj_Base>()
      .field("m_HeartBlinker", &AidCar_Monitor::m_HeartBlinker)
      .field("m_Pulses_tr", &AidCar_Monitor::m_Pulses_tr)
      .field("m_Pulses", &AidCar_Monitor::m_Pulses)
      .field("v_Puls_offset", &AidCar_Monitor::v_Puls_offset)
      .field("f_move_speed", &AidCar_Monitor::f_move_speed)
      .field("m_end_point", &AidCar_Monitor::m_end_point)
      .field("a_Beep", &AidCar_Monitor::a_Beep)
      .field("m_beep_point", &AidCar_Monitor::m_beep_point)
      .field("f_peak_x", &AidCar_Monitor::f_peak_x);

  Types::Add<AidMachine_Mover>("AidMachine_Mover")
      .inherits<GameObj_Base>()
      .field("m_PointLeft", &AidMachine_Mover::m_PointLeft)
      .field("m_PointRight", &AidMachine_Mover::m_PointRight)
      .field("m_CarMover", &AidMachine_Mover::m_CarMover)
      .field("v_betweens_car_delay", &AidMachine_Mover::v_betweens_car_delay);
}

}  // namespace game
