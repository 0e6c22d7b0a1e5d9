#pragma once
// A small practice area for dragging: instruments slide in when the area gets
// control, and an instrument let go over a target mark of its kind moves onto it,
// counts one unit of the area's job, works there for a moment and flies back to
// rest, takeable again. Used by the touch practice scene and by tests that play
// with many fingers at once.
#include <string>
#include <vector>

#include "game/framework/game_manager.h"
#include "game/input/following_item.h"

namespace game {

class Practice_Area_manager : public Game_Manager {
  ENG_COMPONENT(Practice_Area_manager)
 public:
  std::vector<GameObj_Base*> m_Items;  // draggable instruments brought on screen
  std::string m_job = "job_practice";
  int i_job_count = 1000000;

  void ActivateControl() override;
};

class Target_Drop_Item : public G_Following_Item {
  ENG_COMPONENT(Target_Drop_Item)
 public:
  float f_WorkTime = 1;  // seconds on the target before flying back

  void Init_AtStart() override {
    working_ = false;
    G_Following_Item::Init_AtStart();
  }
  void ItemFree() override;
  void On_Target_Position() override;
  void On_Resp() override;

  bool working() const { return working_; }
  eng::Routine IWork();

 private:
  bool working_ = false;
};

}  // namespace game
