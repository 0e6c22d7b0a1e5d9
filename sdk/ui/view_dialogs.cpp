/*
 * Runs two modal questions, leaving the app and rating it, over a dimmed layer. In both, the
 * stored callback doubles as the "question is open" flag: Show keeps it, a button click moves it
 * out, takes the dialog and the dimming away and only then calls it, so a click with no open
 * question is ignored. Geometry is recomputed from the orientation. Text that depends on language
 * must be set before it is measured, because font sizes and touch areas follow the words' widths.
 */
#include "sdk/ui/view_dialogs.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/net/net_request.h"
#include "sdk/ui/locales.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/view_util.h"
#include "sdk/ui/views_full_screens.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {
namespace {

constexpr float kDim = 0.55f;

// Measures through the shared views when they exist and through the label itself otherwise. A
// missing label gives 0, which SetSizeTitle2 takes as nothing to shrink.
float WidestWord(const eng::TextLabel* label) {
  if (!label) return 0;
  return ZelkViews::_this() ? ZelkViews::_this()->GetWidthTextMeshWithSpace(label) : label->WidestWordWidth();
}
void LayerOn() {
  if (IViewsFullScreens* l = ViewsFullScreens::_this()) l->Activated(true, kDim);
}
void LayerOff() {
  if (IViewsFullScreens* l = ViewsFullScreens::_this()) l->Deactivated();
}

}  // namespace

// ---------------------------------------------------------------- quit

ViewAppQuitTry::~ViewAppQuitTry() {
  // Only the registered instance clears the pointer, so destroying a copy does not unregister the
  // dialog others still reach through _this().
  if (mi_this == this) mi_this = nullptr;
}

void ViewAppQuitTry::Init() {
  // The first instance initialised stays registered; later ones leave the pointer alone.
  if (!mi_this) mi_this = this;
  AView::Hide();
}

void ViewAppQuitTry::Show(DL_OnButtonResponce cb) {
  if (mDL_onButtonResponce) {
    // Asked already: the first question stands, the second opener hears "later".
    if (cb) cb(EButtonResponse::_LAITER);
    return;
  }
  LayerOn();
  mDL_onButtonResponce = std::move(cb);
  AView::Show();
}

void ViewAppQuitTry::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  if (_aButton->_eButton() == EButton::_QUIT) Answer(EButtonResponse::_YES);
  if (_aButton->_eButton() == EButton::_LAITER) Answer(EButtonResponse::_LAITER);
}

void ViewAppQuitTry::Answer(EButtonResponse r) {
  if (!mDL_onButtonResponce) return;
  // The callback is taken out and the member cleared before the call, so the opener may ask again
  // from inside its own callback: Show then sees no open question and does not reply "later". The
  // explicit null avoids relying on what a move leaves behind.
  DL_OnButtonResponce cb = std::move(mDL_onButtonResponce);
  mDL_onButtonResponce = nullptr;
  LayerOff();
  AView::Hide();
  cb(r);
}

void ViewAppQuitTry::SetLanguage() {
  SetText(mh_textTitle1, GetText("title1"));
  SetText(mh_textTitle2, GetText("title2"));
  if (mh_butQuit) mh_butQuit->SetLanguage(GetText("butQuit"));
  if (mh_butLaiter) mh_butLaiter->SetLanguage(GetText("butLaiter"));
  // New words have new widths, so the second title's font, the position of "quit" and both touch
  // areas must be worked out again.
  Layout(portrait_);
}

void ViewAppQuitTry::SetSizeTitle2(int size) {
  SetFont(mh_textTitle2, size);
  const float panel = mh_spRenBg ? mh_spRenBg->size.x : 0.8f;
  const float w = WidestWord(mh_textTitle2);
  // Shrinks the font when twice the widest word exceeds 0.8 of the panel, aiming for 0.66 of it.
  // With a panel of 0.8, size 40 and a widest word of 0.4, 0.8 exceeds 0.64, so the size becomes
  // 0.66 * 0.8 * 40 / 0.8 = 26.4, cut to 26. The w > 0 test keeps an empty label out of the
  // division.
  if (2 * w > 0.8f * panel && w > 0) SetFont(mh_textTitle2, static_cast<int>(0.66f * panel * static_cast<float>(size) / (2 * w)));
}

void ViewAppQuitTry::Layout(bool portrait) {
  portrait_ = portrait;
  IViewResources* res = ViewResources::_this();
  const eng::Vec2 panel = portrait ? eng::Vec2{0.8f, 0.48f} : eng::Vec2{2, 1};
  const float P = panel.x / 2;
  if (res) SetPicture(mh_spRenBg, res->_rect_180_angle_0_pivol_center(), panel);
  SetFont(mh_textTitle1, portrait ? 55 : 110);
  // The question starts at the reading side of the panel (the right one for Arabic).
  PlaceLineStart(mh_textTitle1, portrait ? -0.89f * P : -0.82f * P, portrait ? 0.14f : 0.3f);
  if (mh_textTitle2) {
    PlaceLineStart(mh_textTitle2, portrait ? -0.89f * P : -0.82f * P, portrait ? 0.05f : 0.1f);
    // The wrap width spans the panel between equal side margins: upright, 1.78 * 0.4 = 0.712, from
    // -0.356 to 0.356. Dividing by the label's world scale turns it into the label's own units,
    // and the 1e-3 floor prevents a division by zero for a label scaled to nothing.
    mh_textTitle2->wrapWidth = (portrait ? 1.78f : 1.64f) * P / std::max(1e-3f, std::fabs(mh_textTitle2->transform()->lossyScale().x));
  }
  SetSizeTitle2(portrait ? 40 : 80);
  const float h = portrait ? 0.08f : 0.15f;
  const int font = portrait ? 37 : 74;
  // The buttons are laid from the right edge leftwards, each word extending to the left of its x.
  // "Later" comes first because its drawn width decides where "quit" goes. Upright, with "later"
  // 0.15 wide, "quit" ends at 0.356 - 0.15 - 0.04 = 0.166. Without a "later" button the width
  // stays 0.
  float laterX = portrait ? 0.89f * P : 0.8f * P, y = portrait ? -0.14f : -0.32f;
  float laterW = 0;
  if (mh_butLaiter) {
    // The font has to be set before the width is measured, or the touch area would match the old
    // size.
    SetFont(mh_butLaiter->_text(), font);
    SetLocalXY(mh_butLaiter->transform(), laterX, y);
    laterW = DrawnTextWidth(mh_butLaiter->_text());  // the touch area as wide as the word is drawn
    // "Later", the safe answer, is touched on its word and a little around it (a fingertip
    // tall); "quit" only on its word.
    if (auto* c = mh_butLaiter->_boxCollider()) SetCollider(c, {laterW + 0.04f, std::max(h, kCloseTouchSize)}, {-laterW / 2, 0});
  }
  if (mh_butQuit) {
    SetFont(mh_butQuit->_text(), font);
    SetLocalXY(mh_butQuit->transform(), laterX - laterW - (portrait ? 0.1f : 0.2f) * P, y);
    const float w = DrawnTextWidth(mh_butQuit->_text());
    if (auto* c = mh_butQuit->_boxCollider()) SetCollider(c, {w, h}, {-w / 2, 0});
  }
}

// ---------------------------------------------------------------- rate

namespace {
struct RateTitle {
  int id;
  const char* title;
  float portrait, landscape;
};
const RateTitle kRateTitles[] = {
    {0, "Beoordeel nou!", 0.08f, 0.22f},        {1, "قيم الآن", 0.08f, 0.22f},
    {7, "Hodnotit teď!", 0.08f, 0.22f},         {14, "Évaluer maintenant!", 0.08f, 0.22f},
    {15, "Jetzt bewerten!", 0.08f, 0.22f},      {16, "Βαθμολογήστε Τώρα!", 0.075f, 0.2f},
    {20, "Nilai sekarang!", 0.08f, 0.22f},      {21, "Vota adesso!", 0.08f, 0.22f},
    {22, "今すぐ評価してください!", 0.07f, 0.18f}, {23, "지금 평가!", 0.08f, 0.22f},
    {26, "Vurder nå!", 0.08f, 0.22f},           {27, "Oceń teraz!", 0.08f, 0.22f},
    {28, "Avalie agora!", 0.08f, 0.22f},        {30, "Оценить сейчас!", 0.08f, 0.22f},
    {34, "Califica ahora!", 0.08f, 0.22f},      {36, "อัตราในขณะนี้!", 0.08f, 0.22f},
    {37, "Şimdi oyla!", 0.08f, 0.22f},          {38, "Оцінити зараз!", 0.08f, 0.22f},
    {40, "现在就评价吧!", 0.08f, 0.22f},         {41, "現在就評價吧", 0.08f, 0.22f},
};
const RateTitle kRateDefault{-1, "Rate now!", 0.08f, 0.22f};
// A language without an entry gets the English default. Entries live for the whole run, so the
// returned reference and its title pointer stay valid.
const RateTitle& RateTitleOf(int id) {
  for (const RateTitle& t : kRateTitles)
    if (t.id == id) return t;
  return kRateDefault;
}
}  // namespace

const char* ViewRateApp::TitleOf(int id) { return RateTitleOf(id).title; }
float ViewRateApp::TitleSizeOf(int id, bool portrait) {
  const RateTitle& t = RateTitleOf(id);
  return portrait ? t.portrait : t.landscape;
}

ViewRateApp::~ViewRateApp() {
  if (mi_this == this) mi_this = nullptr;
}

void ViewRateApp::Init() {
  if (!mi_this) mi_this = this;
  AView::Hide();
}

void ViewRateApp::Show(DL_OnButtonResponce cb) {
  if (mDL_onButtonResponce_RateApp) {
    if (cb) cb(EButtonResponse::_LAITER);
    return;
  }
  mDL_onButtonResponce_RateApp = std::move(cb);
  ILocales* l = Locales::_this();
  // Without locales the id falls back to 10, which has no entry in the table and so gives "Rate
  // now!". The id is read before SetTitle, which uses it for both text and size.
  m_systemLanguage = l ? l->GetLanguage() : 10;
  SetTitle();
  LayerOn();
  AView::Show();
}

void ViewRateApp::SetTitle() {
  SetText(mh_textTitle, TitleOf(m_systemLanguage));
  // Table sizes become whole font sizes by a factor of 500, cut rather than rounded: 0.075 gives
  // 37.
  SetFont(mh_textTitle, static_cast<int>(TitleSizeOf(m_systemLanguage, m_isPortrait) * 500));
}

void ViewRateApp::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  switch (_aButton->_eButton()) {
    case EButton::_CANCEL: Hide(EButtonResponse::_LAITER); break;
    case EButton::_NO: Hide(EButtonResponse::_NO); break;
    case EButton::_YES:
      // The opener is answered and the result sent before the store page is asked for.
      Hide(EButtonResponse::_YES);
      if (IZelkCenterExtra* extra = ZelkFacades::CenterExtra()) extra->RateAppGotoMarket();
      break;
    default: break;
  }
}

void ViewRateApp::Hide(EButtonResponse _response) {
  if (!mDL_onButtonResponce_RateApp) return;
  DL_OnButtonResponce cb = std::move(mDL_onButtonResponce_RateApp);
  mDL_onButtonResponce_RateApp = nullptr;
  AView::Hide();
  LayerOff();
  cb(_response);
  // Sent after the opener's callback and from the argument alone, so nothing the callback changes
  // in this dialog can alter the reported answer.
  if (INetRequest* net = NetRequest::mi_this()) net->SendRateAppResult(nullptr, _response);
}

void ViewRateApp::Layout(bool portrait) {
  // Stored first because SetTitle, at the end, picks the font size by it.
  m_isPortrait = portrait;
  IViewResources* res = ViewResources::_this();
  const eng::Vec2 panel = portrait ? eng::Vec2{0.9f, 0.8f} : eng::Vec2{2.33f, 1.44f};
  if (res) SetPicture(mh_spRenBG, res->_rect_180_angle_0_pivol_center(), panel);
  if (mh_spRenBG)
    if (auto* c = mh_spRenBG->gameObject()->GetComponent<eng::BoxCollider2D>()) SetCollider(c, panel);
  if (mh_textTitle) SetLocalY(mh_textTitle->transform(), portrait ? 0.1f : 0.21f);
  SetLocalY(mh_transObjStars, 0);
  for (size_t i = 0; i < mhl_spRenStars.size(); ++i) {
    eng::SpriteRenderer* star = mhl_spRenStars[i];
    if (!star) continue;
    auto texture = eng::Texture::Load(std::string(kStarsFolder) + std::to_string(i + 1) + "_on.svg");
    eng::SpriteRef s = CutSprite(texture, 90, 86, {0.5f, 0.5f}, portrait ? 600.f : 260.f);
    SetPicture(star, s);
    if (auto* c = star->gameObject()->GetComponent<eng::BoxCollider2D>(); c && s) SetCollider(c, s->size());
    // Five stars come out centred on x 0: upright from -0.32 to 0.32 in steps of 0.16, lying from
    // -0.8 to 0.8 in steps of 0.4. A different number of stars would need new offsets.
    SetLocalX(star->transform(), portrait ? 0.16f * static_cast<float>(i) - 0.32f : 0.4f * static_cast<float>(i) - 0.8f);
  }
  if (mh_butCancel && res) {
    eng::SpriteRef close = res->_closed_full();
    SetPicture(mh_butCancel->_spRen(), close);
    if (close) mh_butCancel->SetBgColliderSize(close->size());
    SetLocalXY(mh_butCancel->transform(), panel.x / 2 - 0.07f, panel.y / 2 - 0.07f);
  }
  SetTitle();
}

}  // namespace sdk::ui
