/*
 * Moves an overlay's alpha to a target over a timer and then notifies one receiver. StartFade
 * stores both ends, Update writes the colour on each frame of the fade, and the finishing frame
 * leads to RunCB. Init comes first, because it takes over the sprite's tint and the z that
 * SetDefaultZ returns to.
 */
#include "game/framework/fade_script.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/sprite.h"

namespace game {

namespace {
constexpr float kOffAlpha = 0.05f;  // at or below this the overlay is not drawn
}

void FadeScript::Apply() {
  if (m_render) m_render->color = m_Color;
}

void FadeScript::Init(float _alpha) {
  if (m_render) {
    m_Color.r = m_render->color.r;
    m_Color.g = m_render->color.g;
    m_Color.b = m_render->color.b;
  }
  m_Color.a = _alpha;
  Apply();
  if (m_render && _alpha <= kOffAlpha) m_render->setEnabled(false);
  if (transform()) f_default_z_pos = transform()->position().z;
}

void FadeScript::StartFade(float _targetAlpha, float _time) {
  if (m_render) m_render->setEnabled(true);
  f_alpha = m_Color.a;
  f_targetAlpha = _targetAlpha;
  t_Timer.Begin(_time);
}

void FadeScript::StartFade(float _targetAlpha, float _time, float _Zoffset) {
  if (eng::Transform* t = transform()) {
    eng::Vec3 p = t->position();
    // The offset adds to the present z, so two calls with -1 move it by -2 unless SetDefaultZ runs
    // between them.
    p.z += _Zoffset;
    t->setPosition(p);
  }
  StartFade(_targetAlpha, _time);
}

void FadeScript::AddCBFunc(eng::Component* _receiver, std::string _func) {
  m_Receiver = _receiver;
  m_Func = std::move(_func);
}

void FadeScript::SetDefaultZ() {
  if (eng::Transform* t = transform()) {
    eng::Vec3 p = t->position();
    p.z = f_default_z_pos;
    t->setPosition(p);
  }
}

void FadeScript::RunCB() {
  if (m_Receiver) m_Receiver->Call(m_Func);
  if (m_render && m_Color.a <= kOffAlpha) m_render->setEnabled(false);
}

void FadeScript::Update() {
  if (!t_Timer.active) return;
  if (t_Timer.Tick(eng::Time::deltaTime())) {
    // The last frame takes the target itself, so neither the curve nor the timer's final step can
    // leave it short.
    m_Color.a = f_targetAlpha;
    Apply();
    if (m_render && m_Color.a <= kOffAlpha) m_render->setEnabled(false);
    RunCB();
    return;
  }
  // Fading from 1 to 0 with w at 0.25, the curve receives 0.75.
  m_Color.a = m_curve.Evaluate(f_alpha + std::clamp(t_Timer.w, 0.0f, 1.0f) * (f_targetAlpha - f_alpha));
  Apply();
}

}  // namespace game
