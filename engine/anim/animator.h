#pragma once
// Animator controllers (data), the Animator component that runs one, the ClipPlayer
// that plays a single clip, and the AnimatorSystem that ticks both once per frame
// (after routines, before late updates) with the scaled frame time.
//
// A controller file (assets/animators/<name>.json):
//   {"triggers": ["_move", "_seat"],            // optional: else the triggers of the transitions
//    "defaultState": "Idle",                    // optional: else the first state
//    "states": [{"name": "Idle", "speed": 1, "clip": <clip, see clip.h>}, ...],
//    "transitions": [
//      {"from": "Idle", "to": "Walk", "trigger": "_move"},
//      {"from": "*", "to": "Happy", "trigger": "_happy"},       // from any state
//      {"from": "Seat", "to": "Idle", "exitTime": 1.0},         // when the state's normalized time reaches 1
//      {"from": "Talk", "to": "Idle", "trigger": "_idleX", "exitTime": 0.5}]}   // both
//
// Rules: a trigger stays set until a transition consumes it (or ResetTrigger), so a
// trigger set in a state without a matching transition waits for a state that has one.
// Each tick the state's time advances by dt x animator speed x state speed, then the
// first transition in file order whose conditions hold (from the current state or
// from "*") fires at once: its trigger is cleared and the new state starts at time 0.
// At most one transition fires per tick. The pose of the current state is then
// written. Normalized time is state time / clip length and keeps growing past 1; a
// state without length counts as 1 once it has run. Setting a trigger the controller
// does not know logs once and does nothing. Controllers are immutable and shared by
// path (a process-wide cache).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/object.h"

namespace eng {

struct AnimatorState {
  std::string name;
  float speed = 1;
  AnimationClip clip;
};

struct AnimatorTransition {
  int from = -1;  // -1: any state
  int to = 0;
  int trigger = -1;  // -1: none
  bool hasExitTime = false;
  float exitTime = 0;
};

class AnimScene;

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<std::string> triggers;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int FindState(std::string_view n) const;
  int FindTrigger(std::string_view n) const;

  // Null with a reason in `error` for a bad controller.
  static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& j, std::string name,
                                                            std::string& error);
  // Reads "animators/x.json" through Resources; cached. Null (logged) on failure.
  static std::shared_ptr<const AnimatorController> Load(std::string_view path);
  static void ClearCache();
};

struct AnimatorStateInfo {
  std::string_view name;
  float normalizedTime = 0;
  float length = 0;
  bool loop = false;
  bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
  ENG_COMPONENT(Animator)
 public:
  Animator() = default;
  Animator(const Animator& o) : Component(o), controllerPath(o.controllerPath), speed(o.speed), controller_(o.controller_) {}
  ~Animator() override;

  std::string controllerPath;  // "animators/hippo.json"; loaded on Awake
  float speed = 1;

  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* controller() const { return controller_.get(); }

  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  bool IsTriggerSet(std::string_view trigger) const;
  // Jumps to a state (at a normalized time); an unknown name logs once and does nothing.
  void Play(std::string_view state, float normalizedTime = 0);

  bool IsName(std::string_view state) const;
  const std::string& GetCurrentStateName() const;
  float normalizedTime() const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

  // Advances by dt seconds (the system passes the scaled frame time).
  void Tick(float dt);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnsureReady();
  void Enter(int state, float time);
  const AnimatorState* current() const;

  std::shared_ptr<const AnimatorController> controller_;
  const AnimatorController* ready_ = nullptr;  // the controller the runtime state was built for
  int state_ = -1;
  float time_ = 0;
  bool ticked_ = false;  // the current state has run at least once
  // 0: not set; otherwise the order in which it was set (older is smaller).
  std::vector<uint64_t> triggerSet_;
  uint64_t triggerSeq_ = 0;
  std::vector<ClipBinding> bindings_;  // one per state
  AnimScene* scene_ = nullptr;
  bool registered_ = false;
  friend class AnimatorSystem;
  friend class AnimScene;
};

// Plays one clip on its object (turning wheels, a blinking light).
class ClipPlayer : public Component {
  ENG_COMPONENT(ClipPlayer)
 public:
  ClipPlayer() = default;
  ClipPlayer(const ClipPlayer& o)
      : Component(o), clip(o.clip), clipPath(o.clipPath), playOnAwake(o.playOnAwake), speed(o.speed) {}
  ~ClipPlayer() override;

  AnimationClip clip;     // inline clip
  std::string clipPath;   // or a clip file read on Awake ("animations/wheel.json")
  bool playOnAwake = true;
  float speed = 1;

  void Play();  // from the start
  void Stop();  // keeps the pose
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  void Tick(float dt);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  ClipBinding binding_;
  bool playing_ = false;
  float time_ = 0;
  AnimScene* scene_ = nullptr;
  bool registered_ = false;
  friend class AnimScene;
};

// The animators and clip players of one world that are enabled on active objects.
class AnimScene {
 public:
  static AnimScene& Of(World* world);
  void Tick(float dt);
  const std::vector<Animator*>& animators() const { return animators_; }
  const std::vector<ClipPlayer*>& players() const { return players_; }

  void Join(Animator* a);
  void Leave(Animator* a);
  void Join(ClipPlayer* p);
  void Leave(ClipPlayer* p);

 private:
  std::vector<Animator*> animators_;
  std::vector<ClipPlayer*> players_;
  std::vector<Animator*> tickA_;
  std::vector<ClipPlayer*> tickP_;
};

class AnimatorSystem final : public System {
 public:
  explicit AnimatorSystem(World* world = nullptr);
  void OnAnimate() override;

 private:
  World* world_;
};

}  // namespace eng
