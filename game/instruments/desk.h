#pragma once
// The trays that carry a treatment step's instruments onto the screen, and the two
// instruments that use a tray as a store: the tweezers drop each splinter they pull
// into a free tray slot, and used tissues are laid on the tray.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/input/following_item.h"

namespace eng {
class AudioClip;
class SpriteRenderer;
}  // namespace eng

namespace game {

class MoverDirector;
class Obj_Shaker;
class TimeScale;

class item_Desk : public G_Following_Item {
  ENG_COMPONENT(item_Desk)
 public:
  // The number of tray slots at the end of m_SpawnPoints.
  static constexpr int kTraySlots = 6;

  std::vector<eng::Transform*> m_SpawnPoints;  // the last six are the tray slots
  std::vector<G_Following_Item*> m_SubItems;
  EInstrument e_sub_instrument = EInstrument::none;
  std::vector<GameObj_Base*> m_List_Points_sub_items;
  bool b_Quadrat_Correction = true;
  // How much further in the rest place moves on nearly square screens (negative: out
  // towards the right edge).
  float f_Quadrat_Correction = 0.55f;
  eng::AudioClip* a_Desk_On = nullptr;
  eng::AudioClip* a_Desk_Away = nullptr;

  void Init() override;
  // A nearly square screen moves the rest place in by f_Quadrat_Correction; carried
  // instruments keep their places on the tray when it moves.
  void Relayout(float oldRight, float newRight) override;
  // Puts the step's instruments on their slots and prepares them. A slot index
  // outside the tray, or no free copy of the instrument, skips that instrument with
  // a warning.
  void ChildFollowers(const CInstrumentAnimal& _instrumentA) override;
  void Item_Move_On_Screen() override;
  void Item_Move_Off_Screen() override;
  void On_Screen() override;
  void Off_Screen() override;
  // Parked when an area starts: the instruments still on it are parked too (left on
  // the parked tray they stayed taken, and the next tray found no free copy).
  void Init_AtStart() override;
  // The carried instruments stay where they are when the tray leaves (plasters on
  // the patient).
  void ForgetCarried() { m_SubItems.clear(); }
  const std::vector<G_Following_Item*>& Carried() const { return m_SubItems; }

  eng::Routine IDeskHint();

 private:
  // Parks the carried instruments that still sit on the tray or its slots.
  void ParkCarriedOnTray();
  // The rest place's offset from the right edge for the present screen.
  float RestOffsetX() const;
  float f_wide_offset_x_ = 0;  // as authored (for wide screens)
  bool offset_taken_ = false;
};

class item_Pincet : public G_Following_Item {
  ENG_COMPONENT(item_Pincet)
 public:
  eng::Transform* m_Second_Part = nullptr;    // the moving jaw
  eng::Vec2 v_Second_Part_Angles{0, 20};      // x closed, y open (degrees)
  float f_Time_rotate = 0.25f;
  eng::Transform* m_MiddlePoint = nullptr;    // between the jaws
  std::vector<int> mas_Desk_Trash_Points;     // free tray slots
  item_Desk* m_Desk = nullptr;
  bool b_verify = false;

  void Init() override;
  void DeActivate() override;
  void Taken() override;
  void LateUpdate() override;
  void Work(bool value) override;
  void ItemFree() override;
  void On_Resp() override;

  eng::Routine ITake(scr_Target_Marker* target);

 private:
  void Jaw(float angle);
  // The jaw opens or closes over f_Time_rotate, a step each late update (no routine:
  // the tweezers passing over splinters again and again allocate nothing).
  void MoveJaw(bool open);
  void StepJaw();
  void StopJaw() { jaw_t_ = 2; }
  item_Desk* Desk();
  // The jaw's motion: t in [0, 1) on its way, [1, 2) the end still to be set, 2 still.
  float jaw_from_ = 0, jaw_to_ = 0, jaw_t_ = 2;
};

// One tissue of the tissue box.
class subitem_handkerchief : public GameObj_Base {
  ENG_COMPONENT(subitem_handkerchief)
 public:
  eng::Transform* m_Verify_point = nullptr;
  MoverDirector* m_mover = nullptr;
  Obj_Shaker* m_Shaker = nullptr;
  eng::SpriteRenderer* m_render = nullptr;
  eng::Color color1 = eng::Color::White();
  eng::Color color2{0.6f, 0.6f, 0.6f, 1};
  float f_progress = 0;

  void Init_AtStart() override;
  void ColorChange(float value);
};

class item_Handkerchief : public G_Following_Item {
  ENG_COMPONENT(item_Handkerchief)
 public:
  enum class EState { none = 0, resp = 1, taken = 2, complite = 3 };

  TimeScale* m_Serviette_Box_Scaler = nullptr;
  eng::Vec3 v_Handkerchief_Box_spawn_point{};
  std::vector<subitem_handkerchief*> m_Serviette;
  int i_current_platok = -1;
  item_Desk* m_Desk = nullptr;
  int i_desk_points_from = 4;
  EState e_platok_state = EState::none;
  bool b_verify = false;
  float f_job_Speed = 0.5f;
  float f_job_current = 0;
  bool b_job_complited = false;
  float _minimumColor = 0.2f;
  float _koef = 0.82f;

  void Init() override;
  void DeActivate() override;
  void Activate() override;
  void Taken() override;
  using G_Following_Item::Complite;
  void Complite() override;
  void LateUpdate() override;
  void Work(bool value) override;
  void WorkSetup(bool value) override;
  void WorkChange(float x) override;
  void ItemFree() override;
  void On_Resp() override;

  subitem_handkerchief* Current() const;

 private:
  eng::Transform* Box() const;
  bool AnySpotShown() const;
};

}  // namespace game
