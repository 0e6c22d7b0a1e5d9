/*
 * Runs what the areas share: entry, counting a job down, the delayed way back and parking on exit.
 * Scene_Manager::insta is the hub through which an area reaches most other managers, and its
 * absence is tolerated. BackButton blocks touches first and leaves the scene switch to a routine,
 * which Init_AtStart cancels if the area is entered again.
 */
#include "game/framework/game_manager.h"

#include "engine/core/trace.h"
#include "game/framework/ports.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/framework/ui_manager.h"
#include "game/input/fingers.h"
#include "game/input/following_item.h"
#include "game/input/touch_input.h"
#include "game/motion/path_movers.h"
#include "game/ui/sliding_buttons.h"

namespace game {

void Game_Manager::Init_AtStart() {
  StopAllRoutines();
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm) {
    sm->m_current_manager = this;
    sm->BackGameButton(this);
  }
  if (b_BackButtonAtStart)
    if (UI_Manager* ui = UI_Manager::_this())
      if (ui->button_Back) ui->button_Back->GetOn(true);
  b_Playing = false;
  m_JobCounter = 0;
  m_JobName.clear();
  // The list may hold the area itself; calling it here would recurse without end.
  for (GameObj_Base* go : m_all_GameObj)
    if (go && go != this) go->Init_AtStart();
}

void Game_Manager::SetJob(const std::string& _jobName, int _count) {
  m_JobName = _jobName;
  m_JobCounter = _count;
  eng::trace::Emit("job_set", {{"name", _jobName}, {"count", _count}});
}

void Game_Manager::JobComplited(const std::string& _jobName) {
  // Names compare by exact text. After SetJob("job_bints", 3), three matching reports bring the
  // counter to 0 and a fourth to -1.
  if (_jobName != m_JobName) return;
  m_JobCounter -= 1;
  eng::trace::Emit("job_done", {{"name", _jobName}, {"left", m_JobCounter}});
}

void Game_Manager::BackButton() {
  if (SoundManager* snd = SoundManager::insta) {
    snd->StopSoundLoop();
    snd->StopSoundLoop_2();
  }
  if (Scene_Manager* sm = Scene_Manager::insta) sm->BlockControlCollider(true, this);
  // A second press during the wait replaces the pending routine, so the wait restarts and the
  // switch is not queued twice.
  StopRoutine("BackToChooseGameDelayed");
  StartRoutine(BackToChooseGameDelayed(), "BackToChooseGameDelayed");
}

eng::Routine Game_Manager::BackToChooseGameDelayed() {
  // The managers are looked up after the wait rather than held across it, since they may have
  // changed meanwhile.
  co_await eng::WaitSeconds(time_back);
  if (UI_Manager* ui = UI_Manager::_this())
    if (ui->button_Back) ui->button_Back->GetAway(false);
  if (Scene_Manager* sm = Scene_Manager::insta) sm->SwitchScene(this, m_back_scene);
}

void Game_Manager::DisableManager() {
  Scene_Manager* sm = Scene_Manager::insta;
  if (!sm) return;
  // The start reset of these managers doubles as their parking step, so it must leave them fit for
  // both.
  if (sm->m_Instrument_manager) sm->m_Instrument_manager->Init_AtStart();
  if (sm->m_Animals_manager) sm->m_Animals_manager->Init_AtStart();
  if (sm->m_Fingers_manager) sm->m_Fingers_manager->Init_AtStart();
  if (sm->m_UI_manager) sm->m_UI_manager->Init_AtStart();
  if (sm->m_InputClass) sm->m_InputClass->RemoveController(sm->m_itemController);
  if (MovePointToPoint* mover = sm->m_Camera_mover) {
    mover->StopAllRoutines();
    mover->m_enabled = false;
  }
}

void Game_Manager::FinishGame() {
  if (Scene_Manager* sm = Scene_Manager::insta) sm->BlockControlCollider(true, this);
  b_Playing = false;
}

void Area_Standin_manager::ActivateControl() {
  Game_Manager::ActivateControl();
  if (Scene_Manager::insta) Scene_Manager::insta->BlockControlCollider(false, this);
}

}  // namespace game
