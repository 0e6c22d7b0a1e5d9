#pragma once
// The base of the five area managers: the area's job counter, its back-button
// path and the hooks through which patients, instruments and interface parts
// report to the area in play.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"

namespace game {

class Game_Manager : public GameObj_Base {
 public:
  bool b_BackButtonAtStart = true;
  Game_Manager* m_back_scene = nullptr;
  std::vector<GameObj_Base*> m_all_GameObj;
  bool b_Playing = false;
  std::string m_JobName;
  int m_JobCounter = 0;
  float time_back = 0.75f;
  float time_fade = 1;
  EAnimal e_current_animal = EAnimal::none;
  // The colour of the advert banner's strip while this area shows (a calm colour of the
  // area's floor or ground, what a child sees when no advert covers the strip). A clear
  // colour (alpha 0) keeps the colour the strip has.
  eng::Color c_BannerFonColor{0, 0, 0, 0};

  void Init() override {}
  // Entering the area: becomes the current area and the back button's receiver,
  // slides the back button in (when asked), clears the job and resets every game
  // object below the area.
  void Init_AtStart() override;
  virtual void ActivateControl() {}
  virtual void StartGame() {}
  virtual void SetJob(const std::string& _jobName, int _count);
  // Counts one unit of the current job; a report for another job changes nothing.
  // The counter has no lower bound: overrides act when it is exactly 0.
  virtual void JobComplited(const std::string& _jobName);
  // Stops the first two loop channels, blocks touches, waits time_back and
  // switches to the back area.
  virtual void BackButton();
  // Leaving the area: parks instruments, patients, fingers and interface buttons,
  // removes the drag controller from the input hub and stops the camera mover.
  virtual void DisableManager();
  virtual void FinishGame();
  virtual void Item_On_Screen() {}
  virtual void Item_On_Resp() {}
  virtual void Item_Off_Screen() {}
  virtual EAnimal GetCurrentAnimal() { return e_current_animal; }
  virtual void Choosed(EAnimal _animal, bool _on) {}
  virtual void Panel_Button_Pressed(EInstrument _instrument) {}
  using GameObj_Base::Complite;
  void Complite(const std::string& _string, bool _value) override {}
  virtual void StartMovePoint(EAnimal _animal, int _point) {}
  virtual void CompliteMovePoint(EAnimal _animal, int _point) {}
  virtual void CompliteMoveAnimation(EAnimal _animal, EAnim _animation) {}

  const std::string& GetJob() const { return m_JobName; }
  eng::Routine BackToChooseGameDelayed();
};

// The five areas. Each area's own behaviour lives with the area; here they carry
// the shared behaviour of Game_Manager.
// StartMenu_manager lives in game/hospital/start_menu.h, MainMenu_manager (the waiting
// room) in game/hospital/main_menu.h, Cabinet_manager in game/hospital/cabinet_manager.h,
// RoadTrip_manager in game/minigames/road_trip.h,
// AidCar_Manager in game/minigames/aid_car.h.
// The areas whose own behaviour is still to come: until then each hands touches back
// to the child once its fade-in is over, so the back button leads out of it.
class Area_Standin_manager : public Game_Manager {
 public:
  void ActivateControl() override;
};

}  // namespace game
