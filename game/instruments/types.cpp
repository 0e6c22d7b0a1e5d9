/*
 * Enters the mark, the placer and the bone list into the type registry under string names, each
 * with its base class and the members that can be reached by name. It then calls the two functions
 * that register the cabinet and held instruments. RegisterCabinetTypes, declared in the same
 * header, is not called from here.
 */
#include "game/instruments/types.h"

#include "engine/core/type_registry.h"
#include "game/input/following_item.h"
#include "game/instruments/bone_list.h"
#include "game/instruments/props.h"

namespace game {

void RegisterInstrumentTypes() {
  using eng::Types;
  // The compiler does not check the quoted names against the members beside them.
  Types::Add<item_default_placer>("item_default_placer")
      .inherits<GameObj_Base>()
      .field("m_render", &item_default_placer::m_render)
      .method("Complite", [](item_default_placer& p) { p.Complite(); });
  Types::Add<item_Mark>("item_Mark")
      .inherits<GameObj_Base>()
      .field("m_Animal", &item_Mark::m_Animal)
      .field("m_renders", &item_Mark::m_renders)
      .field("m_col", &item_Mark::m_col)
      .field("f_spawn_time", &item_Mark::f_spawn_time);
  Types::Add<GameObj_List>("GameObj_List")
      .inherits<GameObj_Base>()
      .field("m_items", &GameObj_List::m_items)
      .field("m_positions", &GameObj_List::m_positions)
      .field("m_Bone_Solid", &GameObj_List::m_Bone_Solid)
      .field("m_bones_offset", &GameObj_List::m_bones_offset)
      .field("f_time_scale", &GameObj_List::f_time_scale)
      .field("a_scale_curve", &GameObj_List::a_scale_curve)
      .method("ScaleBones", &GameObj_List::ScaleBones);
  RegisterCabinetInstrumentTypes();
  RegisterHeldInstrumentTypes();
}

}  // namespace game
