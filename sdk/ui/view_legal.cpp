/*
 * Shows one of two legal texts as a scrollable page with a link to the site under it. Show stores
 * the closing callback and, behind the curtain, loads the text, places the link and resets the
 * scroll. OnUpdate then treats each press either as a drag of the scroll area or as a possible
 * button click, and OnClick closes the page or opens the site. PlaceLink runs again whenever
 * language or layout changes while a text is selected, because the link hangs below the measured
 * body.
 */
#include "sdk/ui/view_legal.h"

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/view_util.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {

ViewLegal::~ViewLegal() {
  if (mi_this == this) mi_this = nullptr;
}

void ViewLegal::Init() {
  if (!mi_this) mi_this = this;
  AView::Hide();
}

// The check on the two accepted values comes first, so no path is built from any other button.
// Each failure returns an empty string, and PlaceLink then counts the body height as 0.
std::string ViewLegal::ReadLegalText(EButton _eButton) {
  if (_eButton != EButton::_PRIVACY_POLICY && _eButton != EButton::_TERMS_OF_USE) return "";
  const std::string path = std::string(kFolder) + EnumName(_eButton) + ".txt";
  std::string error;
  auto text = eng::Resources::ReadText(path, &error);
  if (!text) {
    eng::log::Warn("legal: cannot read " + path + ": " + error + "; the body stays empty");
    return "";
  }
  // Exactly 262144 bytes still pass; one more gives an empty body.
  if (text->size() > kMaxText) {
    eng::log::Warn("legal: " + path + " is larger than " + std::to_string(kMaxText) + " bytes; the body stays empty");
    return "";
  }
  return *text;
}

IScroll* ViewLegal::ScrollArea() const {
  return mh_boxColliderScroll ? mh_boxColliderScroll->gameObject()->GetComponent<Scroll>() : nullptr;
}

void ViewLegal::Show(EButton _eButton, DL_OnDone _onPause, DL_OnDone _onFinish) {
  // Returning before the move below leaves the current opener's callback in place; neither
  // callback of the refused call runs.
  if (_curtainState() != CurtainState::Hidden) return;
  mDL_onFinish = std::move(_onFinish);
  ShowBehindCurtain([this, _eButton, onPause = std::move(_onPause)] {
    if (onPause) onPause();
    // SetType must precede SetPositionDefault, which is handed the link transform that SetType has
    // just placed.
    SetType(_eButton);
    SetLocalY(mh_transScroll, 2);
    if (IScroll* s = ScrollArea()) s->SetPositionDefault(mh_transBodyLink);
    mi_scroll = nullptr;
    pressed_ = false;
  });
}

void ViewLegal::SetType(EButton _eButton) {
  me_buttonType = _eButton;
  SetText(mh_textBody, ReadLegalText(_eButton));
  PlaceLink();
}

void ViewLegal::PlaceLink() {
  const float bodyHeight = mh_textBody && !mh_textBody->text.empty() ? mh_textBody->PreferredHeight() : 0;
  const float bodyY = mh_transBody ? mh_transBody->localPosition().y : 0;
  // With the body at y 0 and 3 units tall, the link lands at -3.21; with an empty body it sits at
  // -0.21.
  SetLocalY(mh_transBodyLink, bodyY - 0.21f - bodyHeight);
  SetText(mh_textBodyLink, GetText("linkToSite"));
  if (mh_spRenLine && mh_textBodyLink) {
    const float w = DrawnTextWidth(mh_textBodyLink);
    IViewResources* res = ViewResources::_this();
    SetPicture(mh_spRenLine, res ? res->_rect_180_angle_0_pivol_center() : mh_spRenLine->sprite, {w, 0.006f});
  }
  if (AButton* link = mh_transBodyLink ? mh_transBodyLink->gameObject()->GetComponent<AButton>() : nullptr) {
    const float w = mh_textBodyLink ? DrawnTextWidth(mh_textBodyLink) : 0.5f;
    link->SetBgColliderSize({w, 0.1f});
  }
}

void ViewLegal::OnUpdate() {
  Pointer p;
  if (!ReadPointer(p)) return;
  if (p.down && !mi_scroll) {
    pressed_ = true;
    m_collider2D = ViewColliderAt(p.world);
    Scroll* area = m_collider2D ? m_collider2D->gameObject()->GetComponent<Scroll>() : nullptr;
    if (area && area->transform()->IsChildOf(transform())) {
      mi_scroll = area;
      area->Down(p.world.y - transform()->position().y);
    }
  }
  // Positions are passed relative to the view's own y, as in Down. The release frame moves
  // nothing.
  if (mi_scroll && p.held && !p.up) mi_scroll->Moving(p.world.y - transform()->position().y);
  if (p.up) {
    if (mi_scroll) {
      mi_scroll = nullptr;  // a drag never presses a button
    } else if (pressed_) {
      // The button is looked up at the release point, and it must belong to this view.
      eng::Collider2D* hit = ViewColliderAt(p.world);
      AButton* button = hit ? hit->gameObject()->GetComponent<AButton>() : nullptr;
      if (button && button->isActiveAndEnabled() && button->transform()->IsChildOf(transform()))
        button->Click([this](AButton* b) { OnClick(b); });
    }
    pressed_ = false;
  }
}

void ViewLegal::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  if (_aButton->_eButton() == EButton::_QUIT) {
    HideBehindCurtain([this] {
      me_buttonType = EButton::_NONE;
      // Moving the callback out and clearing the field first keeps a callback stored during
      // finish() from being wiped.
      DL_OnDone finish = std::move(mDL_onFinish);
      mDL_onFinish = nullptr;
      if (finish) finish();
    });
  } else if (_aButton->_eButton() == EButton::_LEGAL_TO_LINK) {
    IZelkCenterExtra* extra = ZelkFacades::CenterExtra();
    const std::string site = extra ? extra->_urlYourSite() : "";
    if (site.empty()) return;
    OpenSecureAddress(site + (me_buttonType == EButton::_TERMS_OF_USE ? "/terms" : "/policy"));
  }
}

void ViewLegal::SetLanguage() {
  SetText(mh_textBodyLink, GetText("linkToSite"));
  if (me_buttonType != EButton::_NONE) PlaceLink();
}

void ViewLegal::Layout(bool portrait) {
  ZelkViews* views = ZelkViews::_instance();
  const eng::Vec2 full = views ? views->_screenFullSize() : eng::Vec2{2, 2};
  const float xL = views ? views->_xLeft() : -1;
  LayoutFullScreenPage(mc_spRenFon, mc_butQuit, portrait);
  SetCollider(mh_boxColliderScroll, full);
  if (mh_textBody) {
    // The body's size in world units, as a label's character size.
    const float size = portrait ? 0.42f : 0.68f;
    mh_textBody->characterSize = size * 0.0285f;
    mh_textBody->wrapWidth = -2 * xL * 0.84f;
    SetLocalX(mh_transBody, 0);
  }
  SetFont(mh_textBodyLink, portrait ? 22 : 33);
  // The body size, wrap width and link font are set by now; PlaceLink measures with them.
  if (me_buttonType != EButton::_NONE) PlaceLink();
  if (IScroll* s = ScrollArea()) s->ResetPosition(mh_transBodyLink);
}

}  // namespace sdk::ui
