/*
 * Animates buttons and sends their calls. A press plays its sound and starts one routine under the
 * shared name kScaling, which scales the button along a curve and calls the receiver before or
 * after, as m_receiveAtEnd says. Each start stops the previous routine of that name, so two
 * animations never fight over the scale. animBusy_ and releaseBusy_ record unfinished work, which
 * lets OnEnable repair a button whose routine was cut short.
 */
#include "game/input/buttons.h"

#include <any>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics3d.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"

namespace game {

namespace {
void Block(bool value, eng::Component* who) {
  if (Scene_Manager* sm = Scene_Manager::insta) sm->BlockControlCollider(value, who);
}
}  // namespace

void ButtonBase::Init() {
  GameObj_Base::Init();
  if (eng::Transform* t = transform()) v_defaultScale = t->localScale();
}

void ButtonBase::ButtonEnable(bool value) { SetObjActive(value); }

void ButtonBase::SetScaleFactor(float f) {
  if (eng::Transform* t = transform()) t->setLocalScale(v_defaultScale * f);
}

bool ButtonBase::Pressable() const {
  return b_activated && gameObject() && gameObject()->activeInHierarchy();
}

void ButtonBase::ButtonActivated() {
  // The first scale is set before the button is shown, so it doesn't flash at its old size.
  SetScaleFactor(m_curveActivate.Evaluate(0));
  SetObjActive(true);
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  StopRoutine(kScaling);
  StartRoutine(ScalingButton(&m_curveActivate, m_timeActivated, false), kScaling);
}

void ButtonBase::PlayPressSound(bool clipToo) {
  SoundManager* snd = SoundManager::insta;
  if (!snd) return;
  if (a_Sound != ESound::s_None) {
    if (a_Sound_2 != ESound::s_None)
      snd->PlaySound(eng::Random::value() > 0.5f ? a_Sound : a_Sound_2);
    else
      snd->PlaySound(a_Sound);
  } else if (clipToo && snd_Sound) {
    snd->PlaySound(snd_Sound);
  }
}

void ButtonBase::ButtonPressed() {
  if (!Pressable()) return;
  PlayPressSound(true);
  // The idle pulse has to stop first, or it would go on changing the scale during the press.
  if (m_TimeScale) m_TimeScale->Call("Stop_Immediately");
  StopRoutine(kScaling);
  StartRoutine(ScalingButton(&m_curvePress, m_timePressed, true), kScaling);
}

void ButtonBase::ReceiveFunc(bool _receiver, const std::string& _func) {
  if (!_receiver) return;
  if (!_func.empty() && m_receiver) {
    if (m_send_params)
      m_receiver->Call(_func, std::any(m_params));
    else
      m_receiver->Call(_func);
  }
  // Spawns even when no function or receiver is set.
  if (m_gameObj_receiver_spawn) m_gameObj_receiver_spawn->Spawn();
}

eng::Routine ButtonBase::ScalingButton(const eng::AnimationCurve* _curve, float _time, bool _receiver) {
  // Only an animation that ends in a call blocks the screen: the blocker is switched
  // off by whoever handles that call, so a show animation must leave it alone.
  if (m_blockControl && _receiver) Block(true, this);
  animBusy_ = true;
  if (m_col) m_col->setEnabled(false);
  if (!m_receiveAtEnd) ReceiveFunc(_receiver, m_function);
  SetScaleFactor(_curve->Evaluate(0));
  if (_time > 0) {
    float t = 0;
    while (t < 1) {
      SetScaleFactor(_curve->Evaluate(t));
      // With 0.5 s and frames of 0.1 s, t grows by 0.2 a frame.
      t += eng::Time::deltaTime() / _time;
      co_await eng::NextFrame();
    }
  }
  if (m_AfterScaleDelay > 0) co_await eng::WaitSeconds(m_AfterScaleDelay);
  SetScaleFactor(m_restore_scale ? 1.0f : m_curvePress.Evaluate(1));
  if (m_col) m_col->setEnabled(true);
  // The button is whole again before the call below, so a receiver that hides it leaves nothing
  // half done.
  animBusy_ = false;
  if (m_receiveAtEnd) ReceiveFunc(_receiver, m_function);
}

void ButtonBase::OnEnable() {
  // Busy with no routine running means that hiding the button cut the animation off.
  if (!animBusy_ || IsRoutineRunning(kScaling)) return;
  animBusy_ = false;
  SetScaleFactor(1);
  if (m_col) m_col->setEnabled(true);
  if (releaseBusy_) {
    releaseBusy_ = false;
    b_activated = true;
  }
}

// ---------------------------------------------------------------- ButtonContinuos

void ButtonContinuos::ButtonDown() {
  if (!Pressable()) return;
  PlayPressSound(false);
  StopRoutine(kScaling);
  StartRoutine(IDownHalf(), kScaling);
}

// Here the press is the release half: it calls m_function_2, while ButtonDown calls m_function.
void ButtonContinuos::ButtonPressed() {
  if (!Pressable()) return;
  PlayPressSound(false);
  StopRoutine(kScaling);
  StartRoutine(IReleaseHalf(), kScaling);
}

void ButtonContinuos::ScalingButtonOff() {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  StopRoutine(kScaling);
  StartRoutine(IReleaseHalf(), kScaling);
}

eng::Routine ButtonContinuos::IDownHalf() {
  if (m_blockControl) Block(true, this);
  if (!m_receiveAtEnd) ReceiveFunc(true, m_function);
  SetScaleFactor(m_curvePress.Evaluate(0));
  if (m_timePressed != 0) {
    float t = 0;
    // Stops at the curve's middle, so a press time of 0.5 s takes about 0.25 s here. A negative
    // time steps by 1 and ends after one frame.
    while (t < 0.5f) {
      SetScaleFactor(m_curvePress.Evaluate(t));
      t += m_timePressed > 0 ? eng::Time::deltaTime() / m_timePressed : 1.0f;
      co_await eng::NextFrame();
    }
  }
  SetScaleFactor(m_curvePress.Evaluate(0.5f));
  if (m_receiveAtEnd) ReceiveFunc(true, m_function);
}

eng::Routine ButtonContinuos::IReleaseHalf() {
  if (m_blockControl) {
    Block(true, this);
  } else {
    // Without the screen blocker, the button refuses presses by itself; releaseBusy_ tells
    // OnEnable that this flag must be given back.
    b_activated = false;  // no presses meanwhile
    releaseBusy_ = true;
  }
  animBusy_ = true;
  if (m_col) m_col->setEnabled(false);
  if (!m_receiveAtEnd) ReceiveFunc(true, m_function_2);
  if (m_timePressed > 0) {
    // Picks up at the middle of the curve, where IDownHalf left the scale.
    float t = 0.5f;
    while (t < 1) {
      SetScaleFactor(m_curvePress.Evaluate(t));
      t += eng::Time::deltaTime() / m_timePressed;
      co_await eng::NextFrame();
    }
  }
  if (m_AfterScaleDelay > 0) co_await eng::WaitSeconds(m_AfterScaleDelay);
  SetScaleFactor(m_restore_scale ? 1.0f : m_curvePress.Evaluate(1));
  if (m_col) m_col->setEnabled(true);
  animBusy_ = false;
  if (m_receiveAtEnd) ReceiveFunc(true, m_function_2);
  if (!m_blockControl) b_activated = true;
  releaseBusy_ = false;
}

}  // namespace game
