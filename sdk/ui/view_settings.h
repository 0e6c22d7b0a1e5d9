#pragma once
// The SDK's settings screen, opened behind the parental gate, with three tabs:
//   Settings  music and sound switches, the language button (with the current flag),
//             more games, the maker's site, rate the app;
//   Legal     privacy policy and terms of use (each opens the legal text view);
//   Support   send an idea, report an error (both open the maker's review page).
// The languages and legal views open over it: the settings hide meanwhile and come back
// when the child view closes; the full-screen layer stays on for the whole stack.
//
// The opener hears before(true) at once, then either (gate refused) before(false) and
// finish(), or (gate passed) the settings behind the curtain and, when they close,
// before(false) at black and finish() once the curtain is clear. Each exactly once.
#include <vector>

#include "sdk/core/facades/zelk_types.h"
#include "sdk/ui/a_view.h"

namespace sdk::ui {

// A text button with an underline.
class ButtonTextLine : public AButton {
  ENG_COMPONENT(ButtonTextLine)
 public:
  ButtonTextLine() = default;
  ButtonTextLine(const ButtonTextLine& o) = default;

  eng::SpriteRenderer* mh_spRenLine = nullptr;  // the underline (template setting)

  // Text anchor and size, touch area (text width x h) and underline; returns half the
  // text width.
  float SetPortrait(eng::TextAnchor _eAnchor, int _fontSize, float _colliderSizeY);
  float SetLandscape(eng::TextAnchor _eAnchor, int _fontSize, float _colliderSizeY);
  void SetLanguage(const std::string& _textLocale) override;

 private:
  void Fit();
};

// The music or sound switch: a knob that slides from one side to the other.
class ButtonSettingSwitch : public AButton {
  ENG_COMPONENT(ButtonSettingSwitch)
 public:
  static constexpr float kSpeed = 8.9f;
  static constexpr float kKnobX = 0.04f;

  ButtonSettingSwitch() = default;
  ButtonSettingSwitch(const ButtonSettingSwitch& o)
      : AButton(o),
        mh_spRenIcon(o.mh_spRenIcon),
        mh_spRenSwitchPoint(o.mh_spRenSwitchPoint),
        mh_transSwitchPoint(o.mh_transSwitchPoint) {}

  eng::SpriteRenderer* mh_spRenIcon = nullptr;
  eng::SpriteRenderer* mh_spRenSwitchPoint = nullptr;
  eng::Transform* mh_transSwitchPoint = nullptr;
  float m_posXFinish = 0;
  bool m_status = true;

  void Init(bool _status, eng::SpriteRef _icon);
  void SetStatus(bool _status);
  static eng::Color GetColor(bool _status);
  void SetOrientation();

  // The press slides the knob and stores the new state; the view hears nothing.
  eng::Routine IEClick() override;
  void OnClick() override;
};

class IASubViewSetting {
 public:
  virtual ~IASubViewSetting() = default;
  virtual void OnClick(AButton* _aButton) = 0;
  virtual IASubViewSetting* Activated() = 0;
  virtual void Deactivated() = 0;
};

class ASubViewSetting : public eng::Component, public IASubViewSetting {
 public:
  ASubViewSetting() = default;
  ASubViewSetting(const ASubViewSetting& o) : eng::Component(o), m_keyCategory(o.m_keyCategory), mh_butLink(o.mh_butLink) {}

  std::string m_keyCategory;
  AButton* mh_butLink = nullptr;

  virtual void Init() {}
  virtual void SetLanguage() {}
  virtual void SetPortrait() {}
  virtual void SetLandscape() {}
  void OnClick(AButton*) override {}
  IASubViewSetting* Activated() override;
  void Deactivated() override { Hide(); }

  // The tab button in the active colour and the content shown; Hide() the reverse.
  void Show();
  void Hide();
  bool _isShown() const;

 protected:
  std::string GetText(const std::string& name) const;
  // The list buttons' pictures, sizes and fonts (shared by the three tabs).
  void LayoutList(eng::Transform* group, const std::vector<AButton*>& buttons, bool portrait, int fontSize);
  // The list's words at the list's font size, made smaller where a word would run out of its
  // button (after a layout and after a change of language).
  void FitList(const std::vector<AButton*>& buttons) const;
  int m_listFontSize = 0;  // 0 before the first layout
};

class SubViewSettingMain : public ASubViewSetting {
  ENG_COMPONENT(SubViewSettingMain)
 public:
  SubViewSettingMain() = default;
  SubViewSettingMain(const SubViewSettingMain& o) = default;

  eng::Transform* mh_transButtons = nullptr;
  ButtonSettingSwitch* mc_butMusic = nullptr;
  ButtonSettingSwitch* mc_butSound = nullptr;
  eng::SpriteRenderer* mh_butLanguageFlag = nullptr;
  std::vector<AButton*> mmh_buttons;  // language, more games, site, rate

  IASubViewSetting* Activated() override;
  void OnClick(AButton* _aButton) override;
  void SetLanguage() override;
  void SetPortrait() override { Layout(true); }
  void SetLandscape() override { Layout(false); }

 private:
  void Layout(bool portrait);
  static bool CanChooseLanguage();
};

class SubViewSettingLegal : public ASubViewSetting {
  ENG_COMPONENT(SubViewSettingLegal)
 public:
  SubViewSettingLegal() = default;
  SubViewSettingLegal(const SubViewSettingLegal& o) = default;

  eng::Transform* mh_transButtons = nullptr;
  std::vector<AButton*> mmh_buttons;  // privacy policy, terms of use

  void OnClick(AButton* _aButton) override;
  void SetLanguage() override;
  void SetPortrait() override { LayoutList(mh_transButtons, mmh_buttons, true, 50); }
  void SetLandscape() override { LayoutList(mh_transButtons, mmh_buttons, false, 54); }
};

class SubViewSettingSupport : public ASubViewSetting {
  ENG_COMPONENT(SubViewSettingSupport)
 public:
  SubViewSettingSupport() = default;
  SubViewSettingSupport(const SubViewSettingSupport& o) = default;

  eng::Transform* mh_transButtons = nullptr;
  std::vector<AButton*> mmh_buttons;  // send an idea, report an error

  void OnClick(AButton* _aButton) override;
  void SetLanguage() override;
  void SetPortrait() override { LayoutList(mh_transButtons, mmh_buttons, true, 54); }
  void SetLandscape() override { LayoutList(mh_transButtons, mmh_buttons, false, 60); }
  // The maker's review page for this app ("" without a site address).
  static std::string ReviewAddress();
};

class IViewSettings {
 public:
  virtual ~IViewSettings() = default;
  virtual void Show(DL_OnBeforeShowing _onBeforeShowing, DL_OnDone _onFinish) = 0;
  virtual void SetPause(bool _isPause) = 0;
};

class ViewSettings : public AView, public IViewSettings {
  ENG_COMPONENT(ViewSettings)
 public:
  ViewSettings() = default;
  ViewSettings(const ViewSettings& o) = default;
  ~ViewSettings() override;

  static IViewSettings* _this() { return mi_this; }
  static ViewSettings* _instance() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  eng::Transform* mh_transLeft = nullptr;
  eng::Transform* mh_transRight = nullptr;
  eng::SpriteRenderer* mc_spRenFon = nullptr;
  eng::SpriteRenderer* mc_spRenTopFon = nullptr;
  eng::Transform* mh_transLineCenter = nullptr;
  eng::SpriteRenderer* mc_spRenLineCenter = nullptr;
  AButton* mc_butPlay = nullptr;
  SubViewSettingMain* mc_subViewSettingMain = nullptr;
  SubViewSettingLegal* mc_subViewSettingLegal = nullptr;
  SubViewSettingSupport* mc_subViewSettingSuport = nullptr;
  std::vector<ButtonTextLine*> ml_buttonSubViewType;

  // IViewSettings
  void Show(DL_OnBeforeShowing _onBeforeShowing, DL_OnDone _onFinish) override;
  void SetPause(bool _isPause) override;

  // AView
  void Init() override;
  // Closes the settings (from the close button).
  void Hide() override;
  void OnClick(AButton* _aButton) override;
  void SetLanguage() override;
  void SetPortrait() override { Layout(true); }
  void SetLandscape() override { Layout(false); }

  IASubViewSetting* _active() const { return mi_subViewSettingActive; }
  bool _isBusy() const { return busy_; }

 protected:
  std::string TraceName() const override { return "ViewSettings"; }

 private:
  void OnGate(EButtonResponse r);
  void Activate(IASubViewSetting* tab);
  void Layout(bool portrait);
  // The tab buttons side by side after their texts changed.
  void AutoCorectorForButtons();
  template <class F> void ForTabs(F f);

  static inline ViewSettings* mi_this = nullptr;
  IASubViewSetting* mi_subViewSettingActive = nullptr;
  DL_OnBeforeShowing mDl_onBeforeShowing;
  DL_OnDone mDL_onFinish;
  bool busy_ = false;  // from Show until finish()
  bool portrait_ = false;
};

}  // namespace sdk::ui
