#pragma once
// The SDK's full-screen black curtain. One full cycle: 0 clear, 50 black, 100 clear.
//
// A curtain action is a step towards black or towards clear and a finish callback. Once
// per frame the running step moves the curtain by frame time x 1.233 (a full fade lasts
// about 0.81 s); one frame after it reaches its end the action is cleared and its
// callback runs. Starting an action replaces the running one, whose callback then never
// runs. While the curtain is up its collider catches the views' pointer tests.
//
// The component must sit on an object that stays active; the curtain is a child object
// (mh_obj) that is shown only while an action runs or the screen is black.
#include "engine/anim/curve.h"
#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite.h"
#include "sdk/core/facades/i_fader.h"

namespace sdk::ui {

class Fader : public eng::Component, public IFader {
  ENG_COMPONENT(Fader)
 public:
  static constexpr float kSpeed = 1.233f;

  Fader() = default;
  Fader(const Fader& o)
      : eng::Component(o), mh_sprite(o.mh_sprite), mac_color(o.mac_color), mh_boxCollider(o.mh_boxCollider), mh_obj(o.mh_obj) {}
  ~Fader() override;

  static IFader* _this() { return mi_this; }
  static Fader* _instance() { return mi_this; }

  // Scene settings.
  eng::SpriteRenderer* mh_sprite = nullptr;  // full-screen black picture
  eng::AnimationCurve mac_color = eng::AnimationCurve::Linear(0, 0, 1, 1);  // alpha over the step
  eng::BoxCollider2D* mh_boxCollider = nullptr;
  eng::GameObject* mh_obj = nullptr;         // the curtain's object

  // Publishes the first instance (also as the SDK's fader facade); curtain clear and hidden.
  void Init();
  // The curtain and its collider as large as the screen (view units).
  void SetOrientation(eng::Vec2 size);

  void Update() override;

  // IFader
  void StartingTo50(OnFader _onFader50) override;
  void StartingFrom50(OnFader _onFader100) override;
  void StartingTo100(OnFader _onFader50, OnFader _onFader100) override;
  void BlackToTransparent(OnFader _onFader) override;

  bool _isFaderBlack() const { return m_isFaderBlack; }
  float _step() const { return m_step; }
  bool _isRunning() const { return mDL_faderActionType != nullptr; }
  // Grows with every action started (a caller can tell whether its action still runs).
  uint64_t _actionSerial() const { return serial_; }

  static void ResetForTests();

 private:
  using Step = bool (Fader::*)();
  bool StepUp();
  bool StepDown();
  void Start(Step step, OnFader finish, float startValue);
  void SetAlpha(float a);

  static inline Fader* mi_this = nullptr;
  Step mDL_faderActionType = nullptr;
  OnFader mDL_faderActionFinish;
  OnFader m_onFader50, m_onFader100;
  bool m_isFaderBlack = false;
  float m_step = 0;
  uint64_t serial_ = 0;
};

}  // namespace sdk::ui
