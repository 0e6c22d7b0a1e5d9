/*
 * Runs the views' presses, their opening and closing, and the button animation between a press and
 * its action. Each frame a view looks for a new press, finds the button under it and starts that
 * button's click, whose callback comes back to the view's OnClick. ShowBehindCurtain and
 * HideBehindCurtain change a view while the shared Fader covers the screen, with curtain_ tracking
 * the stage. As any caller can start a new Fader action, a view remembers its own action's serial
 * to notice when its callbacks are lost.
 */
#include "sdk/ui/a_view.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "sdk/ui/fader.h"
#include "sdk/ui/locales.h"
#include "sdk/ui/view_util.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {
namespace {

// The first pointer press of this frame, shared by every view: a touch that began
// (the mouse counts as finger 0), else the primary mouse button going down.
bool FramePress(eng::Vec2& screen) {
  static int64_t frame = -1;
  static bool pressed = false;
  static eng::Vec2 where;
  // The first caller in a frame reads the input and later callers get the same answer, so the
  // result does not depend on the order views update in.
  if (frame != eng::Time::frameCount()) {
    frame = eng::Time::frameCount();
    pressed = false;
    for (const eng::Touch& t : eng::Input::touches())
      if (t.phase == eng::TouchPhase::Began) {
        pressed = true;
        where = t.position;
        break;
      }
    if (!pressed && eng::Input::GetMouseButtonDown(0)) {
      eng::Vec3 m = eng::Input::mousePosition();
      pressed = true;
      where = {m.x, m.y};
    }
  }
  // Filled in even without a press, when it may hold an older point, so callers must check the
  // result first.
  screen = where;
  return pressed;
}

}  // namespace

// ---------------------------------------------------------------- AView

AView::~AView() {
  // Keeps the count right for a view destroyed while still counted as open; no closing trace is
  // sent from here.
  if (traceOpen_) --openCount_;
}

void AView::OnUpdate() { PointerPress(); }

void AView::PointerPress() {
  ZelkViews* views = ZelkViews::_instance();
  eng::Camera* cam = views ? views->_camera() : nullptr;
  if (!cam) return;
  eng::Vec2 screen;
  if (!FramePress(screen)) return;
  eng::Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  eng::Collider2D* hit = eng::Physics2D::OverlapPoint({w.x, w.y}, views->pointerMask());
  if (!hit) return;
  AButton* button = hit->gameObject()->GetComponent<AButton>();
  // Only this view's own buttons: several views may be open at once.
  if (!button || !button->isActiveAndEnabled() || !button->transform()->IsChildOf(transform())) return;
  // For an AButton the callback comes at the end of its animation, not at the moment of the press.
  button->Click([this](AButton* b) { OnClick(b); });
}

void AView::Show() {
  if (!gameObject()) return;
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  // traceOpen_ lets an opening be counted and traced once, however many times Show is called.
  if (!traceOpen_) Opened();
}

void AView::Opened() {
  traceOpen_ = true;
  ++openCount_;
  eng::trace::Emit("view", {{"name", TraceName()}, {"open", true}});
}

void AView::Hide() {
  // Only deactivates; OnDisable lowers the count and sends the closing trace.
  if (gameObject()) gameObject()->SetActive(false);
}

void AView::OnDisable() {
  if (!traceOpen_) return;
  traceOpen_ = false;
  --openCount_;
  eng::trace::Emit("view", {{"name", TraceName()}, {"open", false}});
}

bool AView::_isShown() const { return gameObject() && gameObject()->activeInHierarchy(); }

std::string AView::GetText(const std::string& name) const {
  ILocales* l = Locales::_this();
  // Without locales the full key, category and name, is returned as the text.
  return l ? l->GetLocale(m_keyCategory + name) : m_keyCategory + name;
}

void AView::RecoverLostCurtain() {
  if (curtain_ != CurtainState::Opening && curtain_ != CurtainState::Closing) return;
  Fader* f = Fader::_instance();
  // Running with our serial means the callback is still to come, so nothing is changed.
  if (f && f->_isRunning() && f->_actionSerial() == curtainSerial_) return;
  // Another curtain action replaced ours, so its callback will never come: settle on
  // what the screen shows.
  eng::log::Warn("view " + TraceName() + ": its curtain action was replaced; state settled");
  curtain_ = _isShown() ? CurtainState::Shown : CurtainState::Hidden;
  closeRequested_ = false;
  // A close that was waiting is dropped, and its callbacks are not called.
  pendingClose_ = nullptr;
  pendingCloseClear_ = nullptr;
}

void AView::ThroughBlack(DL_OnDone onBlack, std::function<void()> change, std::function<void()> uncovered) {
  auto atBlack = [this, onBlack = std::move(onBlack), change = std::move(change), uncovered = std::move(uncovered)]() {
    if (onBlack) onBlack();
    change();
    if (Fader* f = Fader::_instance()) {
      f->StartingFrom50(uncovered);
      // Uncovering is a second Fader action with its own serial. Keeping the first one would make
      // RecoverLostCurtain take this half for a lost one.
      curtainSerial_ = f->_actionSerial();
    } else {
      uncovered();
    }
  };
  if (Fader* f = Fader::_instance()) {
    f->StartingTo50(std::move(atBlack));
    curtainSerial_ = f->_actionSerial();
  } else {
    // Without a Fader all the steps run before this returns, so callers must set curtain_ first or
    // they would overwrite the final state.
    atBlack();
  }
}

bool AView::ShowBehindCurtain(DL_OnDone onBlack, DL_OnDone onClear) {
  RecoverLostCurtain();
  if (curtain_ != CurtainState::Hidden) return false;
  curtain_ = CurtainState::Opening;
  closeRequested_ = false;
  ThroughBlack(std::move(onBlack), [this] { Show(); },
               [this, onClear = std::move(onClear)] {
                 // The state is still Opening here, so a close asked for inside onClear is queued,
                 // and FinishOpening then carries it out.
                 if (onClear) onClear();
                 FinishOpening();
               });
  return true;
}

void AView::FinishOpening() {
  // Must come before HideBehindCurtain, which would otherwise see Opening and queue the close
  // again.
  curtain_ = CurtainState::Shown;
  if (closeRequested_) {
    closeRequested_ = false;
    DL_OnDone cb = std::move(pendingClose_), clear = std::move(pendingCloseClear_);
    pendingClose_ = nullptr;
    pendingCloseClear_ = nullptr;
    HideBehindCurtain(std::move(cb), std::move(clear));
  }
}

// True means the request was accepted, not that the view is gone. During an opening one close is
// kept for later, and a second is refused without replacing the first one's callbacks.
bool AView::HideBehindCurtain(DL_OnDone onBlack, DL_OnDone onClear) {
  RecoverLostCurtain();
  if (curtain_ == CurtainState::Opening) {
    if (closeRequested_) return false;
    closeRequested_ = true;
    pendingClose_ = std::move(onBlack);
    pendingCloseClear_ = std::move(onClear);
    return true;
  }
  if (curtain_ != CurtainState::Shown) return false;
  curtain_ = CurtainState::Closing;
  // The view's object goes inactive here; views whose Hide() means "close" keep that
  // meaning for their own taps.
  ThroughBlack(std::move(onBlack), [this] { AView::Hide(); },
               [this, onClear = std::move(onClear)] {
                 // Set before onClear, so that callback may already open the view again.
                 curtain_ = CurtainState::Hidden;
                 if (onClear) onClear();
               });
  return true;
}

// ---------------------------------------------------------------- AButton

eng::Routine AButton::IEClick() {
  eng::Transform* node = mh_trans ? mh_trans : transform();
  // A local of the routine, so it lives across the frame waits and the reference below stays
  // valid.
  const eng::AnimationCurve fallback = ZelkViews::DefaultClickCurve();
  const eng::AnimationCurve& curve = ZelkViews::_instance() ? ZelkViews::_instance()->mac_buttonClick : fallback;
  float t = 0;
  for (;;) {
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime() * kClickSpeed;
    if (t >= 1) break;
    float k = 1 + curve.Evaluate(t) * m_clickScaleHeight;
    node->setLocalScale({k, k, node->localScale().z});
  }
  // The last step of the curve need not end at 1, so the rest size is set outright before the
  // action runs.
  node->setLocalScale({1, 1, 1});
  OnClick();
}

void AButton::OnClick() {
  // The callback is moved out and the press cleared before the call, so the callback may hide this
  // button or press it again.
  sdk::ui::OnClick cb = std::move(mDL_onClick);
  mDL_onClick = nullptr;
  m_clickRoutine = {};
  if (cb) cb(this);
}

void AButton::SetLanguage(const std::string& _textLocale) {
  SetText(mh_text, _textLocale);
}

void AButton::Click(sdk::ui::OnClick _onClick) {
  if (_isPressing()) return;
  // Stored before the routine starts, because a routine that finishes inside StartRoutine takes it
  // from here.
  mDL_onClick = std::move(_onClick);
  eng::RoutineHandle h = StartRoutine(IEClick(), "IEClick");
  if (!mDL_onClick) return;  // finished at once
  if (!h) {
    mDL_onClick = nullptr;  // the button's object is inactive: no press
    return;
  }
  m_clickRoutine = h;
}

bool AButton::_isPressing() const { return mDL_onClick != nullptr || IsRoutineRunning(m_clickRoutine); }

void AButton::OnDisable() {
  // A press cut short by hiding the button must not leave it pressed for good.
  if (!_isPressing()) return;
  // The stopped routine will not reach its own reset, so the size is restored below. The callback
  // is dropped without being called.
  StopRoutine(m_clickRoutine);
  m_clickRoutine = {};
  mDL_onClick = nullptr;
  eng::Transform* node = mh_trans ? mh_trans : transform();
  if (node) node->setLocalScale({1, 1, 1});
}

void AButton::SetBgSprite(eng::SpriteRef _sprite) {
  if (mh_spRen) mh_spRen->sprite = std::move(_sprite);
}

void AButton::SetBgColliderSize(eng::Vec2 _colliderSize) {
  if (mh_boxCollider) mh_boxCollider->setSize(_colliderSize);
}

void Button::Click(sdk::ui::OnClick _onClick) {
  // Calls back at once, with no animation and no check for a press already under way.
  if (_onClick) _onClick(this);
}

}  // namespace sdk::ui
