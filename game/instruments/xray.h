#pragma once
// The X-ray set: the machine the child moves over the patient until it finds the
// hurt spot, the mouth machine that only looks into the mouth, the board that pops
// up with the X-ray picture of the patient's kind and the broken bone's pieces, and
// the pieces themselves, which snap onto their own home places.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/input/following_item.h"
#include "game/ui/sliding_buttons.h"

namespace eng {
class AudioClip;
}

namespace game {

class Animal_base;
class Popup_Panel_game;

class item_Rentget : public G_Following_Item {
  ENG_COMPONENT(item_Rentget)
 public:
  // How close (world units, in the plane) the machine must come to the pointer.
  static constexpr float kFindDistance = 0.1f;

  Animal_base* m_Animal = nullptr;
  eng::Transform* m_animal_pointer = nullptr;
  bool b_find_target = false;
  eng::AudioClip* a_Desk_On = nullptr;
  eng::AudioClip* a_Desk_Away = nullptr;
  eng::AudioClip* a_Detected = nullptr;

  void Item_Move_On_Screen() override;
  void On_Screen() override;
  void Taken() override;
  void LateUpdate() override;
  void ItemFree() override;
  void On_Resp() override;
  void Item_Move_Off_Screen() override;

  eng::Routine IDetected();
};

class item_Rentgen_E2 : public item_Rentget {
  ENG_COMPONENT(item_Rentgen_E2)
 public:
  void Item_Move_On_Screen() override;
  void ItemFree() override;
  void On_Resp() override;

  eng::Routine IDetectedMouth();
};

class item_rentgen_Tablo : public G_Following_Item {
  ENG_COMPONENT(item_rentgen_Tablo)
 public:
  Popup_Panel_game* m_popup = nullptr;
  EAnimal e_Animal = EAnimal::none;
  std::vector<CPanelForAnimal> m_Animal_Panels;
  std::vector<eng::Vec3> l_positions;
  int i_list = -1;

  // Authoring: every panel's home places become its pieces' present places.
  void SaveItemPositions();
  // Opens the pop-up with the panel of the patient's kind and its pieces shuffled.
  void Item_Move_On_Screen() override;
  void RandomizeItems(GameObj_List* _list);
  using G_Following_Item::Complite;
  void Complite(const std::string& _string, bool _value) override;
  void WorkComplite() override;
  // The panel of a kind; -1 without one.
  int PanelOf(EAnimal kind) const;

  eng::Routine IClose();

 private:
  GameObj_List* List() const;
};

class item_Bone : public G_Following_Item {
  ENG_COMPONENT(item_Bone)
 public:
  void Activate() override;
  void Taken() override;
  void ItemFree() override;
  void On_Target_Position() override;
};

}  // namespace game
