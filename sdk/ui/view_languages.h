#pragma once
// The languages view: one button (flag and name) per language on offer, in the order of
// the flag list; the current language's button in the active colour. Choosing another
// language stores it at once and re-texts this view; closing re-texts every SDK view
// when the language changed since the view opened.
//
// The buttons stand in one column upright and two lying (even positions left, odd
// right); a list too long for the screen is drawn smaller, and upright it takes a second
// column before it gets too small to read.
#include <vector>

#include "sdk/core/facades/zelk_types.h"
#include "sdk/ui/a_view.h"

namespace sdk::ui {

class LanguagesButton : public AButton {
  ENG_COMPONENT(LanguagesButton)
 public:
  LanguagesButton() { me_button = EButton::_LANGUAGE; }
  LanguagesButton(const LanguagesButton& o) : AButton(o), mh_sprFlag(o.mh_sprFlag), m_languageID(o.m_languageID) {}

  eng::SpriteRenderer* mh_sprFlag = nullptr;
  int m_languageID = -1;
  int _languageID() const { return m_languageID; }

  // The flag and the id (the position arguments are not used).
  void Init(float _x, float _y, int _languageID, eng::SpriteRef _iconFlag);
  void SetActive();
  void SetDisabled();
  void SetPosition(float _x, float _y);
  void SetPortrait(float _posX, float _posY) { SetPosition(_posX, _posY); }
  void SetLandscape(float _posX, float _posY) { SetPosition(_posX, _posY); }
};

class IViewLanguages {
 public:
  virtual ~IViewLanguages() = default;
  virtual void Show(DL_OnDone _onPause, DL_OnDone _onFinish) = 0;
};

class ViewLanguages : public AView, public IViewLanguages {
  ENG_COMPONENT(ViewLanguages)
 public:
  ViewLanguages() = default;
  ViewLanguages(const ViewLanguages& o) = default;
  ~ViewLanguages() override;

  static IViewLanguages* _this() { return mi_this; }
  static ViewLanguages* _instance() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  AButton* mc_butQuit = nullptr;
  eng::SpriteRenderer* mc_spRenFon = nullptr;
  eng::Transform* mh_transListButtonsLanguages = nullptr;
  LanguagesButton* mc_buttonLanguage_OR = nullptr;
  eng::TextLabel* mh_textTitle = nullptr;

  void Show(DL_OnDone _onPause, DL_OnDone _onFinish) override;

  void Init() override;
  void OnClick(AButton* _aButton) override;
  void SetLanguage() override;
  void SetPortrait() override { Layout(true); }
  void SetLandscape() override { Layout(false); }

  const std::vector<LanguagesButton*>& _buttons() const { return ml_buttonLanguageItems; }
  LanguagesButton* _active() const { return mc_buttonLanguageActive; }

 protected:
  std::string TraceName() const override { return "ViewLanguages"; }

 private:
  void Layout(bool portrait);
  void Choose(LanguagesButton* button);
  void Close();

  static inline ViewLanguages* mi_this = nullptr;
  std::vector<LanguagesButton*> ml_buttonLanguageItems;
  LanguagesButton* mc_buttonLanguageActive = nullptr;
  int m_languageIDDefault = -1;
  DL_OnDone mDL_onFinish;
};

}  // namespace sdk::ui
