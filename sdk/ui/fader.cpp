/*
 * Fades the curtain by running one action at a time. Start stores a step function and a finish
 * callback; Update calls the step each frame until it returns true, then runs the callback.
 * StartingTo100 chains both halves by starting the downward step from the upward one's callback.
 */
#include "sdk/ui/fader.h"

#include "engine/core/time.h"
#include "sdk/core/facades/zelk_facades.h"

namespace sdk::ui {

Fader::~Fader() {
  if (mi_this == this) mi_this = nullptr;
  // The facade is withdrawn only if it still points here, so destroying a second instance leaves
  // the published one in place.
  if (ZelkFacades::Fader() == static_cast<IFader*>(this)) ZelkFacades::PublishFader(nullptr);
}

void Fader::ResetForTests() { mi_this = nullptr; }

void Fader::Init() {
  if (!mi_this) {
    mi_this = this;
    ZelkFacades::PublishFader(this);
  }
  SetAlpha(0);
  if (mh_obj) mh_obj->SetActive(false);
}

void Fader::SetOrientation(eng::Vec2 size) {
  if (mh_sprite) {
    mh_sprite->drawMode = eng::SpriteDrawMode::Sliced;
    mh_sprite->size = size;
  }
  if (mh_boxCollider) mh_boxCollider->setSize(size);
}

void Fader::SetAlpha(float a) {
  if (mh_sprite) mh_sprite->color = eng::Color{0, 0, 0, a};
}

void Fader::Update() {
  if (!mDL_faderActionType) return;
  if (!(this->*mDL_faderActionType)()) return;
  // Clear first: the callback may start the next action.
  OnFader finish = std::move(mDL_faderActionFinish);
  mDL_faderActionType = nullptr;
  mDL_faderActionFinish = nullptr;
  if (finish) finish();
}

bool Fader::StepUp() {
  // The frame that passes 1 still returns false, so the callback waits for the next one: from
  // 0.99, a 0.02 s frame gives about 1.015, and the next call clamps it to 1.
  if (m_step < 1) {
    m_step += eng::Time::deltaTime() * kSpeed;
    SetAlpha(mac_color.Evaluate(m_step));
    return false;
  }
  m_step = 1;
  SetAlpha(mac_color.Evaluate(1));
  m_isFaderBlack = true;
  return true;
}

bool Fader::StepDown() {
  if (m_step > 0) {
    m_step -= eng::Time::deltaTime() * kSpeed;
    SetAlpha(mac_color.Evaluate(m_step));
    return false;
  }
  m_step = 0;
  SetAlpha(mac_color.Evaluate(0));
  m_isFaderBlack = false;
  if (mh_obj) mh_obj->SetActive(false);
  return true;
}

void Fader::Start(Step step, OnFader finish, float startValue) {
  ++serial_;
  mDL_faderActionType = step;
  mDL_faderActionFinish = std::move(finish);
  m_step = startValue;
  SetAlpha(startValue);
  if (mh_obj) mh_obj->SetActive(true);
}

void Fader::StartingTo50(OnFader _onFader50) {
  m_onFader50 = _onFader50;
  Start(&Fader::StepUp, std::move(_onFader50), 0);
}

void Fader::StartingFrom50(OnFader _onFader100) {
  m_onFader100 = _onFader100;
  Start(&Fader::StepDown, std::move(_onFader100), 1);
}

void Fader::StartingTo100(OnFader _onFader50, OnFader _onFader100) {
  m_onFader50 = _onFader50;
  m_onFader100 = _onFader100;
  Start(&Fader::StepUp,
        [this, first = std::move(_onFader50), second = std::move(_onFader100)]() {
          // Black: the curtain at 1, the first callback, then clear again from 1 (which
          // replaces anything the first callback started).
          m_step = 1;
          SetAlpha(mac_color.Evaluate(1));
          if (first) first();
          Start(&Fader::StepDown, second, 1);
        },
        0);
}

void Fader::BlackToTransparent(OnFader _onFader) {
  // The flag stays true until StepDown has finished. When it is false there is nothing to fade,
  // and the callback runs inside this call.
  if (m_isFaderBlack) {
    StartingFrom50(std::move(_onFader));
  } else if (_onFader) {
    _onFader();
  }
}

}  // namespace sdk::ui
