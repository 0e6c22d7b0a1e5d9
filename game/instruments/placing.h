#pragma once
// The instruments that are put on the patient: the bandage, the plaster, the
// candy, the potion bottle that goes back on the shelf, the spectacle frame tried
// on the face and the trial lens of the eye close-up. Each is a draggable
// instrument (G_Following_Item) that is let go over its mark and then stays,
// vanishes into the patient or flies back.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "game/input/following_item.h"

namespace eng {
class AudioClip;
}

namespace game {

// A bandage: let go on a wound it is wrapped round it; the wrap stays on the
// patient and cannot be targeted again.
class item_Bint : public G_Following_Item {
  ENG_COMPONENT(item_Bint)
 public:
  eng::GameObject* m_Sprite = nullptr;  // the roll; hidden while it is wrapped on

  void Init_AtStart() override;
  void Item_Move_On_Screen() override;
  void Taken() override;
  void ItemFree() override;
  void On_Resp() override;

  eng::Routine IBint();
};

// A plaster: let go on a wound it flattens onto it and stays on the patient.
class item_Patch : public G_Following_Item {
  ENG_COMPONENT(item_Patch)
 public:
  eng::Transform* m_Body = nullptr;
  eng::Color c_wound_color = eng::Color::White();

  void DeActivate() override;
  void Taken() override;
  void ItemFree() override;
  void On_Resp() override;

  eng::Routine IPatch(eng::Transform* target);

 private:
  void RestoreMarkColours();
};

// A candy: a random look each time; fed into the mouth it ends the cure.
class item_Candy : public G_Following_Item {
  ENG_COMPONENT(item_Candy)
 public:
  eng::SpriteRenderer* m_Render = nullptr;
  std::vector<eng::SpriteRef> m_Sprites;

  void Item_Move_On_Screen() override;
  void On_Screen() override;
  void Taken() override;
  void ItemFree() override;
  void On_Target_Position() override;
};

// A potion bottle of the shelf: carried in by the locker, put back on its place.
class item_MixtureBottle : public G_Following_Item {
  ENG_COMPONENT(item_MixtureBottle)
 public:
  eng::Transform* m_Verify_Point = nullptr;
  eng::GameObject* m_Shadow = nullptr;
  // Added to the sorting orders of its pictures while it is away from the shelf (on the
  // tray or in the hand), so that it shows in front of the tray; 0 leaves them.
  int i_Tray_Sorting_Shift = 0;

  void Init_AtStart() override;
  void Activate() override;
  void Taken() override;
  void ItemFree() override;
  void On_Target_Position() override;
  void On_Resp() override;

 private:
  void RaiseOffShelf(bool on);
  bool raised_ = false;
  std::vector<eng::SpriteRenderer*> renders_;
};

// A spectacle frame: tried on the face; the first frame on the face brings the
// Next button, and taking a frame again takes it (and any other) off.
class item_Glass_Oprava : public G_Following_Item {
  ENG_COMPONENT(item_Glass_Oprava)
 public:
  enum class e_state { none = 0, onResp = 1, onFace = 2, taken = 3 };

  eng::Transform* m_Body = nullptr;
  eng::Vec3 v_min_scale{0.55f, 0.55f, 0.55f};
  std::vector<item_Glass_Oprava*> m_Anothers_Oprava;
  static constexpr float kMinFaceScale = 0.2f, kMaxFaceScale = 8;
  e_state m_state = e_state::none;
  std::vector<eng::GameObject*> m_Lens;
  eng::GameObject* m_NextButton_false = nullptr;

  void DeActivate() override;
  void Work(bool value) override;
  void Activate() override;
  void Taken() override;
  void ItemFree() override;
  void On_Target_Position() override;
  void On_Resp() override;
  void Item_Move_Off_Screen() override;
  void Off_Screen() override;

  eng::Routine IScaleBody(eng::Vec3 from, eng::Vec3 to);
  eng::Routine IShakeNext();
  // The frames' size on the patient's face (and in the hand): the world scale of the
  // face mark's first child, which the patient's sheet sizes to its eyes; without one
  // the frames' own size.
  eng::Vec3 FaceScale() const;

 private:
  void ScaleBody(bool grow);
  void NextButtonActive(bool value);
  // The face mark is drawn only while no frames sit on it (it stays a target, so other
  // frames can be tried there).
  void FaceMarkDrawn(bool value);
};

// A trial lens of the eye close-up: only the copy whose mask is on finds the eye.
class item_Lens : public G_Following_Item {
  ENG_COMPONENT(item_Lens)
 public:
  eng::Transform* m_Body = nullptr;
  eng::SpriteMask* m_Mask = nullptr;
  eng::Vec3 v_min_scale{0.5f, 0.5f, 0.5f};
  bool b_targeted = false;
  std::vector<item_Lens*> m_lens;

  void DeActivate() override;
  void Work(bool value) override;
  void Activate() override;
  void Taken() override;
  void LateUpdate() override;
  void ItemFree() override;
  void On_Resp() override;
  void Item_Move_Off_Screen() override;

  eng::Routine IScaleBody(eng::Vec3 from, eng::Vec3 to);
};

// Whether the instrument carries hint fingers (the copy that registers the job of
// frames and lenses).
inline bool CarriesHint(const G_Following_Item& item) { return !item.m_Help_Fingers.empty(); }

}  // namespace game
