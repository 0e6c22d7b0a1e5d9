/*
 * Runs a drag practice: taking control unblocks input and brings the instruments in, and a
 * released instrument either settles on its target, reports one job step and waits there, or takes
 * the base class's way back.
 */
#include "game/input/practice_area.h"

#include "game/framework/scene_manager.h"

namespace game {

void Practice_Area_manager::ActivateControl() {
  Scene_Manager* sm = Scene_Manager::insta;
  if (!sm) return;
  sm->BlockControlCollider(false, this);
  if (TouchItemControl* ctrl = sm->m_itemController) ctrl->Initilization();
  SetJob(m_job, i_job_count);
  for (GameObj_Base* go : m_Items)
    if (IInstrumentItem* item = PortOf<IInstrumentItem>(go)) item->Item_Move_On_Screen();
}

void Target_Drop_Item::ItemFree() {
  if (gameObject()->activeInHierarchy() && Verify(transform()->position()) && m_target) {
    Item_Move_To_Target_Position(m_target->transform()->position(), 0, q_StartRotation, v_default_scale);
    return;
  }
  G_Following_Item::ItemFree();
}

void Target_Drop_Item::On_Target_Position() {
  working_ = true;
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm) {
    sm->ItemPlaced(transform()->position(), nullptr, ESound::s_Magic_1);
    if (Game_Manager* m = sm->m_current_manager) m->JobComplited(m->GetJob());
  }
  StopRoutine("IWork");
  StartRoutine(IWork(), "IWork");
}

eng::Routine Target_Drop_Item::IWork() {
  co_await eng::WaitSeconds(f_WorkTime);
  working_ = false;
  // The qualified call skips this class's own ItemFree, which would test the target the item still
  // lies on and place it again instead of sending it back.
  G_Following_Item::ItemFree();
}

void Target_Drop_Item::On_Resp() {
  G_Following_Item::On_Resp();
  Activate();
}

}  // namespace game
