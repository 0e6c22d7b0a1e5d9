#pragma once
// The finale of a full cure: balloons rise over the screen and fireworks burst; the
// child pops balloons by tapping them. Both come from pools: a balloon or firework
// object is free while it is hidden, and a turn that finds none free is skipped at
// once (a small pool gives fewer balloons; balloons that have landed are reused).
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/ports.h"
#include "game/input/touch_input.h"

namespace eng {
class Camera;
}

namespace game {

class Baloon_Final : public GameObj_Base {
  ENG_COMPONENT(Baloon_Final)
 public:
  eng::SpriteRenderer* m_Render = nullptr;
  eng::Color c_Color = eng::Color::White();
  eng::Vec3 end_Pos{};
  float f_time_move = 2;

  void StartMove(eng::Vec3 _endPos);
  void Stop();
  eng::Routine IFollowToEndPoint();
};

class Game_LevelEndSalut : public TouchReceiver, public IFinale {
  ENG_COMPONENT(Game_LevelEndSalut)
 public:
  std::vector<eng::GameObject*> m_ParticlesGo;  // firework pool
  float t_Time_Particles = 0;                   // not used
  eng::Camera* m_Camera = nullptr;
  std::vector<Baloon_Final*> m_Baloons;         // balloon pool
  eng::LayerMask m_BaloonMask = eng::Layers::Bit(eng::Layers::Balloons);
  eng::Transform* m_CameraTr = nullptr;
  eng::Vec3 v_Xrange{-1, 1, 0.1f};
  eng::Vec3 v_Yrange{-1.25f, 1.25f, 0.15f};
  float t_TimeFly = 2;  // not used: each balloon has its own flight time
  eng::AudioClip* a_spawnSound = nullptr;
  eng::AudioClip* a_fireWork_1 = nullptr;
  eng::AudioClip* a_fireWork_2 = nullptr;
  eng::AudioClip* a_hit_Baloon0 = nullptr;
  eng::AudioClip* a_hit_Baloon1 = nullptr;
  eng::AudioClip* a_hit_Baloon2 = nullptr;

  void Init() override;
  void Init_AtStart() override;
  void Initilization() override;
  void Off_Objects() override;
  void SpawnEffect(float _delay, int _baloons, int _particles) override;
  void StopSalut();
  Baloon_Final* GetFreeBaloon() const;
  eng::GameObject* GetFreePS() const;
  void OnGesture(CGesture& gesture) override;

  eng::Routine IBaloonsMove(float _delay, int _baloons);
  eng::Routine IParticles(float _delay, int _particles);

 private:
  float CameraY() const;
  void HideAll();
};

}  // namespace game
