#pragma once
// The waiting room's two chores.
//
//  - Flowers: the potted flowers wilt one step every few seconds, a least-wilted
//    one first. When all are fully wilted a bubble asks for water; a tap on it
//    pans the camera to the wilted flowers and brings the watering can.
//  - Rubbish: every visit of the room drops rubbish pieces on free spots and
//    walking patients leave dirty marks. When the spots run out a bubble asks for
//    cleaning; a tap on it (or on the rubbish itself) brings the bin, and the wash
//    cloth follows for the marks.
// Both give way to the room: no bubble while the phone call is under way, and while
// patients are still being placed the bubble waits in the room's pending callback
// (a cleaning call replaces a watering call, never the other way round).
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite.h"
#include "game/framework/game_obj_base.h"

namespace game {

class MainMenu_manager;
class TimeScale;
class Obj_Shaker;
class item_Trash;
class item_Mark;
class Animal_base;

class Flower_script : public GameObj_Base {
  ENG_COMPONENT(Flower_script)
 public:
  bool b_LeftSide = false;  // the flower stands in the left half of the room
  eng::SpriteRenderer* m_Render = nullptr;
  std::vector<eng::SpriteRef> m_sprites;  // stages: 0 fresh .. last fully wilted
  eng::Collider2D* m_col = nullptr;                     // on only while watering
  int i_current_sprite = 0;
  float f_water = 0;

  void SetStage(int stage);
};

// How a speech bubble pops up (the chores' bubble and the doctor's phone-call bubble):
// the shaker hidden, the bubble shown and scaled up, 0.1 s after its scale the icon in
// it shown and scaled up. The caller goes on right after the icon starts growing.
eng::Routine IPopUpBubble(TimeScale* bubble, TimeScale* icon, Obj_Shaker* shaker);

// The bubble that asks for help (both chores use one).
class Flower_Cloud : public GameObj_Base {
  ENG_COMPONENT(Flower_Cloud)
 public:
  TimeScale* m_Cloud_scale = nullptr;
  TimeScale* m_PhoneScaler = nullptr;
  Obj_Shaker* m_PhoneShaker = nullptr;
  float f_shaker_time = 0;

  void Init() override;
  void Spawn() override;
  void Touched() override;
  // Shown: its scaler's object is active.
  bool Showing() const;
  float ScaleX() const;
  eng::Routine ISpawn();
};

class Flower_manager : public GameObj_Base {
  ENG_COMPONENT(Flower_manager)
 public:
  std::vector<Flower_script*> m_Flowers;
  std::vector<int> i_flower_states;
  int i_max_stage = 2;
  std::vector<int> mas_flowers_temp;
  eng::Vec2 v_stage_time_down{6, 8};
  MainMenu_manager* m_Menu_Manager = nullptr;
  Flower_Cloud* m_Flower_cloud = nullptr;
  int i_spriteL = 0, i_spriteR = 0;  // fully wilted flowers left and right
  bool b_init_first = true;

  static constexpr int kWilted = 2;

  void Init() override;
  void Init_AtStart() override;
  void Spawn() override;
  void Touched() override;
  bool BlockAll() const;
  void StopFlowers();
  void SetFlower(int _flower, int _state);
  void InitFlowers();
  void CalculateLeftRight();
  void NextStage();
  void SpawnCloudFlower();

  eng::Routine IStartFlowerStage();
  eng::Routine ICallFlower();
  eng::Routine IDelayedLeyka();
  eng::Routine IDelayedTryCloudOff();

 private:
  bool AllWilted() const;
};

class Trash_manager : public GameObj_Base {
  ENG_COMPONENT(Trash_manager)
 public:
  std::vector<item_Trash*> m_Trashes;
  std::vector<item_Trash*> m_free_trash;
  std::vector<eng::Transform*> m_trash_points;
  std::vector<eng::Transform*> m_free_trash_point;
  eng::Vec2 v_Trash_Counts{1, 2};
  std::vector<item_Mark*> m_Marks;
  std::vector<item_Mark*> m_free_mark;
  std::vector<eng::Transform*> m_mark_points;
  std::vector<eng::Transform*> m_free_marks_point;
  eng::Vec3 v_MarkChance{0.05f, 0.05f, 0.1f};
  float f_mark_chance = 0;
  int i_all_dusted = 0;
  MainMenu_manager* m_Menu_Manager = nullptr;
  Flower_Cloud* m_Trash_cloud = nullptr;
  eng::Collider2D* m_force_collider = nullptr;

  static constexpr float kMarkReach = 0.75f;

  void Init_AtStart() override;
  void FirstInit();
  void InitTrash();
  void AnimalTrash();
  void RandomTrash(int _trash_count);
  void AnimalStep(Animal_base* _animal);
  void SpawnMark(Animal_base* _animal);
  eng::Transform* GetNearestMark(Animal_base* _animal);
  void Verify();
  bool BlockAll() const;
  void Touched() override;
  void ForceCleaning();
  void StopTrash();
  int TrashOnScreen() const;
  int MarksOnScreen() const;
  void SpawnCloudTrash();
  void TrashCleared();
  void DustComplite();
  void FakeTrash();
  void ForceCollider(bool value);

  eng::Routine IDelayedTrashBox();
  eng::Routine IDelayedWashClouth();
  eng::Routine IDelayedTryCloudOff();

 private:
  void CloseBubbleNowOrLater();
};

}  // namespace game
