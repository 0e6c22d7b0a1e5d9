#include "game/hospital/types.h"

#include "engine/core/type_registry.h"
#include "game/hospital/animal_base.h"
#include "game/instruments/types.h"
#include "game/instruments/props.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"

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
      .field("m_Damages", &Animal_base::m_Damages)
      .field("m_Mouth_for_Candy", &Animal_base::m_Mouth_for_Candy)
      .field("i_Aid_count", &Animal_base::i_Aid_count)
      .field("b_Synhronize_Helps", &Animal_base::b_Synhronize_Helps)
      .field("v_Instrument_help1", &Animal_base::v_Instrument_help1)
      .field("m_Layer1", &Animal_base::m_Layer1)
      .field("m_Helpers1", &Animal_base::m_Helpers1)
      .field("v_Instrument_help2", &Animal_base::v_Instrument_help2)
      .field("m_Layer2", &Animal_base::m_Layer2)
      .field("m_Helpers2", &Animal_base::m_Helpers2)
      .field("v_Instrument_help3", &Animal_base::v_Instrument_help3)
      .field("m_Layer3", &Animal_base::m_Layer3)
      .field("m_Helpers3", &Animal_base::m_Helpers3)
      .field("m_items_default", &Animal_base::m_items_default)
      .field("m_pointer_blinker", &Animal_base::m_pointer_blinker)
      .field("m_pointer_scaler", &Animal_base::m_pointer_scaler)
      .field("m_SeatInChar_sound", &Animal_base::m_SeatInChar_sound)
      .field("m_Fear_sound", &Animal_base::m_Fear_sound)
      .field("m_Laught_sound", &Animal_base::m_Laught_sound)
      .field("m_Yammy_sound", &Animal_base::m_Yammy_sound)
      .field("b_ScaredAnimOne", &Animal_base::b_ScaredAnimOne)
      .method("Cured", &Animal_base::Cured)
      .method("Scared", &Animal_base::Scared);
  Types::Add<Animal_Doctor>("Animal_Doctor")
      .inherits<Animal_base>()
      .field("f_PhoneTalkDelay", &Animal_Doctor::f_PhoneTalkDelay)
      .field("v_AfterPhoneMovePoints", &Animal_Doctor::v_AfterPhoneMovePoints)
      .method("PhoneCall", &Animal_Doctor::PhoneCall);
  RegisterCabinetTypes();
}

}  // namespace game
