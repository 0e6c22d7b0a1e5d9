#pragma once
// The two instruments that put a substance on the patient with a moving part:
//  - item_toothPaste: taken, its spoon dips into the paste pot and comes back
//    loaded; dragged to a hole in a tooth and let go, the paste fills the hole;
//  - item_Cream_for_Wounds: dragged over a wound, the tube bends down, squeezes a
//    blob of cream onto it and comes back; each wound is creamed once.
// The substance is a subItem_fill blob from a small pool. A pool that runs dry
// gives no blob: the spoon stays empty, a wound stays uncreamed, and the child
// simply tries again once a blob is free.
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "game/input/following_item.h"
#include "game/input/touch_input.h"

namespace game {

class MoverDirector;

// One blob of paste or cream.
class subItem_fill : public GameObj_Base {
  ENG_COMPONENT(subItem_fill)
 public:
  eng::SpriteRenderer* m_Render = nullptr;
  float m_time_fill = 0.5f;
  float m_time_move = 0.5f;
  eng::AnimationCurve m_Scele_move;  // scale during the flight to the mark
  scr_Target_Marker* m_marker = nullptr;

  void Init_AtStart() override;
  using GameObj_Base::Spawn;
  // On the spoon: a child of _parent at its origin.
  void Spawn(eng::Transform* _parent);
  // Spat at a mark: from _spawnPos it flies onto _market, then fills it to _alfa.
  void Spawn(eng::Transform* _parent, eng::Vec3 _spawnPos, scr_Target_Marker* _market, float _alfa);
  // Leaves the instrument and fades into the sprite.
  void Fill(eng::SpriteRenderer* _subRender, float _alfa);
  bool Free() const { return !gameObject()->activeSelf(); }

  eng::Routine IMoveToMarker(float _alfa);
  eng::Routine IFillTooth(eng::SpriteRenderer* _subRender, float _alfa);
};

// The first free blob of a pool, or -1 when every blob is in use.
int FreeFill(const std::vector<subItem_fill*>& pool);

class item_toothPaste : public G_Following_Item {
  ENG_COMPONENT(item_toothPaste)
 public:
  enum class EState : int32_t { none = 0, resp = 1, taken = 2, work = 3 };

  MoverDirector* m_Spoon_mover = nullptr;   // legs 0-1 into the pot, 2-3 back loaded, 4 out loaded
  eng::SpriteRef m_Mark_Sprite;             // the look of its marks (see MarksLook)
  eng::Transform* m_Spoon_fill_point = nullptr;
  std::vector<subItem_fill*> m_Fill_renders;
  int i_current_fill = -1;
  eng::Transform* m_Filling = nullptr;      // the paste pot
  eng::Vec3 v_Filling_spawn_point{};
  EState e_spoon_state = EState::none;
  CGesture::EType e_last_type = CGesture::none;

  void Init() override;
  void DeActivate() override;
  void Activate() override;
  void Taken() override;
  using G_Following_Item::Complite;
  void Complite() override;
  void OnGestureRaw(CGesture& gesture) override;
  void ItemFree() override;
  void On_Resp() override;

  eng::Routine IFill(scr_Target_Marker* hole);
  eng::Routine ISpoonHome();

 private:
  eng::Transform* Spoon() const;
  eng::Transform* spoonParent_ = nullptr;
  eng::Transform* potParent_ = nullptr;
  bool lifted_ = false;
};

class item_Cream_for_Wounds : public G_Following_Item {
  ENG_COMPONENT(item_Cream_for_Wounds)
 public:
  enum class EState : int32_t { none = 0, resp = 1, taken = 2, work = 3 };

  MoverDirector* m_Tubik_mover = nullptr;   // leg 0 to the wound, leg 1 back
  eng::Transform* m_Tubik_fill_point = nullptr;  // the nozzle
  std::vector<subItem_fill*> m_Fill_renders;
  int i_current_fill = -1;
  EState e_tubik_state = EState::none;
  eng::Transform* m_Tubik_Target_point = nullptr;
  std::vector<scr_Target_Marker*> m_markers_complited;

  void DeActivate() override;
  void Activate() override;
  void Taken() override;
  void Work(bool value) override;
  using G_Following_Item::Complite;
  void Complite() override;
  void ItemFree() override;
  void On_Resp() override;
  void HelpBlinkerSet(bool value, bool _enable_disable) override;
  void LateUpdate() override;

  bool Creamed(const scr_Target_Marker* m) const;

 private:
  scr_Target_Marker* wound_ = nullptr;
};

}  // namespace game
