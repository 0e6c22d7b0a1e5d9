#pragma once
// The registries of patients and instruments, and the records of a treatment plan.
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/record_fields.h"
#include "game/input/following_item.h"
#include "game/motion/visual_toolkit.h"

namespace game {

class Animal_base;

// One kind of instrument and its copies in the scene.
struct CInstrument {
  std::string _name;
  EInstrument _instrument = EInstrument::none;
  std::vector<G_Following_Item*> _item;  // the copies of this instrument in the scene
};

// One step of a patient's treatment plan.
struct CInstrumentAnimal {
  std::string _name;
  EInstrument _instrument = EInstrument::none;
  bool _onDesk = false;          // brought on the horizontal tray (_Desk)
  bool _onDeskVertical = false;  // brought on the vertical tray (_DeskVertical)
  bool _openMouthAnimIfAway = false;
  bool _idleAnimIfAway = false;
  std::vector<int> _points;
  std::vector<SinColorBlinker*> _helps_1;  // blinking target marks of this step
  bool _happyAnim = false;
};

// Patients by kind (and the doctor).
class Animals_manager : public GameObj_Base {
  ENG_COMPONENT(Animals_manager)
 public:
  std::vector<Animal_base*> m_Animals;  // one per patient kind, and the doctor

  void Init_AtStart() override;
  // The first patient of that kind; the first patient when none matches; none
  // when the registry is empty.
  Animal_base* GetAnimal(EAnimal _animal);
  void SpawnAnimal(EAnimal _animal, Vec2i _points);
  void SpawnAnimal(EAnimal _animal, eng::Transform* _spawnPoint, Vec2i _points);

 private:
  Animal_base* Find(EAnimal _animal) const;
};

// Instruments by kind.
class Instruments_manager : public GameObj_Base {
  ENG_COMPONENT(Instruments_manager)
 public:
  std::vector<CInstrument> m_Instruments;
  int i_current_instrument = 0;
  Obj_Shaker* m_NextButtonShaker = nullptr;  // shakes the next-instrument button

  void Init_AtStart() override;
  void SpawnInstrument(EInstrument _instrument);
  void SpawnInstrument(const CInstrumentAnimal& _instrumentA);
  G_Following_Item* GetInstrument(EInstrument _instrument);
  G_Following_Item* GetInstrumentInactive(EInstrument _instrument);
  G_Following_Item* GetCurrentInstrument();
  // The next-instrument button's message.
  void NextItem();

 private:
  int FindEntry(EInstrument _instrument) const;
  eng::Routine INextItem(float wait);
};

}  // namespace game

template <> struct eng::FieldTraits<game::CInstrument> {
  static bool Parse(const nlohmann::json& j, game::CInstrument& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_name", "_instrument", "_item"}, c) && Member(j, "_name", v._name, c) &&
           Member(j, "_instrument", v._instrument, c) && Member(j, "_item", v._item, c);
  }
  static void Remap(game::CInstrument& v, const ObjectRemap& m) {
    FieldTraits<std::vector<game::G_Following_Item*>>::Remap(v._item, m);
  }
};

template <> struct eng::FieldTraits<game::CInstrumentAnimal> {
  static bool Parse(const nlohmann::json& j, game::CInstrumentAnimal& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_name", "_instrument", "_onDesk", "_onDeskVertical", "_openMouthAnimIfAway",
                                          "_idleAnimIfAway", "_points", "_helps_1", "_happyAnim"},
                                      c) &&
           Member(j, "_name", v._name, c) && Member(j, "_instrument", v._instrument, c) &&
           Member(j, "_onDesk", v._onDesk, c) && Member(j, "_onDeskVertical", v._onDeskVertical, c) &&
           Member(j, "_openMouthAnimIfAway", v._openMouthAnimIfAway, c) &&
           Member(j, "_idleAnimIfAway", v._idleAnimIfAway, c) && Member(j, "_points", v._points, c) &&
           Member(j, "_helps_1", v._helps_1, c) && Member(j, "_happyAnim", v._happyAnim, c);
  }
  static void Remap(game::CInstrumentAnimal& v, const ObjectRemap& m) {
    FieldTraits<std::vector<game::SinColorBlinker*>>::Remap(v._helps_1, m);
  }
};
