#pragma once
// The parental gate: a panel slides up over the dimmed game with a small sum ("a + b = ?")
// and a row of number buttons. Only the right result lets the opener go on; a wrong tap
// shakes the sum and draws a new one; the close button gives up.
//
// Sums run from 5 to 9 with two different addends (one may be 0); the buttons show
// different digits, exactly one of them right. Every opening draws a new sum and ends in
// exactly one answer to the opener: _YES after the right result, _ESC otherwise. Taps
// while the panel slides, the answer pops or the sum shakes are ignored.
//
// The gate keeps small children out, not a determined one: three buttons give one
// chance in three by guessing, and there is no lock-out after wrong answers.
#include <vector>

#include "engine/anim/curve.h"
#include "sdk/core/facades/zelk_types.h"
#include "sdk/ui/a_view.h"

namespace sdk::ui {

class ParentControlButton : public AButton {
  ENG_COMPONENT(ParentControlButton)
 public:
  ParentControlButton() { me_button = EButton::_YES; }
  ParentControlButton(const ParentControlButton& o) = default;

  int m_number = 0;
  int _number() const { return m_number; }
  // Stores the number and writes it on the label.
  void SetNumber(int number);
  void SetLanguage(const std::string&) override {}
  void SetSprite(eng::SpriteRef sprite, eng::Vec2 colliderSize);
};

class IViewParentControl {
 public:
  virtual ~IViewParentControl() = default;
  // `_onFinish` receives exactly one answer once the gate has closed: _YES or _ESC.
  virtual void Show(DL_OnButtonResponce _onFinish) = 0;
};

class ViewParentControl : public AView, public IViewParentControl {
  ENG_COMPONENT(ViewParentControl)
 public:
  static constexpr float kSlideSpeed = 1.33f;
  static constexpr float kHitSpeed = 1.44f;
  static constexpr float kDimAlpha = 0.55f;
  static constexpr int kClose = -99;

  ViewParentControl() = default;
  ViewParentControl(const ViewParentControl& o) = default;
  ~ViewParentControl() override;

  static IViewParentControl* _this() { return mi_this; }
  static ViewParentControl* _instance() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  // Template settings.
  eng::Transform* mh_trans = nullptr;
  eng::SpriteRenderer* mc_spRenFon = nullptr;
  eng::BoxCollider2D* mh_collider = nullptr;
  eng::SpriteRenderer* mc_spRenFrameBg = nullptr;
  AButton* mc_butClosed = nullptr;
  eng::Transform* mh_transScale = nullptr;
  eng::AnimationCurve mac_scaleHit = eng::AnimationCurve({{0, 0, 0, 0}, {0.6f, 1.15f, 0, 0}, {1, 1, 0, 0}});
  eng::AnimationCurve mac_showing = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve mac_hideng = eng::AnimationCurve::EaseInOut(0, -1, 1, 0);
  eng::Transform* mh_transNumbers = nullptr;
  eng::TextLabel* mh_textNumber_1 = nullptr;
  eng::TextLabel* mh_textNumber_2 = nullptr;
  eng::TextLabel* mh_textNumber_answer = nullptr;
  eng::SpriteRenderer* m_exampleBGs = nullptr;
  std::vector<ParentControlButton*> ml_butParentControl;
  eng::TextLabel* mh_textTitle1 = nullptr;
  eng::TextLabel* mh_textTitle2 = nullptr;

  // IViewParentControl
  void Show(DL_OnButtonResponce _onFinish) override;

  // AView
  void Init() override;
  void OnClick(AButton* _aButton) override;
  void SetLanguage() override;
  void SetPortrait() override;
  void SetLandscape() override;

  // A new sum and new buttons.
  void InitLocal();
  float GetStartY() const;
  void OnAnswer(int _number);
  void OnHide();
  // Reports and hides at once (no caller in the SDK; kept for integrators).
  void Finish(EButtonResponse _eButtonResponse);

  int _rndAnswer() const { return m_rndAnswer; }
  bool _isAnimating() const;
  float _angle() const { return m_angle; }

 protected:
  std::string TraceName() const override { return "ViewParentControl"; }

 private:
  eng::Routine IEShow();
  eng::Routine IEHide();
  eng::Routine IEHit();
  eng::Routine IEMiss();
  void Run(eng::Routine r, const char* name);
  void Layout(bool portrait);
  void SetDim(float alpha);

  static inline ViewParentControl* mi_this = nullptr;
  eng::RoutineHandle m_gateRoutine;
  int m_rndAnswer = 5;
  DL_OnButtonResponce mDl_onFinish;
  float m_angle = 0;
};

}  // namespace sdk::ui
