#pragma once
// The start menu: a street with cars driving past (the ambulance among them), a
// pulsing Play button that slides in, and the settings, rate and quit buttons shown
// at once. Play leads to the waiting room; settings and quit go to the SDK.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/game_manager.h"
#include "game/framework/game_obj_base.h"

namespace game {

class AsyncScaleXY;
class MoverDirector;
class UI_Button_Move;
class StartMenu_Car_Randomizer;

// One car of the street. It drives its mover's whole path and hides at the end,
// which makes it free again; its wheels turn on legs that move and stop on legs
// that stop.
class Car_Animal : public GameObj_Base {
  ENG_COMPONENT(Car_Animal)
 public:
  EAnimal m_Animal = EAnimal::none;  // the ambulance is Doctor
  MoverDirector* m_MoverDirector = nullptr;
  std::vector<eng::ClipPlayer*> m_Wheels;

  using GameObj_Base::Spawn;
  void Spawn() override;
  void StartPoint(int _value) override;
  using GameObj_Base::Complite;
  void Complite() override;
};

class StartMenu_Car_Randomizer : public GameObj_Base {
  ENG_COMPONENT(StartMenu_Car_Randomizer)
 public:
  std::vector<eng::Transform*> m_Left_points, m_Right_points;
  std::vector<Car_Animal*> m_Cars;
  std::vector<Car_Animal*> m_Cars_free;
  eng::Vec2 m_Resp_Delay{1, 2};  // seconds between cars
  eng::AudioClip* a_AidCarSound = nullptr;
  // m_Offset.x, .y: distance of the left and right points from the screen edges.

  void Init() override;
  void Init_AtStart() override;
  // The path ends at the screen edges and the legs' times for the screen's width (cars
  // keep their speed on any width), from the authored times: run at start-up and again
  // whenever the screen changes. Cars on their way go on between the new ends.
  void Relayout();
  void StartRandomize();
  void CollectFree();
  void SpawnFreeCar(float _start_pos);
  eng::Routine ICars();

 private:
  std::vector<std::vector<float>> authoredLegTimes_;  // per car, per leg (taken by the first Init)
};

class StartMenu_manager : public Game_Manager {
  ENG_COMPONENT(StartMenu_manager)
 public:
  StartMenu_Car_Randomizer* m_Car_randomizer = nullptr;
  eng::AudioClip* a_CarMove = nullptr;
  AsyncScaleXY* m_PlayAsyncScale = nullptr;

  void Init_AtStart() override;
  void ActivateControl() override;
  using Game_Manager::Complite;
  void Complite(const std::string& _string, bool _value) override;
  void DisableManager() override;

  // Button messages.
  void Play();
  void Zelk();
  void Rate() {}
  void Exit();

  eng::Routine IUnblock(float delay);
  eng::Routine IPlay();

 private:
  static UI_Button_Move* Holder(GameObj_Base* b);
  static void SetWork(bool value);
};

}  // namespace game
