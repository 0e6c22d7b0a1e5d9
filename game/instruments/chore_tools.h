#pragma once
// The tidying instruments of the waiting room (and the cabinet's wash cloth):
//  - item_Leika, the watering can: held over a wilted flower it waters it back one
//    stage per f_water_limit seconds; when the left side is done while the camera
//    still shows it, the can moves over and the camera pans to the right side;
//  - item_Trash, a rubbish piece: dropped on the bin it drops in and takes a free
//    slot; dropped anywhere else it flies back to where it lay;
//  - item_Trash_Box, the bin (never taken): counts the pieces still to bin;
//  - item_WashCloth: rubbed over a dust mark it wipes it away.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/render/particles.h"
#include "game/input/following_item.h"

namespace game {

class MainMenu_manager;
class Flower_script;
class Trash_manager;
class item_Trash_Box;
class item_Mark;
class SinColorBlinker;
class Obj_Shaker;

class item_Leika : public G_Following_Item {
  ENG_COMPONENT(item_Leika)
 public:
  MainMenu_manager* m_Menu_Manager = nullptr;
  float m_last_x = 10;
  Flower_script* m_Flower = nullptr;
  int i_flowers_countLeft = 0, i_flowers_countRight = 0;
  SinColorBlinker* m_Blinker = nullptr;
  bool b_verifyX = false;
  float xFlipTarget = 0.4f;
  float f_water_limit = 1;
  eng::Transform* m_Spout = nullptr;          // mirrored when the can crosses xFlipTarget
  eng::Transform* m_Spout_point = nullptr;    // where the water falls
  eng::Transform* m_Tilt = nullptr;           // tilts while watering
  eng::ParticleSystem* m_Particles = nullptr;
  eng::Vec3 v_tilt_angles{0, 0, 28};          // z: tilt while watering
  eng::LayerMask m_FlowerMask = eng::Layers::Bit(eng::Layers::Target2);  // the flowers
  bool b_complete = false;

  void DeActivate() override;
  void On_Screen() override;
  void Taken() override;
  void HelpBlinker(bool _taken) override;
  void ItemFree() override;
  void On_Resp() override;
  void WorkSetup(bool value) override;
  void WorkChange(float x) override;
  void LateUpdate() override;

 private:
  bool working_ = false;
};

class item_Trash : public G_Following_Item {
  ENG_COMPONENT(item_Trash)
 public:
  enum class eState : int32_t { none = 0, trash0 = 1, trash1 = 2, complite = 3, spawn = 4 };
  eState m_state = eState::none;
  item_Trash_Box* TrashBox = nullptr;
  eng::Transform* m_point = nullptr;
  eng::GameObject* m_Shadow = nullptr;

  using G_Following_Item::Spawn;
  void Spawn(eng::Vec3 _point) override;
  void Init_AtStart() override;
  void Taken() override;
  void ItemFree() override;
  void On_Target_Position() override;
  void On_Resp() override;
};

class item_Trash_Box : public G_Following_Item {
  ENG_COMPONENT(item_Trash_Box)
 public:
  eng::Transform* m_point0 = nullptr;          // the bin's opening
  std::vector<eng::Transform*> m_points;       // slots inside the bin
  std::vector<eng::Transform*> m_temp_points;  // free slots
  Trash_manager* m_trash_manager = nullptr;
  eng::AudioClip* a_Box_GetOn = nullptr;
  eng::AudioClip* a_Box_GetAway = nullptr;

  void Item_Move_On_Screen() override;
  void On_Screen() override;
  void HelpBlinker(bool _taken) override;
  // A free slot, taken out of the free list; none when every slot is taken.
  eng::Transform* GetRandomPoint();
  void Item_Move_Off_Screen() override;
  void Off_Screen() override;
  int PiecesInside() const;

  eng::Routine IArrivalSound(float wait);
};

class item_WashCloth : public G_Following_Item {
  ENG_COMPONENT(item_WashCloth)
 public:
  Obj_Shaker* m_Shaker = nullptr;
  eng::Vec3 v_Body_tr_angles{0, 90, 0.1f};
  int job_divider = 2;
  Trash_manager* m_trash_manager = nullptr;  // none in the cabinet
  eng::AudioClip* a_Box_GetOn = nullptr;
  eng::AudioClip* a_Box_GetAway = nullptr;
  eng::ParticleSystem* m_Particles = nullptr;
  float f_JobTime = 1.5f;  // alpha wiped per second of rubbing
  eng::LayerMask m_MarkMask = eng::Layers::Bit(eng::Layers::Target3);  // the dust marks
  bool b_verify = false;

  void Item_Move_On_Screen() override;
  void On_Screen() override;
  void HelpBlinker(bool _taken) override;
  void Taken() override;
  void WorkSetup(bool value) override;
  void WorkChange(float x) override;
  void ItemFree() override;
  void On_Resp() override;
  void Item_Move_Off_Screen() override;
  void LateUpdate() override;
  // The marks to wipe, from the help marks and job_divider (no rubbish manager).
  static int CabinetMarks(int help_marks, int job_divider);

  eng::Routine IArrivalSound(float wait);

 private:
  item_Mark* mark_ = nullptr;
  bool working_ = false;
};

}  // namespace game
