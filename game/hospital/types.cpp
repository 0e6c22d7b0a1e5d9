#include "game/hospital/types.h"

#include "engine/core/type_registry.h"
#include "game/hospital/animal_base.h"
#include "game/instruments/props.h"
#include "game/motion/path_movers.h"

namespace game {

void RegisterHospitalTypes() {
  using eng::Types;
  Types::Add<Animal_base>("Animal_base")
      .inherits<GameObj_Base>()
      .field("m_Animal", &Animal_base::m_Animal)
      .field("i_reception_place", &Animal_base::i_reception_place)
      .field("m_Collider", &Animal_base::m_Collider)
      .field("m_MoverDirector", &Animal_base::m_MoverDirector)
      .field("m_Instrument_order", &Animal_base::m_Instrument_order)
      .field("b_CloseMouthItemFree", &Animal_base::b_CloseMouthItemFree)
      .field("m_items_default", &Animal_base::m_items_default);
}

}  // namespace game
