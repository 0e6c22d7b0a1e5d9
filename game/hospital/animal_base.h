#pragma once
// The animal patients (and the doctor): a character object with an animator, a
// touch collider and a path mover. A patient walks along the legs of its mover and
// reports each leg and its final animation to the area in play, carries its
// treatment plan and is parked hidden under its home parent between visits.
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/physics2d.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/ports.h"
#include "game/framework/registries.h"

namespace game {

class MoverDirector;
class item_default_placer;

class Animal_base : public GameObj_Base, public IPatient {
  ENG_COMPONENT(Animal_base)
 public:
  EAnimal m_Animal = EAnimal::none;
  int i_reception_place = 0;                        // waiting-room seat group (1, 2 or 3)
  eng::Collider2D* m_Collider = nullptr;            // off while walking
  MoverDirector* m_MoverDirector = nullptr;
  std::vector<CInstrumentAnimal> m_Instrument_order;  // the treatment plan, in order
  bool b_CloseMouthItemFree = true;
  std::vector<item_default_placer*> m_items_default;  // props put back at every spawn

  // Back under its home parent, collider off, mover stopped, hidden.
  void Init_AtStart() override;
  using GameObj_Base::Spawn;
  // Shows the patient and walks legs (first, last) of its mover; the pair
  // Global::v_non_move_points shows it where it stands, without walking.
  void Spawn(Vec2i _points) override;
  // The same from a spawn point: re-parented under it at local zero first.
  void Spawn(eng::Transform* _spawnPoint, Vec2i _points) override;
  void Touched() override;
  void StartPoint(int _value) override;
  void ComplitePoint(int _value) override;
  void CompliteAnimation(EAnim _animation) override;

  // IPatient
  EAnimal PatientKind() const override { return m_Animal; }

 protected:
  // What a spawn prepares beside the walk (damage, target marks); the base puts the
  // props back.
  virtual void PrepareSpawn();
};

}  // namespace game
