#pragma once
// Two instruments held to the patient for a while:
//  - item_Ingalyator, the inhaler: brought close enough to its mark it settles on
//    the patient's face, the hourglass of the interface comes in and runs, healing
//    sparkles rise, and when the sand has run through it flies back and reports;
//  - item_Fonedoskop, the stethoscope: a first stroke zooms the view in on the
//    patient's chest and lays the stethoscope ready; then it is dragged like the
//    other instruments. It reports no job, so plans never hand it out (the content
//    checks refuse it there).
#include <string>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "game/input/following_item.h"

namespace game {

class Sand_Clock;

class item_Ingalyator : public G_Following_Item {
  ENG_COMPONENT(item_Ingalyator)
 public:
  enum class e_states : int32_t { none = 0, taken = 1, onface = 2 };

  eng::Transform* m_Verify_point = nullptr;
  eng::SpriteRef m_Mark_Sprite;  // the look of its marks (see MarksLook)
  bool b_find_target = false;
  eng::GameObject* m_Idle = nullptr;
  eng::GameObject* m_Work = nullptr;
  eng::ParticleSystem* m_PS_healing = nullptr;
  float f_Clock_Time = 2;
  Sand_Clock* m_Clock = nullptr;  // empty: the interface's sand clock
  e_states m_state = e_states::none;

  void DeActivate() override;
  void Activate() override;
  void Item_Move_On_Screen() override;
  void On_Screen() override;
  void Taken() override;
  void LateUpdate() override;
  void ItemFree() override;
  void On_Target_Position() override;
  void On_Resp() override;

  eng::Routine IHealing();
  // Where the inhaler settles on a mark: the mark's first child; the mark itself
  // (with a warning) when it has none.
  static eng::Vec3 PlaceOn(const scr_Target_Marker& mark);
  bool Healing() const { return IsRoutineRunning("IHealing"); }

 private:
  void Prepare();
  void Shown(bool working);
  scr_Target_Marker* face_ = nullptr;
};

class item_Fonedoskop : public G_Following_Item {
  ENG_COMPONENT(item_Fonedoskop)
 public:
  enum class e_states : int32_t { none = 0, idle = 1, work = 2 };

  eng::GameObject* m_Idle_Spite = nullptr;
  eng::GameObject* m_Work_Spite = nullptr;
  eng::Transform* m_work_tr = nullptr;
  eng::Vec3 v_work_pos{};
  e_states m_state = e_states::idle;
  float f_Camera_zoom_time = 0.5f;

  void Init() override;
  void DeActivate() override;
  void Activate() override;
  void OnGesture(CGesture& gesture) override;

  eng::Routine IZoom();
};

}  // namespace game
