#include "game/framework/splash_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/framework/fade_script.h"
#include "game/framework/scene_manager.h"

namespace game {

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kGoneAlpha = 0.01f;
}  // namespace

void Splash_Screen::Awake() {
  if (eng::GameObject* root = gameObject()) {
    // The root is what survives the load of the game scene.
    for (eng::Transform* t = transform(); t; t = t->parent())
      if (!t->parent()) t->gameObject()->KeepAcrossLoads();
    std::vector<eng::SpriteRenderer*> sprites;
    root->GetComponentsInChildren(sprites);
    for (eng::SpriteRenderer* s : sprites) tints_.push_back({s, s->color.a});
  }
  for (eng::Transform* c : m_Clouds) cloudStart_.push_back(c ? c->localPosition() : eng::Vec3{});
  for (eng::Transform* d : m_Dots) dotStart_.push_back(d ? d->localPosition() : eng::Vec3{});
  if (m_Sun) sunStart_ = m_Sun->localPosition();
  if (m_Heart) {
    heartStart_ = m_Heart->localPosition();
    heartScale_ = m_Heart->localScale();
  }
  if (m_Hospital) hospitalScale_ = m_Hospital->localScale();
  Layout();
  SetAlpha(1);
}

float Splash_Screen::GameOverlayAlpha() const {
  Scene_Manager* sm = Scene_Manager::insta;
  // Until the game has entered its first area, nothing of it is ready to be seen.
  if (!sm || !sm->m_current_manager) return 1;
  if (!sm->m_fader || !sm->m_fader->gameObject() || !sm->m_fader->gameObject()->activeInHierarchy()) return 0;
  return sm->m_fader->alpha();
}

void Splash_Screen::Update() {
  if (b_done) return;
  const float dt = eng::Time::unscaledDeltaTime();
  f_clock += dt;
  // The splash hides the game's black overlay while it lifts, and fades out over the start
  // menu once the overlay is nearly clear, so no darkened frame shows in between. Once it
  // fades it never comes back.
  if (!b_fading && GameOverlayAlpha() < f_fade_below) b_fading = true;
  float a = b_fading ? f_alpha - dt / std::max(0.01f, f_fade_time) : 1.0f;
  if (a <= kGoneAlpha) {
    b_done = true;
    SetAlpha(0);
    for (eng::Transform* t = transform(); t; t = t->parent())
      if (!t->parent()) t->gameObject()->SetActive(false);
    return;
  }
  if (a != f_alpha) SetAlpha(a);
  Layout();
  Animate();
}

void Splash_Screen::SetAlpha(float a) {
  f_alpha = a;
  for (Tint& t : tints_) t.sprite->color.a = t.alpha * a;
}

void Splash_Screen::Layout() {
  if (!m_Camera) return;
  const float aspect = std::max(0.1f, m_Camera->aspect());
  if (aspect == f_aspect) return;
  f_aspect = aspect;
  const float width = 2.0f * aspect;
  // A little larger than the view, so that no edge of what lies behind shows.
  if (m_Sky) m_Sky->setLocalScale({width * 1.04f, 2.08f, 1});
  if (m_Ground) {
    eng::Vec3 s = m_Ground->localScale();
    m_Ground->setLocalScale({width * 1.04f, s.y, 1});
  }
  // The sun keeps to the top left corner on any screen shape.
  if (m_Sun) m_Sun->setLocalPosition({-aspect + 0.35f, sunStart_.y, sunStart_.z});
}

void Splash_Screen::Animate() {
  const float t = f_clock;
  if (m_Hospital) {
    float b = 0.012f * std::sin(kTwoPi * t / 2.4f);
    m_Hospital->setLocalScale({hospitalScale_.x * (1 - b), hospitalScale_.y * (1 + b), hospitalScale_.z});
  }
  if (m_Heart) {
    float beat = std::max(0.0f, std::sin(kTwoPi * t / 0.9f));
    float k = 1 + 0.14f * beat * beat;
    m_Heart->setLocalScale({heartScale_.x * k, heartScale_.y * k, heartScale_.z});
  }
  if (m_Sun) m_Sun->setLocalRotation(eng::Quat::Euler(0, 0, 8.0f * std::sin(kTwoPi * t / 4.0f)));
  // Clouds drift across the whole view and come round again from the left.
  const float span = 2.0f * f_aspect + 1.2f;
  for (size_t i = 0; i < m_Clouds.size(); ++i) {
    if (!m_Clouds[i]) continue;
    eng::Vec3 p = cloudStart_[i];
    float x = p.x + f_cloud_speed * t + f_aspect + 0.6f;
    x = std::fmod(x, span);
    if (x < 0) x += span;
    m_Clouds[i]->setLocalPosition({x - f_aspect - 0.6f, p.y, p.z});
  }
  // Dots hop in turn: a sign that something is on its way, with nothing to read.
  for (size_t i = 0; i < m_Dots.size(); ++i) {
    if (!m_Dots[i]) continue;
    float phase = t * 1.6f - 0.18f * static_cast<float>(i);
    float hop = std::max(0.0f, std::sin(kTwoPi * phase));
    eng::Vec3 p = dotStart_[i];
    m_Dots[i]->setLocalPosition({p.x, p.y + 0.05f * hop, p.z});
  }
}

void RegisterSplashTypes() {
  eng::Types::Add<Splash_Screen>("Splash_Screen")
      .field("m_Camera", &Splash_Screen::m_Camera)
      .field("m_Sky", &Splash_Screen::m_Sky)
      .field("m_Ground", &Splash_Screen::m_Ground)
      .field("m_Hospital", &Splash_Screen::m_Hospital)
      .field("m_Heart", &Splash_Screen::m_Heart)
      .field("m_Sun", &Splash_Screen::m_Sun)
      .field("m_Clouds", &Splash_Screen::m_Clouds)
      .field("m_Dots", &Splash_Screen::m_Dots)
      .field("f_cloud_speed", &Splash_Screen::f_cloud_speed)
      .field("f_fade_below", &Splash_Screen::f_fade_below)
      .field("f_fade_time", &Splash_Screen::f_fade_time);
}

}  // namespace game
