/*
 * Plays the closing pulse as a routine: the bones' positions are stored once and offset along a
 * curve each frame, then, if a whole bone is set, the pieces are hidden and it is shown. A new
 * call stops a running pulse first.
 */
#include "game/instruments/bone_list.h"

#include "engine/core/time.h"
#include "game/input/following_item.h"

namespace game {

void GameObj_List::ScaleBones() {
  StopRoutine("IScaleBones");
  StartRoutine(IScaleBones(), "IScaleBones");
}

eng::Routine GameObj_List::IScaleBones() {
  m_bones_start_pos.assign(m_bones_offset.size(), eng::Vec3{});
  for (size_t i = 0; i < m_bones_offset.size(); ++i)
    if (m_bones_offset[i].m_bone) m_bones_start_pos[i] = m_bones_offset[i].m_bone->position();
  auto apply = [this](float a) {
    for (size_t i = 0; i < m_bones_offset.size(); ++i) {
      CTransformOffset& b = m_bones_offset[i];
      if (!b.m_bone) continue;
      b.m_bone->setPosition(m_bones_start_pos[i] + b.v_offset_pos * a);
      b.m_bone->setLocalScale(eng::Vec3{1, 1, 1} + b.v_offset_scale * a);
    }
  };
  float t = 0;
  while (t < 1) {
    apply(a_scale_curve.Evaluate(t));
    co_await eng::NextFrame();
    t += f_time_scale > 0 ? eng::Time::deltaTime() / f_time_scale : 1;
  }
  // The loop ends without evaluating at t = 1, so this returns the bones to their stored positions
  // and a scale of one.
  apply(0);
  if (m_Bone_Solid) {
    for (G_Following_Item* piece : m_items)
      if (piece) piece->SetObjActive(false);
    m_Bone_Solid->SetActive(true);
  }
}

}  // namespace game
