#pragma once
// Pieces that belong to the instruments without being instruments themselves:
//  - CRenderColor, a saved colour of one sprite;
//  - item_default_placer, a prop on a patient or in the scene (a thorn, dirt, a
//    plaster) that an instrument takes away and that is put back, as authored, for
//    the next patient;
//  - item_Mark, a dust or dirt mark that the wash cloth wipes away and that fades in
//    when it is spawned.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/record_fields.h"

namespace game {

struct CRenderColor {
  eng::SpriteRenderer* _render = nullptr;
  eng::Color _color{1, 1, 1, 1};
};

class item_default_placer : public GameObj_Base {
  ENG_COMPONENT(item_default_placer)
 public:
  eng::Vec3 m_def_position{};
  eng::Quat m_def_rotation{};
  eng::Vec3 v_scale_default{1, 1, 1};
  std::string m_tag_default;
  int m_layer_default = 0;
  eng::SpriteRenderer* m_render = nullptr;
  eng::Color m_render_color{1, 1, 1, 1};

  // Stores the authored local place, scale, tag, layer and colour.
  void Init() override;
  // Back under its home parent as authored, and shown.
  void Init_AtStart() override;
  // Back under its home parent at its authored place, and hidden.
  void Complite() override;
  using GameObj_Base::Complite;

 private:
  void BackHome();
};

class item_Mark : public GameObj_Base {
  ENG_COMPONENT(item_Mark)
 public:
  int m_Animal = 0;
  std::vector<eng::SpriteRenderer*> m_renders;
  eng::Collider2D* m_col = nullptr;
  float f_spawn_time = 0.5f;

  using GameObj_Base::Spawn;
  // Transparent, collider off, shown, then fades in over f_spawn_time.
  void Spawn() override;
  void Spawn(eng::Vec3 _point) override;
  // Alpha of every sprite, colours kept.
  void SetFill(float _alfa);

  eng::Routine ISpawn();
};

}  // namespace game

template <> struct eng::FieldTraits<game::CRenderColor> {
  static bool Parse(const nlohmann::json& j, game::CRenderColor& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_render", "_color"}, c) && Member(j, "_render", v._render, c) &&
           Member(j, "_color", v._color, c);
  }
  static void Remap(game::CRenderColor& v, const ObjectRemap& m) { FieldTraits<eng::SpriteRenderer*>::Remap(v._render, m); }
};
