#pragma once
// The bases of every SDK view and every SDK button.
//
// A view is a component on its own object; Show() activates the object and Hide() (by
// default) deactivates it. While the object is active the view's OnUpdate runs once per
// frame; the default reads the first pointer press of the frame, finds the 2D collider
// under it through the views' camera and, when that collider carries a button of this
// view, presses it with this view's OnClick as the callback.
//
// A button's press plays a short scale animation (about 0.23 s) and tells the view at
// its end; a press while the animation runs is dropped, so a child mashing one button
// gets one press.
//
// Each view reports itself on the trace as {"ev": "view", "name", "open"} when it is
// shown and when it goes away.
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "sdk/core/facades/zelk_types.h"
#include "sdk/ui/e_button.h"

namespace sdk::ui {

class AButton;

// The pressed button's callback.
using OnClick = std::function<void(AButton* _aButton)>;

class IAView {
 public:
  virtual ~IAView() = default;
  virtual void OnClick(AButton* _aButton) = 0;
  virtual void SetLanguage() = 0;
  virtual void SetPortrait() = 0;
  virtual void SetLandscape() = 0;
};

class AView : public eng::Component, public IAView {
 public:
  AView() = default;
  AView(const AView& o) : eng::Component(o), m_keyCategory(o.m_keyCategory) {}
  ~AView() override;

  // The prefix of the view's text keys (template setting).
  std::string m_keyCategory;
  const std::string& _category() const { return m_keyCategory; }

  virtual void Init() {}
  virtual void OnUpdate();
  virtual void Hide();
  void OnClick(AButton*) override {}
  void SetLanguage() override {}
  void SetPortrait() override {}
  void SetLandscape() override {}

  // Activates the view's object (nothing when it is shown already).
  void Show();
  bool _isShown() const;

  // The text of one of the view's keys: its category followed by `name`.
  std::string GetText(const std::string& name) const;

  // Opening and closing behind the curtain. Show: to black, `onBlack` (the opener's
  // pause and the view's preparation), Show(), back to clear. Hide: to black,
  // `onBlack` (the opener's finish), Hide(), back to clear. A second open, or an open
  // while closing, is refused (false). A close asked for while the view is still
  // opening runs as soon as the opening is over.
  // `onClear` runs once the curtain is clear again.
  bool ShowBehindCurtain(DL_OnDone onBlack, DL_OnDone onClear = nullptr);
  bool HideBehindCurtain(DL_OnDone onBlack, DL_OnDone onClear = nullptr);
  enum class CurtainState { Hidden, Opening, Shown, Closing };
  CurtainState _curtainState() const { return curtain_; }

  // Views shown and not yet gone (all kinds).
  static int OpenCount() { return openCount_; }
  static void ResetForTests() { openCount_ = 0; }

  void Update() override { OnUpdate(); }
  void OnDisable() override;

 protected:
  // The default pointer rule, for views that override OnUpdate and still want it.
  void PointerPress();
  // The trace name of the view (its type name).
  virtual std::string TraceName() const { return TypeName(); }

 private:
  void Opened();
  void FinishOpening();
  void RecoverLostCurtain();
  // The fader covers the screen (at once without one); then `onBlack` and `change`
  // run, the fader uncovers it and `uncovered` runs (at once without a fader).
  void ThroughBlack(DL_OnDone onBlack, std::function<void()> change, std::function<void()> uncovered);
  uint64_t curtainSerial_ = 0;
  bool traceOpen_ = false;
  CurtainState curtain_ = CurtainState::Hidden;
  DL_OnDone pendingClose_, pendingCloseClear_;
  bool closeRequested_ = false;
  static inline int openCount_ = 0;
};

class IAButton {
 public:
  virtual ~IAButton() = default;
  virtual void Click(sdk::ui::OnClick _onClick) = 0;
};

class AButton : public eng::Component, public IAButton {
 public:
  static constexpr float kClickSpeed = 4.44f;

  AButton() = default;
  AButton(const AButton& o)
      : eng::Component(o),
        me_button(o.me_button),
        m_clickScaleHeight(o.m_clickScaleHeight),
        mh_trans(o.mh_trans),
        mh_spRen(o.mh_spRen),
        mh_boxCollider(o.mh_boxCollider),
        mh_text(o.mh_text) {}

  // Template settings.
  EButton me_button = EButton::_NONE;
  float m_clickScaleHeight = 0.1f;  // how much the press enlarges the button
  eng::Transform* mh_trans = nullptr;
  eng::SpriteRenderer* mh_spRen = nullptr;
  eng::BoxCollider2D* mh_boxCollider = nullptr;
  eng::TextLabel* mh_text = nullptr;

  EButton _eButton() const { return me_button; }
  eng::Transform* _trans() const { return mh_trans; }
  eng::SpriteRenderer* _spRen() const { return mh_spRen; }
  eng::BoxCollider2D* _boxCollider() const { return mh_boxCollider; }
  eng::TextLabel* _text() const { return mh_text; }

  virtual eng::Routine IEClick();
  virtual void OnClick();
  // Sets the label text.
  virtual void SetLanguage(const std::string& _textLocale);
  // Presses the button: ignored while a press runs.
  void Click(sdk::ui::OnClick _onClick) override;
  void SetBgSprite(eng::SpriteRef _sprite);
  // The touch area.
  void SetBgColliderSize(eng::Vec2 _colliderSize);

  bool _isPressing() const;
  void OnDisable() override;

 protected:
  eng::RoutineHandle m_clickRoutine;
  sdk::ui::OnClick mDL_onClick;
};

// A button without animation: the press reaches the view at once.
class Button : public AButton {
  ENG_COMPONENT(Button)
 public:
  Button() = default;
  Button(const Button& o) = default;
  void Click(sdk::ui::OnClick _onClick) override;
  void SetLanguage(const std::string&) override {}
  void OnClick() override {}
};

// A button with the press animation and a label.
class TextButton : public AButton {
  ENG_COMPONENT(TextButton)
 public:
  TextButton() = default;
  TextButton(const TextButton& o) = default;
};

}  // namespace sdk::ui
