#pragma once
// The game's pausable clock. Other components read mTimer::dt where game time
// should stop while the game is suspended; the pause factor fades over the
// suspend/resume length in real seconds.
#include "game/framework/game_obj_base.h"
#include "game/framework/timers.h"

namespace game {

class mTimer : public GameObj_Base {
  ENG_COMPONENT(mTimer)
 public:
  static inline float dts = 0;  // real seconds since the previous frame
  static inline float dt = 0;   // frame time x pause factor
  static inline float dtf = 0;  // fixed-step time x pause factor
  static inline float tt = 0;   // game time x pause factor
  static inline float timeMultiplierPause = 1;

  float m_LastRealTime = 0;
  CTimer tSuspendGame{};  // stopped
  bool isGameSuspended = false;

  void Awake() override;
  void Init() override;
  void Update() override;
  void FixedUpdate() override;

  void SuspendGame(float override_time);
  void ResumeGame(float override_time);

  // Back to the values of a new run (tests).
  static void ResetStatics();
};

}  // namespace game
