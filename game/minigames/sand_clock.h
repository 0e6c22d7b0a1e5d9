#pragma once
// The hourglass of the game interface: runs while a timed treatment lasts. Its
// upper sand is uncovered by a mask that slides down while the lower sand rises.
#include "engine/anim/curve.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/particles.h"
#include "game/framework/game_obj_base.h"

namespace game {

class Sand_Clock : public GameObj_Base {
  ENG_COMPONENT(Sand_Clock)
 public:
  eng::Transform* m_MasksUp = nullptr;  // moving it down empties the upper bulb
  eng::Vec2 v_Y_mask_offset{};          // x: mask local y when full; y: when empty
  eng::Transform* m_DownSand = nullptr;
  eng::Vec2 v_Y_sand_offset{};          // x: lower sand local y when empty; y: when full
  eng::ParticleSystem* m_Sand_ps = nullptr;
  float f_TimeRotate = 2;               // not used
  eng::AnimationCurve curve_Scale;      // not used
  eng::AudioClip* a_ClockReveal = nullptr;
  bool b_sand_flow = false;

  void Init_AtStart() override;
  void InitPos();
  // Runs the sand for _time seconds; a time of 0 or less empties it at once.
  void StartClock(float _time);
  void StopClock();
  bool SandIsFlow() const { return b_sand_flow; }

  eng::Routine ISandMove(float _time);

 private:
  void Place(float t);
};

}  // namespace game
