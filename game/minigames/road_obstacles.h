#pragma once
// Obstacles and traffic on the road trip's three lanes.
//
//  - Road_Items_Randomizer brings obstacles in at the right edge while the road
//    scrolls: never two in a row on one lane, and at least three plain obstacles
//    between two traffic cars;
//  - Road_Obstacle is a cone or a box: the ambulance knocks it away;
//  - Road_Obstacle_Car is a slower car driving the same way: it changes lanes now and
//    then, goes round obstacles, and the ambulance follows it;
//  - Obstacles_Detector returns obstacles to the pool once they have left the screen.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"

namespace eng {
class Collider2D;
}

namespace game {

class RoadTrip_manager;
class Road_Obstacle;

class Road_Items_Randomizer : public GameObj_Base {
  ENG_COMPONENT(Road_Items_Randomizer)
 public:
  eng::Transform* m_Item_handler = nullptr;  // scrolls with the road
  std::vector<eng::Transform*> m_Lines;     // the lanes, 0 top .. 2 bottom
  int i_lastLine = 2;
  eng::Vec2 v_Random_X_range{1, 1.5f};
  float f_target_X = 0;
  float f_Finish_X = 0;
  std::vector<Road_Obstacle*> m_Obstacles;
  std::vector<Road_Obstacle*> m_obstacles_temp;
  int i_last_car = 0;
  // m_Offset: x from the right edge and z from the lane of the spawn point.
  // m_enabled: placing obstacles.

  void Init() override;
  void Init_AtStart() override;
  void StartRandomize(float _finishX);
  void NewItem();
  int NextLine();
  // True when no active car of lane `_line` has an end of its span strictly inside
  // the x window (_offset.x, _offset.y).
  bool EnemyCarFar(int _line, eng::Vec2 _offset) const;
  void Update() override;
};

class Road_Obstacle : public GameObj_Base {
  ENG_COMPONENT(Road_Obstacle)
 public:
  EEffect m_Effect = EEffect::none;
  bool b_Car = false;
  eng::Collider2D* m_Collider = nullptr;
  int i_currentLine = 1;
  eng::Vec3 f_move_speed{};
  // m_Offset: the hit effect's offset; for cars x and y are the start and end of the
  // body along x, relative to the car's position.
  // m_enabled: in play.

  void Init() override;
  void Init_AtStart() override;
  virtual void Spawn(eng::Vec3 _pos, eng::Transform* _parent, int _line);
  void Touched() override;
  // Span of a car along x in world units.
  float SpanA() const;
  float SpanB() const;
  bool InPlay() const;

  eng::Routine IHide();

 private:
  eng::Transform* home_ = nullptr;
};

class Road_Obstacle_Car : public Road_Obstacle {
  ENG_COMPONENT(Road_Obstacle_Car)
 public:
  RoadTrip_manager* m_manager = nullptr;
  std::vector<eng::Transform*> m_Lines;
  std::vector<int> m_free_lines;
  float f_ChangeRoadTime = 0.35f;
  eng::Vec3 f_move_speed_default{};
  eng::Transform* m_Ray_point = nullptr;
  float f_Check_distance = 0.1f;
  eng::LayerMask m_Obstacle_mask{eng::Layers::Bit(eng::Layers::Obstacles)};
  bool b_ray_enable = false;
  bool b_block_move = false;
  Road_Obstacle* _obstacle = nullptr;
  eng::Vec2 v_delay_TryChangeLine{4, 5};
  int b_unblock_try = 0;

  void Init() override;
  void Spawn(eng::Vec3 _pos, eng::Transform* _parent, int _line) override;
  void Touched() override {}
  void TryChageLine(bool unblock);
  void DelayedTryLine();
  bool PlayerFar() const;
  bool EnemyFar() const;
  void LateUpdate() override;

  eng::Routine IDelayedTryLine();
  eng::Routine IDelayedTryNeed();
};

class Obstacles_Detector : public eng::Component {
  ENG_COMPONENT(Obstacles_Detector)
 public:
  void OnTriggerExit2D(eng::Collider2D* other) override;
};

}  // namespace game
