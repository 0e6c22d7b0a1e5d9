#pragma once
// The ambulance interior: the patient picked up on the road lies on the stretcher and
// the child gives first aid with the instruments of the patient's own plan, brought
// on screen one after another; the sweet at the end cures the patient, fireworks go
// off and the game goes back to the waiting room.
//
//  - AidCar_Manager runs the plan and the patient's reactions;
//  - AidCar_Monitor is the heart monitor with its running trace and blinking heart;
//  - AidMachine_Mover sends a vehicle past the window now and then.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/game_manager.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/registries.h"
#include "game/motion/path_movers.h"
#include "game/ui/sliding_buttons.h"

namespace eng {
class Animator;
}

namespace game {

class Animal_base;
class SinColorBlinker;

class AidCar_Manager : public Game_Manager {
  ENG_COMPONENT(AidCar_Manager)
 public:
  std::vector<CPanelForAnimal> m_Panels;
  int i_current_panel = 0;
  float f_Panel_Delay = 0.5f;
  std::vector<MovePointToPoint*> m_Accesories;
  eng::Transform* m_Animal_point = nullptr;
  eng::Transform* m_Pillow = nullptr;
  eng::Vec3 v_Pillow_pos{};
  std::vector<CInstrumentAnimal> e_Current_InstrumentAnimal;
  int i_current_item = 0;
  int i_choosed_item = -1;
  std::vector<CPoitsForMover> m_Animal_movePoints;

  void Init() override;
  void Init_AtStart() override;
  void ActivateControl() override;
  using Game_Manager::Complite;
  void Complite(const std::string& _string, bool _value) override;
  void Item_On_Resp() override;
  void Item_On_Screen() override;
  void Item_Off_Screen() override;
  void JobComplited(const std::string& _jobName) override;
  void BackButton() override;
  // Leaving the ambulance: the patient gets its own animator back.
  void DisableManager() override;
  EAnimal GetCurrentAnimal() override;

  void Accesories(bool _value);
  void NextItem();
  void Animal_Fully_Cured();

  eng::Routine IDelayedStart();
  eng::Routine IDelayedInstrument();
  eng::Routine IAnimal_Fully_Cured();

  Animal_base* Patient() const { return animal_; }

 private:
  // The step at `index`, or null outside the order.
  const CInstrumentAnimal* Step(int index) const;
  // The instrument of that kind, or null with one warning per visit.
  G_Following_Item* Required(EInstrument kind);
  void InitController();
  // The patient lies on the stretcher: its kind's lying animator ("<animator>_lying.json",
  // made beside its own by the character tool; a kind without one sits as in the chair)
  // stands in for its own while it is in the ambulance.
  void LieDown(bool lie);
  Animal_base* animal_ = nullptr;
  eng::Animator* lying_ = nullptr;  // the animator given the lying one, until it is given back
  bool warnedDesk_ = false, warnedXray_ = false;
};

class AidCar_Monitor : public GameObj_Base {
  ENG_COMPONENT(AidCar_Monitor)
 public:
  SinColorBlinker* m_HeartBlinker = nullptr;
  eng::Transform* m_Pulses_tr = nullptr;
  eng::Vec3 m_pulses_tr_def_pos{};
  std::vector<eng::Transform*> m_Pulses;
  eng::Vec3 v_Puls_offset{0.5f, 0, 0};
  float f_move_speed = 0.1f;
  eng::Vec3 v_move_speed{};
  eng::Transform* m_end_point = nullptr;
  // The beep: played each time the peak of a trace piece passes `m_beep_point` (the
  // piece's own x offset `f_peak_x` from its centre), and the heart flashes with it.
  eng::AudioClip* a_Beep = nullptr;
  eng::Transform* m_beep_point = nullptr;
  float f_peak_x = 0;

  void Init() override;
  void Init_AtStart() override;
  void LateUpdate() override;
};

class AidMachine_Mover : public GameObj_Base {
  ENG_COMPONENT(AidMachine_Mover)
 public:
  eng::Transform* m_PointLeft = nullptr;
  eng::Transform* m_PointRight = nullptr;
  MovePointToPoint* m_CarMover = nullptr;
  eng::Vec2 v_betweens_car_delay{2, 5};
  // m_Offset.x: how far outside the screen edges the points lie.

  void Init() override;
  void Init_AtStart() override;
  eng::Routine ICarRandomMove();
};

}  // namespace game
