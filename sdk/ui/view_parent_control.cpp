/*
 * Asks a small sum before letting the opener go on, and runs as a chain of routines of which
 * m_gateRoutine holds the current one. Show stores the opener's callback and slides the panel in
 * with a fresh sum; a tap goes through OnClick to OnAnswer, which starts the routine for a hit, a
 * miss or closing. A miss ends in a new sum, while a hit and the close button both lead through
 * IEHide and OnHide to Finish, which answers the opener. The stored callback doubles as the sign
 * that the gate is in use, and the answer label carries the result from OnAnswer to OnHide.
 */
#include "sdk/ui/view_parent_control.h"

#include <charconv>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/view_util.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {

// ---------------------------------------------------------------- ParentControlButton

void ParentControlButton::SetNumber(int number) {
  m_number = number;
  if (mh_text) mh_text->text = std::to_string(number);
}

void ParentControlButton::SetSprite(eng::SpriteRef sprite, eng::Vec2 colliderSize) {
  SetPicture(mh_spRen, std::move(sprite), colliderSize);
  SetBgColliderSize(colliderSize);
}

// ---------------------------------------------------------------- ViewParentControl

ViewParentControl::~ViewParentControl() {
  if (mi_this == this) mi_this = nullptr;
}

void ViewParentControl::Init() {
  if (!mi_this) mi_this = this;
  AView::Hide();
}

void ViewParentControl::Show(DL_OnButtonResponce _onFinish) {
  if (mDl_onFinish) {
    // Already open for someone else: that opener keeps the gate, this one is refused.
    if (_onFinish) _onFinish(EButtonResponse::_ESC);
    return;
  }
  mDl_onFinish = std::move(_onFinish);
  // IEHit leaves the answer label enlarged at 1.3, so each opening starts from normal size.
  if (mh_textNumber_answer) mh_textNumber_answer->transform()->setLocalScale({1, 1, 1});
  AView::Show();
  if (!_isShown()) {
    // The view cannot be shown (its parent is hidden): the opener is answered at once.
    OnHide();
    return;
  }
  Run(IEShow(), "IEShow");
}

bool ViewParentControl::_isAnimating() const { return IsRoutineRunning(m_gateRoutine); }

// Overwriting the handle is what keeps taps blocked when IEHit hands over to IEHide: the check in
// _isAnimating moves on to the new routine.
void ViewParentControl::Run(eng::Routine r, const char* name) { m_gateRoutine = StartRoutine(std::move(r), name); }

// Puts the panel's top edge at y -1, whatever its height: 0.59 gives -0.295 - 1 = -1.295, and the
// lying panel of 1.18 gives -1.59.
float ViewParentControl::GetStartY() const {
  float h = mc_spRenFrameBg ? mc_spRenFrameBg->size.y : 0.59f;
  return -(h / 2) - 1;
}

void ViewParentControl::SetDim(float alpha) {
  if (mc_spRenFon) mc_spRenFon->color = {0, 0, 0, alpha};
}

void ViewParentControl::InitLocal() {
  m_rndAnswer = eng::Random::Range(5, 10);
  int a = 0;
  // Draws again when both addends are equal: for 8, a first addend of 4 is rejected. The first
  // addend stays below the sum, so the second is at least 1.
  do {
    a = eng::Random::Range(0, m_rndAnswer);
  } while (a == m_rndAnswer - a);
  const int b = m_rndAnswer - a;
  SetText(mh_textNumber_1, std::to_string(a));
  SetText(mh_textNumber_2, std::to_string(b));
  SetText(mh_textNumber_answer, "?");

  const int n = static_cast<int>(ml_butParentControl.size());
  if (n == 0) return;
  // The right button is picked first and the others draw from the remaining digits. Each drawn
  // digit leaves the pool, so none appears twice: with a sum of 7 and the middle button right, a
  // row might read 2, 7, 0.
  const int right = eng::Random::Range(0, n);
  std::vector<int> wrong;
  for (int d = 0; d <= 9; ++d)
    if (d != m_rndAnswer) wrong.push_back(d);
  for (int i = 0; i < n; ++i) {
    int value = m_rndAnswer;
    if (i != right) {
      if (wrong.empty()) {
        value = -1;  // more buttons than digits: the extra ones show no digit
      } else {
        const size_t at = static_cast<size_t>(eng::Random::Range(0, static_cast<int>(wrong.size())));
        value = wrong[at];
        wrong.erase(wrong.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
    if (ParentControlButton* button = ml_butParentControl[static_cast<size_t>(i)]) button->SetNumber(value);
  }
}

void ViewParentControl::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  switch (_aButton->_eButton()) {
    // kClose is negative and so cannot be mistaken for a sum, which lets closing share the path of
    // the answers.
    case EButton::_QUIT: OnAnswer(kClose); break;
    case EButton::_YES:
      if (auto* b = dynamic_cast<ParentControlButton*>(_aButton)) OnAnswer(b->_number());
      break;
    default: break;
  }
}

void ViewParentControl::OnAnswer(int _number) {
  // Ignores taps while a routine runs, so a second tap cannot start a competing one, and taps when
  // no opener is waiting.
  if (_isAnimating() || !mDl_onFinish) return;
  if (_number == kClose) {
    Run(IEHide(), "IEHide");
  } else if (_number == m_rndAnswer) {
    // More than display: OnHide reads this label to decide between _YES and _ESC. A miss and the
    // close button leave the question mark in place.
    SetText(mh_textNumber_answer, std::to_string(_number));
    Run(IEHit(), "IEHit");
  } else {
    Run(IEMiss(), "IEMiss");
  }
}

// Everything up to the first wait sets the starting picture: no dimming, panel below the screen,
// new sum. The slide then takes 1 / 1.33, about 0.75 seconds.
eng::Routine ViewParentControl::IEShow() {
  const float startY = GetStartY();
  SetDim(0);
  SetLocalY(mh_trans, startY);
  SetActive(mc_spRenFon, true);
  InitLocal();
  float t = 0;
  for (;;) {
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime() * kSlideSpeed;
    if (t >= 1) break;
    SetDim(t * kDimAlpha);
    // The curve runs from -1 to 0, so the negated value shrinks from 1 to 0: from -1.295 the panel
    // passes -0.6475 halfway and ends at 0.
    SetLocalY(mh_trans, startY * -mac_hideng.Evaluate(t));
  }
  // The loop stops before drawing the last step, so the exact end values are set here.
  SetDim(kDimAlpha);
  SetLocalY(mh_trans, 0);
}

eng::Routine ViewParentControl::IEHit() {
  eng::Transform* answer = mh_textNumber_answer ? mh_textNumber_answer->transform() : nullptr;
  if (answer) answer->setLocalScale({0, 0, 1});
  float t = 0;
  for (;;) {
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime() * kHitSpeed;
    // The curve overshoots to 1.15 at 0.6 and returns to 1, so the digit swells to 1.495 and
    // settles at 1.3. Time is capped at 1 and the loop left only after scaling, so the last frame
    // lands exactly on 1.3.
    float k = 1.3f * mac_scaleHit.Evaluate(std::min(t, 1.0f));
    if (answer) answer->setLocalScale({k, k, 1});
    if (t >= 1) break;
  }
  co_await eng::WaitSeconds{0.61f};
  Run(IEHide(), "IEHide");
}

eng::Routine ViewParentControl::IEMiss() {
  // Starting at 0.5 with the end at 1 makes the shake last half a second. At 2160 degrees per
  // second that is three full swings, each 0.05 to either side.
  float t = 0.5f;
  const float x = mh_transNumbers ? mh_transNumbers->localPosition().x : 0;
  for (;;) {
    co_await eng::NextFrame{};
    const float dt = eng::Time::deltaTime();
    t += dt;
    m_angle += dt * 2160;
    if (t >= 1) break;
    SetLocalX(mh_transNumbers, x + std::sin(m_angle * 3.14159265f / 180) * 0.05f);
  }
  // Back to the remembered x, otherwise the sum would stay wherever the last swing left it and
  // drift with every miss.
  SetLocalX(mh_transNumbers, x);
  co_await eng::WaitSeconds{0.377f};
  // Still part of the routine, so taps count again only once the new sum is in place.
  InitLocal();
}

eng::Routine ViewParentControl::IEHide() {
  const float startY = GetStartY();
  float t = 1;
  for (;;) {
    co_await eng::NextFrame{};
    // Runs the opening curve backwards, from 1 to 0, so the panel leaves along the path it came in
    // on.
    t -= eng::Time::deltaTime() * kSlideSpeed;
    if (t <= 0) break;
    SetDim(t * kDimAlpha);
    SetLocalY(mh_trans, startY * -mac_hideng.Evaluate(t));
  }
  SetDim(0);
  SetLocalY(mh_trans, startY);
  OnHide();
}

void ViewParentControl::OnHide() {
  EButtonResponse answer = EButtonResponse::_ESC;
  const std::string text = mh_textNumber_answer ? mh_textNumber_answer->text : "";
  if (!text.empty() && text.find('?') == std::string::npos) {
    int value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole label must be a number equal to the current sum: "7" for a sum of 7 gives _YES,
    // while a question mark leaves _ESC.
    if (ec == std::errc() && p == text.data() + text.size() && value == m_rndAnswer) answer = EButtonResponse::_YES;
  }
  Finish(answer);
}

void ViewParentControl::Finish(EButtonResponse _eButtonResponse) {
  // The callback is taken out and the view hidden before the call. An opener that shows the gate
  // again from inside its callback would otherwise find it in use and be refused.
  DL_OnButtonResponce cb = std::move(mDl_onFinish);
  mDl_onFinish = nullptr;
  AView::Hide();
  if (cb) cb(_eButtonResponse);
}

void ViewParentControl::SetLanguage() {
  SetText(mh_textTitle1, GetText("title1"));
  SetText(mh_textTitle2, GetText("title2"));
}

void ViewParentControl::SetPortrait() { Layout(true); }
void ViewParentControl::SetLandscape() { Layout(false); }

void ViewParentControl::Layout(bool portrait) {
  IViewResources* res = ViewResources::_this();
  ZelkViews* views = ZelkViews::_instance();
  const eng::Vec2 full = views ? views->_screenFullSize() : eng::Vec2{2, 2};
  if (res) SetPicture(mc_spRenFon, res->_rect_180_angle_0_pivol_center(), full);
  SetCollider(mh_collider, full);
  const float k = portrait ? 1 : 2;  // landscape doubles every size of the panel
  if (mc_butClosed) {
    const float side = portrait ? 0.064f : 0.11f;
    const eng::Vec2 size{side, side};
    SetPicture(mc_butClosed->_spRen(), res ? res->_closed_icon() : nullptr, size);
    mc_butClosed->SetBgColliderSize(size);
    SetLocalXY(mc_butClosed->transform(), portrait ? 0.379f : 0.77f, portrait ? 0.281f : 0.576f);
  }
  if (res) SetPicture(mc_spRenFrameBg, res->_rect_180_angle_34_pivol_center(), {0.78f * k, 0.59f * k});
  SetFont(mh_textTitle1, portrait ? 24 : 48);
  if (mh_textTitle1) SetLocalY(mh_textTitle1->transform(), 0.22f * k);
  SetFont(mh_textTitle2, portrait ? 17 : 34);
  if (mh_textTitle2) SetLocalY(mh_textTitle2->transform(), 0.15f * k);
  if (mh_transNumbers) {
    SetLocalScale(mh_transNumbers, portrait ? 0.5f : 1);
    SetLocalY(mh_transNumbers, 0.01f * k);
  }
  if (res) SetPicture(m_exampleBGs, res->_rect_180_angle_34_pivol_center(), {1.14f, 0.24f});
  for (size_t i = 0; i < ml_butParentControl.size(); ++i) {
    ParentControlButton* b = ml_butParentControl[i];
    if (!b) continue;
    const eng::Vec2 size{0.15f * k, 0.15f * k};
    b->SetSprite(res ? res->_rect_180_angle_34_pivol_center() : nullptr, size);
    // Centred for a row of three: upright the buttons stand at -0.25, 0 and 0.25, lying at twice
    // that.
    SetLocalXY(b->transform(), (static_cast<float>(i) - 1) * 0.25f * k, -0.17f * k);
    SetFont(b->_text(), portrait ? 50 : 90);
  }
  // A running routine owns the panel's height, so it is left alone then. At rest it is set last,
  // because the hidden position depends on the frame size chosen above.
  if (!_isAnimating()) SetLocalY(mh_trans, _isShown() ? 0 : GetStartY());
}

}  // namespace sdk::ui
