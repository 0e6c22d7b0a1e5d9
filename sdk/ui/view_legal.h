#pragma once
// The legal text view: the privacy policy or the terms of use, one text for every
// language (resources "sdk/views/legal/_PRIVACY_POLICY.txt", "..._TERMS_OF_USE.txt"),
// scrolled by dragging, with a link to the full text on the maker's site at its end.
// A missing text shows an empty body.
//
// Its buttons act on release, and only when the pointer went down on them: a drag that
// starts on the text scrolls and never presses anything, wherever it ends.
#include "sdk/core/facades/zelk_types.h"
#include "sdk/ui/a_view.h"
#include "sdk/ui/scroll.h"

namespace sdk::ui {

class IViewLegal {
 public:
  virtual ~IViewLegal() = default;
  virtual void Show(EButton _eButton, DL_OnDone _onPause, DL_OnDone _onFinish) = 0;
};

class ViewLegal : public AView, public IViewLegal {
  ENG_COMPONENT(ViewLegal)
 public:
  static constexpr const char* kFolder = "sdk/views/legal/";
  static constexpr size_t kMaxText = 256 * 1024;

  ViewLegal() = default;
  ViewLegal(const ViewLegal& o) = default;
  ~ViewLegal() override;

  static IViewLegal* _this() { return mi_this; }
  static ViewLegal* _instance() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  eng::Transform* mh_transScroll = nullptr;
  AButton* mc_butQuit = nullptr;
  eng::BoxCollider2D* mh_boxColliderScroll = nullptr;
  eng::SpriteRenderer* mc_spRenFon = nullptr;
  eng::Transform* mh_transBody = nullptr;
  eng::TextLabel* mh_textBody = nullptr;
  eng::Transform* mh_transBodyLink = nullptr;
  eng::TextLabel* mh_textBodyLink = nullptr;
  eng::SpriteRenderer* mh_spRenLine = nullptr;

  void Show(EButton _eButton, DL_OnDone _onPause, DL_OnDone _onFinish) override;

  void Init() override;
  void OnUpdate() override;
  void OnClick(AButton* _aButton) override;
  void SetLanguage() override;
  void SetPortrait() override { Layout(true); }
  void SetLandscape() override { Layout(false); }

  void SetType(EButton _eButton);
  EButton _type() const { return me_buttonType; }
  // The text of a legal resource ("" when missing, unreadable or too large).
  static std::string ReadLegalText(EButton _eButton);

 protected:
  std::string TraceName() const override { return "ViewLegal"; }

 private:
  void Layout(bool portrait);
  void PlaceLink();
  IScroll* ScrollArea() const;

  static inline ViewLegal* mi_this = nullptr;
  eng::Collider2D* m_collider2D = nullptr;
  IScroll* mi_scroll = nullptr;
  EButton me_buttonType = EButton::_NONE;
  DL_OnDone mDL_onFinish;
  bool pressed_ = false;  // the pointer went down while the view was open
};

}  // namespace sdk::ui
