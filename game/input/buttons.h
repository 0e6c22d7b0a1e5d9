#pragma once
// Buttons: a sprite with a collider. A press plays a sound, squashes the button
// along its press curve and calls an operation by name on a receiver (optionally
// with parameters). ButtonContinuos splits the press into a "down" half and a
// "release" half, each with its own operation.
#include <string>

#include "engine/anim/curve.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/ports.h"
#include "game/framework/record_fields.h"

namespace eng {
class BoxCollider;
class SpriteRenderer;
class AudioClip;
}  // namespace eng

namespace game {

// The parameters sent with a button's call.
struct CButton_Prm {
  int _int = 0;
  float _float = 0;
};

class ButtonBase : public GameObj_Base, public IButtonReceiver {
  ENG_COMPONENT(ButtonBase)
 public:
  bool b_activated = true;
  bool b_Continuos = false;
  eng::Vec3 v_defaultScale{1, 1, 1};
  eng::BoxCollider* m_col = nullptr;         // off while the button animates
  GameObj_Base* m_TimeScale = nullptr;       // idle pulse ("Stop_Immediately" by name)
  GameObj_Base* m_Blinker = nullptr;
  eng::SpriteRenderer* m_Spr_Render = nullptr;
  eng::AnimationCurve m_curveActivate = eng::AnimationCurve::Linear(0, 0, 1, 1);
  float m_timeActivated = 0.75f;
  eng::AnimationCurve m_curvePress{{0, 1}, {0.5f, 0.8f}, {1, 1}};
  float m_timePressed = 0.5f;
  bool m_receiveAtEnd = true;
  bool m_blockControl = false;
  bool m_restore_scale = true;
  float m_AfterScaleDelay = 0.2f;
  eng::Component* m_receiver = nullptr;
  std::string m_function, m_function_2;
  bool m_send_params = false;
  CButton_Prm m_params;
  GameObj_Base* m_gameObj_receiver_spawn = nullptr;
  ESound a_Sound = ESound::s_None, a_Sound_2 = ESound::s_None;
  eng::AudioClip* snd_Sound = nullptr;

  void Init() override;
  void ButtonEnable(bool value);
  virtual void ButtonActivated();
  virtual void ButtonDown() {}
  virtual void ButtonOver() {}
  virtual void ButtonPressed();
  // Calls the receiver when `_receiver` is true (the animation ends in a call).
  void ReceiveFunc(bool _receiver, const std::string& _func);
  eng::Routine ScalingButton(const eng::AnimationCurve* _curve, float _time, bool _receiver);

  // IButtonReceiver
  void SetReceiver(eng::Component* receiver) override { m_receiver = receiver; }

  bool animating() const { return IsRoutineRunning(kScaling); }
  // A button hidden in the middle of an animation comes back whole: collider on,
  // default scale, presses accepted.
  void OnEnable() override;

 protected:
  static constexpr const char* kScaling = "ScalingButton";
  bool Pressable() const;
  // The press sound; `clipToo` also allows snd_Sound when a_Sound is none.
  void PlayPressSound(bool clipToo);
  void SetScaleFactor(float f);
  bool animBusy_ = false;     // an animation has started and not finished
  bool releaseBusy_ = false;  // a release half cleared b_activated
};

class ButtonContinuos : public ButtonBase {
  ENG_COMPONENT(ButtonContinuos)
 public:
  void ButtonDown() override;
  void ButtonPressed() override;
  void ScalingButtonOff();

  eng::Routine IDownHalf();
  eng::Routine IReleaseHalf();
};

}  // namespace game

template <> struct eng::FieldTraits<game::CButton_Prm> {
  static bool Parse(const nlohmann::json& j, game::CButton_Prm& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_int", "_float"}, c) && Member(j, "_int", v._int, c) &&
           Member(j, "_float", v._float, c);
  }
};
