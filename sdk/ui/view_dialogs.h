#pragma once
// The quit confirmation and the rate-the-app dialog, shown at once over the game dimmed
// to 0.55. Each answers its opener exactly once, after the dimming is gone:
//  - quit: "quit" answers _YES, "later" _LAITER;
//  - rate: a star answers _YES (four or five stars; the store page opens) or _NO (one to
//    three), the close button _LAITER; the answer is also sent as the rating result.
// The rate title is set on every Show, in the current language.
#include <vector>

#include "sdk/core/facades/zelk_types.h"
#include "sdk/ui/a_view.h"

namespace sdk::ui {

class IViewAppQuitTry {
 public:
  virtual ~IViewAppQuitTry() = default;
  virtual void Show(DL_OnButtonResponce _onButtonResponce) = 0;
};

class ViewAppQuitTry : public AView, public IViewAppQuitTry {
  ENG_COMPONENT(ViewAppQuitTry)
 public:
  ViewAppQuitTry() = default;
  ViewAppQuitTry(const ViewAppQuitTry& o) = default;
  ~ViewAppQuitTry() override;
  static IViewAppQuitTry* _this() { return mi_this; }
  static ViewAppQuitTry* _instance() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  eng::SpriteRenderer* mh_spRenBg = nullptr;
  eng::TextLabel* mh_textTitle1 = nullptr;
  eng::TextLabel* mh_textTitle2 = nullptr;
  AButton* mh_butQuit = nullptr;
  AButton* mh_butLaiter = nullptr;

  void Show(DL_OnButtonResponce _onButtonResponce) override;
  void Init() override;
  void OnClick(AButton* _aButton) override;
  void SetLanguage() override;
  void SetPortrait() override { Layout(true); }
  void SetLandscape() override { Layout(false); }
  void SetSizeTitle2(int _size);

 protected:
  std::string TraceName() const override { return "ViewAppQuitTry"; }

 private:
  void Answer(EButtonResponse r);
  void Layout(bool portrait);
  static inline ViewAppQuitTry* mi_this = nullptr;
  DL_OnButtonResponce mDL_onButtonResponce;
  bool portrait_ = false;
};

class IViewRateApp {
 public:
  virtual ~IViewRateApp() = default;
  virtual void Show(DL_OnButtonResponce _onButtonResponce) = 0;
};

class ViewRateApp : public AView, public IViewRateApp {
  ENG_COMPONENT(ViewRateApp)
 public:
  static constexpr const char* kStarsFolder = "sdk/views/rate/stars/";

  ViewRateApp() = default;
  ViewRateApp(const ViewRateApp& o) = default;
  ~ViewRateApp() override;
  static IViewRateApp* _this() { return mi_this; }
  static ViewRateApp* _instance() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  eng::SpriteRenderer* mh_spRenBG = nullptr;
  eng::SpriteRenderer* mh_spRenTitle = nullptr;
  eng::TextLabel* mh_textTitle = nullptr;
  eng::Transform* mh_transObjStars = nullptr;
  std::vector<eng::SpriteRenderer*> mhl_spRenStars;
  AButton* mh_butCancel = nullptr;

  void Show(DL_OnButtonResponce _onButtonResponce) override;
  // Hides the dialog, answers the opener and sends the rating result.
  void Hide(EButtonResponse _response);
  void Init() override;
  void OnClick(AButton* _aButton) override;
  void SetLanguage() override {}
  void SetPortrait() override { Layout(true); }
  void SetLandscape() override { Layout(false); }

  // The title of a language id, and its size for an orientation.
  static const char* TitleOf(int _languageId);
  static float TitleSizeOf(int _languageId, bool _portrait);

 protected:
  std::string TraceName() const override { return "ViewRateApp"; }

 private:
  void Layout(bool portrait);
  void SetTitle();
  static inline ViewRateApp* mi_this = nullptr;
  DL_OnButtonResponce mDL_onButtonResponce_RateApp;
  bool m_isPortrait = true;
  int m_systemLanguage = 10;
};

}  // namespace sdk::ui
