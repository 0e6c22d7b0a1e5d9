#pragma once
// The bone list of the X-ray board: the broken bone's pieces, their home places on
// the board and the closing pulse that merges them into the whole bone.
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/record_fields.h"

namespace game {

class G_Following_Item;

// A bone that pulses by an offset when the pieces merge.
struct CTransformOffset {
  eng::Transform* m_bone = nullptr;
  eng::Vec3 v_offset_pos{};
  eng::Vec3 v_offset_scale{};
};

class GameObj_List : public GameObj_Base {
  ENG_COMPONENT(GameObj_List)
 public:
  std::vector<G_Following_Item*> m_items;  // the bone pieces
  std::vector<eng::Vec3> m_positions;      // the pieces' home local positions
  eng::GameObject* m_Bone_Solid = nullptr; // the whole bone, may be empty
  std::vector<CTransformOffset> m_bones_offset;
  std::vector<eng::Vec3> m_bones_start_pos;
  float f_time_scale = 1.5f;
  eng::AnimationCurve a_scale_curve;

  // Starts the merge pulse (IScaleBones) on this list.
  void ScaleBones();
  eng::Routine IScaleBones();
};

}  // namespace game

template <> struct eng::FieldTraits<game::CTransformOffset> {
  static bool Parse(const nlohmann::json& j, game::CTransformOffset& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"m_bone", "v_offset_pos", "v_offset_scale"}, c) &&
           Member(j, "m_bone", v.m_bone, c) && Member(j, "v_offset_pos", v.v_offset_pos, c) &&
           Member(j, "v_offset_scale", v.v_offset_scale, c);
  }
  static void Remap(game::CTransformOffset& v, const ObjectRemap& m) { FieldTraits<eng::Transform*>::Remap(v.m_bone, m); }
};
