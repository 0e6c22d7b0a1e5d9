/*
 * Runs the settings screen: a parental gate in front, then three tabs of which one is active.
 * ViewSettings::Show marks the view busy and asks the gate; OnGate either opens the main tab
 * behind the curtain or undoes the opening and reports back. Clicks arrive at
 * ViewSettings::OnClick, which handles closing and tab changes itself and passes the rest to the
 * active tab. Language and legal pages opened from a tab hide this view through SetPause and bring
 * it back when they finish. Labels are measured after each language or layout change, so
 * underlines, touch areas and tab positions follow the drawn words.
 */
#include "sdk/ui/view_settings.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/core/zelk_ads.h"
#include "sdk/ui/locales.h"
#include "sdk/ui/view_languages.h"
#include "sdk/ui/view_legal.h"
#include "sdk/ui/view_parent_control.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/view_util.h"
#include "sdk/ui/views_full_screens.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {
namespace {

// The fixed colour serves when no ZelkViews instance exists, so the tabs can be coloured without
// it.
eng::Color ColorActive() {
  return ZelkViews::_this() ? ZelkViews::_this()->GetButtonColorActive() : eng::Color{0.149f, 0.49f, 0.91f, 1};
}
eng::Color ColorDisabled() {
  return ZelkViews::_this() ? ZelkViews::_this()->GetButtonColorDisabled() : eng::Color{0.627f, 0.682f, 0.878f, 1};
}
// Room left free at each end of a list button's word.
constexpr float kListPadding = 0.05f;

}  // namespace

// ---------------------------------------------------------------- ButtonTextLine

float ButtonTextLine::SetPortrait(eng::TextAnchor _eAnchor, int _fontSize, float _colliderSizeY) {
  if (mh_text) {
    mh_text->anchor = _eAnchor;
    SetFont(mh_text, _fontSize);
  }
  // The height has to be stored before Fit, which reads it back from the collider and derives the
  // underline from it. The return value is half the drawn width.
  if (mh_boxCollider) mh_boxCollider->setSize({mh_boxCollider->size().x, _colliderSizeY});
  Fit();
  return DrawnTextWidth(mh_text) / 2;
}

float ButtonTextLine::SetLandscape(eng::TextAnchor _eAnchor, int _fontSize, float _colliderSizeY) {
  return SetPortrait(_eAnchor, _fontSize, _colliderSizeY);
}

void ButtonTextLine::SetLanguage(const std::string& _textLocale) {
  AButton::SetLanguage(_textLocale);
  // A new word has a new width, so the touch area and underline are measured again.
  Fit();
}

void ButtonTextLine::Fit() {
  const float w = DrawnTextWidth(mh_text);  // the underline and touch area match the word as drawn
  float shift = 0;
  if (mh_text && mh_text->anchor == eng::TextAnchor::MiddleLeft) shift = w / 2;
  if (mh_text && mh_text->anchor == eng::TextAnchor::MiddleRight) shift = -w / 2;
  const float h = mh_boxCollider ? mh_boxCollider->size().y : 0.05f;
  SetCollider(mh_boxCollider, {w, h}, {shift, 0});
  if (mh_spRenLine) {
    IViewResources* res = ViewResources::_this();
    SetPicture(mh_spRenLine, res ? res->_rect_180_angle_0_pivol_center() : mh_spRenLine->sprite, {w, h / 10});
    SetLocalXY(mh_spRenLine->transform(), shift, -h / 2);
  }
}

// ---------------------------------------------------------------- ButtonSettingSwitch

eng::Color ButtonSettingSwitch::GetColor(bool _status) {
  return _status ? eng::Color{0.259f, 0.796f, 0.435f, 1} : eng::Color{0.773f, 0.8f, 0.831f, 1};
}

void ButtonSettingSwitch::Init(bool _status, eng::SpriteRef _icon) {
  // A null icon keeps the picture already set.
  if (_icon && mh_spRenIcon) SetPicture(mh_spRenIcon, std::move(_icon));
  SetStatus(_status);
}

// Puts knob, colours and state in agreement at once, without animation or storing. It also
// prepares the next click: m_posXFinish is the signed travel to the other side, not a position. If
// kKnobX were 0.1, switching on would put the knob at 0.1 and set the travel to -0.2.
void ButtonSettingSwitch::SetStatus(bool _status) {
  m_status = _status;
  const float x = _status ? kKnobX : -kKnobX;
  SetLocalX(mh_transSwitchPoint, x);
  m_posXFinish = -2 * x;
  const eng::Color c = GetColor(_status);
  if (mh_spRen) mh_spRen->color = c;
  if (mh_spRenIcon) mh_spRenIcon->color = c;
}

void ButtonSettingSwitch::SetOrientation() {
  IViewResources_Settings* res = ViewResources::_thisSettings();
  if (res) {
    // Any button other than _MUSIC gets the sound icon.
    SetPicture(mh_spRenIcon, me_button == EButton::_MUSIC ? res->_music() : res->_sound());
    SetPicture(mh_spRen, res->_switchBg());
    SetPicture(mh_spRenSwitchPoint, res->_switchPoint());
  }
  SetFont(mh_text, 64);
  SetStatus(m_status);
}

// Slides the knob and blends the colours over 1 / kSpeed seconds of game time, then flips the
// state. m_status keeps its old value until the slide is over, so a routine stopped halfway has
// stored nothing.
eng::Routine ButtonSettingSwitch::IEClick() {
  const float startX = mh_transSwitchPoint ? mh_transSwitchPoint->localPosition().x : 0;
  const eng::Color from = GetColor(m_status), to = GetColor(!m_status);
  float t = 0;
  for (;;) {
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime() * kSpeed;
    // Leaving before the last step is drawn keeps the knob from overshooting; the exact end
    // position is set after the loop.
    if (t >= 1) break;
    SetLocalX(mh_transSwitchPoint, startX + t * m_posXFinish);
    const eng::Color c = eng::Color::Lerp(from, to, std::clamp(t, 0.0f, 1.0f));
    if (mh_spRen) mh_spRen->color = c;
    if (mh_spRenIcon) mh_spRenIcon->color = c;
  }
  // Half the travel is the target itself, since the slide runs from x to -x: a travel of -0.2 ends
  // at -0.1.
  SetLocalX(mh_transSwitchPoint, m_posXFinish / 2);
  // The flip must come before OnClick, which stores m_status as the new setting.
  SetStatus(!m_status);
  OnClick();
}

void ButtonSettingSwitch::OnClick() {
  mDL_onClick = nullptr;  // the view is not told
  m_clickRoutine = {};
  // The first argument selects the setting, true for music and false for sound, as in
  // ReadSwitchSetting.
  if (me_button == EButton::_SOUND) StoreSwitchSetting(false, m_status);
  if (me_button == EButton::_MUSIC) StoreSwitchSetting(true, m_status);
}

// ---------------------------------------------------------------- ASubViewSetting

IASubViewSetting* ASubViewSetting::Activated() {
  Show();
  return this;
}

// The tab's link in the top bar takes the active colour together with the page becoming visible;
// Hide reverses both, so the bar shows which tab is open.
void ASubViewSetting::Show() {
  if (mh_butLink && mh_butLink->_text()) mh_butLink->_text()->color = ColorActive();
  if (gameObject()) SetActive(gameObject(), true);
}

void ASubViewSetting::Hide() {
  if (mh_butLink && mh_butLink->_text()) mh_butLink->_text()->color = ColorDisabled();
  if (gameObject()) SetActive(gameObject(), false);
}

bool ASubViewSetting::_isShown() const { return gameObject() && gameObject()->activeSelf(); }

std::string ASubViewSetting::GetText(const std::string& name) const {
  ILocales* l = Locales::_this();
  // Without a Locales instance the full key, category included, is shown in place of the word.
  return l ? l->GetLocale(m_keyCategory + name) : m_keyCategory + name;
}

void ASubViewSetting::LayoutList(eng::Transform* group, const std::vector<AButton*>& buttons, bool portrait,
                                 int fontSize) {
  if (group) {
    SetLocalY(group, portrait ? -0.2f : 0);
    SetLocalScale(group, portrait ? 0.7f : 1);
  }
  IViewResources* res = ViewResources::_this();
  const eng::Vec2 size{0.89f, 0.2f};
  for (AButton* b : buttons) {
    if (!b) continue;
    SetPicture(b->_spRen(), res ? res->_rect_180_angle_34_pivol_center() : nullptr, size);
    b->SetBgColliderSize(size);
  }
  // The unshrunk size is kept so that a later language change can refit the words without a new
  // layout.
  m_listFontSize = fontSize;
  FitList(buttons);
}

// Fits each word inside its button's background. Without a positive size from LayoutList there is
// nothing to start from, and the call does nothing.
void ASubViewSetting::FitList(const std::vector<AButton*>& buttons) const {
  if (m_listFontSize <= 0) return;
  for (AButton* b : buttons) {
    if (!b || !b->_text()) continue;
    // Every fit starts again from the full size; otherwise a short word following a long one would
    // keep the long word's reduced size.
    SetFont(b->_text(), m_listFontSize);
    const eng::SpriteRenderer* bg = b->_spRen();
    if (!bg || !bg->transform()) continue;
    // The background width is local, so it is multiplied by the world scale. A 0.89 wide button
    // leaves 0.79 after padding, and at a total scale of 0.7 that is 0.553.
    ShrinkToWidth(b->_text(), (bg->size.x - 2 * kListPadding) * std::fabs(bg->transform()->lossyScale().x));
  }
}

// ---------------------------------------------------------------- the Settings tab

bool SubViewSettingMain::CanChooseLanguage() {
  ILocales* l = Locales::_this();
  // A choice needs at least two languages; with one, or without Locales, the language button is
  // inactive.
  return l && l->_languagesAvailable().size() >= 2;
}

IASubViewSetting* SubViewSettingMain::Activated() {
  // The switches are read from storage on each activation, so they show the stored values even if
  // these changed while another tab was open.
  if (mc_butMusic) mc_butMusic->SetStatus(ReadSwitchSetting(true));
  if (mc_butSound) mc_butSound->SetStatus(ReadSwitchSetting(false));
  // Button 0 is the language button, the first name in SetLanguage; its background colour tells
  // whether a tap will do anything.
  if (!mmh_buttons.empty() && mmh_buttons[0] && mmh_buttons[0]->_spRen())
    mmh_buttons[0]->_spRen()->color = CanChooseLanguage() ? ColorActive() : ColorDisabled();
  Show();
  return this;
}

void SubViewSettingMain::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  IZelkCenterExtra* extra = ZelkFacades::CenterExtra();
  switch (_aButton->_eButton()) {
    case EButton::_LANGUAGE:
      // The colour alone does not block a tap, so the condition is tested again here.
      if (!CanChooseLanguage()) return;
      // The callbacks look up the settings view when they run instead of capturing a pointer, so
      // they do nothing if it is gone by then.
      if (IViewLanguages* lang = ViewLanguages::_this())
        lang->Show([] { if (IViewSettings* s = ViewSettings::_this()) s->SetPause(true); },
                   [] { if (IViewSettings* s = ViewSettings::_this()) s->SetPause(false); });
      break;
    case EButton::_MORE_GAMES:
      if (extra) extra->MoreGames();
      break;
    case EButton::_SITE:
      if (extra) extra->OpenSite();
      break;
    case EButton::_RATE:
      if (extra) extra->RateAppGotoMarket();
      break;
    default: break;
  }
}

void SubViewSettingMain::SetLanguage() {
  if (mc_butMusic) mc_butMusic->SetLanguage(GetText("music") + ":");
  if (mc_butSound) mc_butSound->SetLanguage(GetText("sound") + ":");
  if (mh_butLanguageFlag) {
    ILocales* l = Locales::_this();
    eng::SpriteRef flag = l ? l->GetLanguageFlag(l->GetLanguage()) : nullptr;
    if (flag) {
      // The flag as tall as the button's inner height.
      const float h = 0.12f;
      // The width follows the texture's proportions: 300 by 200 pixels at height 0.12 gives 0.18.
      // Without a usable texture height a 4:3 flag is assumed, 0.16 wide.
      const float w = flag->texture && flag->texture->height() > 0
                          ? h * static_cast<float>(flag->texture->width()) / static_cast<float>(flag->texture->height())
                          : h * 4 / 3;
      SetPicture(mh_butLanguageFlag, flag, {w, h});
    }
  }
  // The order must match mmh_buttons, since names are assigned by index; Layout relies on the same
  // order for the rows.
  static const char* const kNames[] = {"language", "moreGames", "site", "rateNow"};
  for (size_t i = 0; i < mmh_buttons.size() && i < 4; ++i)
    if (mmh_buttons[i]) mmh_buttons[i]->SetLanguage(GetText(kNames[i]));
  FitList(mmh_buttons);
}

void SubViewSettingMain::Layout(bool portrait) {
  std::vector<AButton*> list(mmh_buttons.begin(), mmh_buttons.end());
  LayoutList(mh_transButtons, list, portrait, portrait ? 55 : 65);
  for (ButtonSettingSwitch* s : {mc_butMusic, mc_butSound})
    if (s) s->SetOrientation();
  // Switches first, then the four buttons: one column upright, two columns lying.
  eng::Transform* rows[6] = {mc_butMusic ? mc_butMusic->transform() : nullptr,
                             mc_butSound ? mc_butSound->transform() : nullptr};
  // A missing button leaves null in its slot, so the others keep their places instead of moving
  // up.
  for (size_t i = 0; i < 4; ++i) rows[i + 2] = i < mmh_buttons.size() && mmh_buttons[i] ? mmh_buttons[i]->transform() : nullptr;
  if (portrait) {
    const float y[6] = {0.95f, 0.7f, 0.4f, 0.12f, -0.16f, -0.44f};
    for (int i = 0; i < 6; ++i) SetLocalXY(rows[i], 0, y[i]);
  } else {
    // The left column holds the two switches and the language button, the right one the remaining
    // three.
    const eng::Vec2 at[6] = {{-0.75f, 0.3f}, {-0.75f, 0.02f}, {-0.75f, -0.3f}, {0.75f, 0.3f}, {0.75f, 0.02f}, {0.75f, -0.26f}};
    for (int i = 0; i < 6; ++i) SetLocalXY(rows[i], at[i].x, at[i].y);
  }
}

// ---------------------------------------------------------------- the Legal tab

void SubViewSettingLegal::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  const EButton e = _aButton->_eButton();
  // The button's own value goes on to Show as the document to display, so only these two may pass.
  if (e != EButton::_PRIVACY_POLICY && e != EButton::_TERMS_OF_USE) return;
  if (IViewLegal* legal = ViewLegal::_this())
    legal->Show(e, [] { if (IViewSettings* s = ViewSettings::_this()) s->SetPause(true); },
                [] { if (IViewSettings* s = ViewSettings::_this()) s->SetPause(false); });
}

void SubViewSettingLegal::SetLanguage() {
  static const char* const kNames[] = {"privacyPolicy", "termsOfUse"};
  for (size_t i = 0; i < mmh_buttons.size() && i < 2; ++i)
    if (mmh_buttons[i]) mmh_buttons[i]->SetLanguage(GetText(kNames[i]));
  FitList(mmh_buttons);
}

// ---------------------------------------------------------------- the Support tab

std::string SubViewSettingSupport::ReviewAddress() {
  IZelkCenterExtra* extra = ZelkFacades::CenterExtra();
  const std::string site = extra ? extra->_urlYourSite() : "";
  // An empty result means there is no site to go to, and OnClick then opens nothing.
  if (site.empty()) return "";
  std::string id;
  IZelkAds* ads = ZelkFacades::Ads();
  // On the Apple store the id is the device's app id, elsewhere the package name from the ads
  // facade. Without that facade the app id is used for any store.
  if (ads && ads->_eStoreType() == EStoreType::_APPLE)
    id = eng::Device::Instance().appId();
  else
    id = ads ? ads->GetPackageName() : eng::Device::Instance().appId();
  // Encoding keeps characters such as & in the id from being read as part of the query.
  return site + "/review?id=" + eng::http::PercentEncode(id);
}

void SubViewSettingSupport::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  const EButton e = _aButton->_eButton();
  // Both support buttons are matched by the same two values as on the Legal tab, and both lead to
  // the same address.
  if (e != EButton::_PRIVACY_POLICY && e != EButton::_TERMS_OF_USE) return;
  const std::string address = ReviewAddress();
  if (!address.empty()) OpenSecureAddress(address);
}

void SubViewSettingSupport::SetLanguage() {
  static const char* const kNames[] = {"supportSendIdea", "supportSendError"};
  for (size_t i = 0; i < mmh_buttons.size() && i < 2; ++i)
    if (mmh_buttons[i]) mmh_buttons[i]->SetLanguage(GetText(kNames[i]));
  FitList(mmh_buttons);
}

// ---------------------------------------------------------------- ViewSettings

ViewSettings::~ViewSettings() {
  if (mi_this == this) mi_this = nullptr;
}

// Visits the tabs that exist, skipping null ones, so callers need no checks of their own.
template <class F> void ViewSettings::ForTabs(F f) {
  ASubViewSetting* tabs[] = {mc_subViewSettingMain, mc_subViewSettingLegal, mc_subViewSettingSuport};
  for (ASubViewSetting* t : tabs)
    if (t) f(*t);
}

void ViewSettings::Init() {
  if (!mi_this) mi_this = this;
  ForTabs([](ASubViewSetting& t) {
    t.Init();
    t.Hide();
  });
  // The base version is named on purpose: this class's own Hide goes through the curtain and
  // reports a closing to the opener.
  AView::Hide();
}

void ViewSettings::Show(DL_OnBeforeShowing _onBeforeShowing, DL_OnDone _onFinish) {
  if (busy_) {
    // Open already: the second opener is told at once that nothing opened.
    eng::log::Info("settings: already open");
    if (_onFinish) _onFinish();
    return;
  }
  // Stays set while the gate is up, while the view is open and while it is paused. It is cleared
  // when OnGate gives up or when Hide has finished, and until then another Show is turned away.
  busy_ = true;
  mDl_onBeforeShowing = std::move(_onBeforeShowing);
  mDL_onFinish = std::move(_onFinish);
  // The true sent here is matched by a false from OnGate or Hide, just as Activated on the layer
  // below is matched by Deactivated.
  if (mDl_onBeforeShowing) mDl_onBeforeShowing(true);
  if (IViewsFullScreens* layer = ViewsFullScreens::_this()) layer->Activated(false);
  if (IViewParentControl* gate = ViewParentControl::_this()) {
    gate->Show([this](EButtonResponse r) { OnGate(r); });
  } else {
    OnGate(EButtonResponse::_ESC);  // no gate, no settings
  }
}

// The curtain is tried only after _YES. If it refuses, the opening is rolled back exactly as after
// a wrong answer: the opener gets before(false) and then its finish callback.
void ViewSettings::OnGate(EButtonResponse r) {
  if (r == EButtonResponse::_YES &&
      ShowBehindCurtain([this] { Activate(mc_subViewSettingMain); })) {
    return;
  }
  // State and callbacks are cleared before anything is called, so an opener may call Show again
  // from its callback without its new callbacks being lost.
  busy_ = false;
  DL_OnBeforeShowing before = std::move(mDl_onBeforeShowing);
  DL_OnDone finish = std::move(mDL_onFinish);
  mDl_onBeforeShowing = nullptr;
  mDL_onFinish = nullptr;
  if (before) before(false);
  if (IViewsFullScreens* layer = ViewsFullScreens::_this()) layer->Deactivated();
  if (finish) finish();
}

// Closes in two steps: the first callback sends before(false), the second frees the view, releases
// the layer and calls finish.
void ViewSettings::Hide() {
  HideBehindCurtain(
      [this] {
        if (DL_OnBeforeShowing before = std::move(mDl_onBeforeShowing)) {
          mDl_onBeforeShowing = nullptr;
          before(false);
        }
      },
      [this] {
        // Cleared ahead of finish, so that finish may open the settings again.
        busy_ = false;
        if (IViewsFullScreens* layer = ViewsFullScreens::_this()) layer->Deactivated();
        DL_OnDone finish = std::move(mDL_onFinish);
        mDL_onFinish = nullptr;
        if (finish) finish();
      });
}

// Hides or shows the view directly, with no curtain and no report to the opener; the callbacks and
// the active tab are kept. When the settings are not open the call is ignored, so a late
// SetPause(false) cannot bring up a closed view.
void ViewSettings::SetPause(bool _isPause) {
  if (!busy_) return;
  if (_isPause)
    AView::Hide();
  else
    AView::Show();
}

void ViewSettings::Activate(IASubViewSetting* tab) {
  if (!tab) return;
  // Choosing the tab that is already active skips this step but still runs Activated below, which
  // refreshes the main tab's switches.
  if (mi_subViewSettingActive && mi_subViewSettingActive != tab) mi_subViewSettingActive->Deactivated();
  // The other tabs stay hidden whatever happened before.
  ForTabs([tab](ASubViewSetting& t) {
    if (&t != tab) t.Hide();
  });
  mi_subViewSettingActive = tab->Activated();
}

void ViewSettings::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  switch (_aButton->_eButton()) {
    case EButton::_QUIT: Hide(); break;
    case EButton::_VIEW_SETTING_MAIN: Activate(mc_subViewSettingMain); break;
    case EButton::_VIEW_SETTING_LEGAL: Activate(mc_subViewSettingLegal); break;
    case EButton::_VIEW_SETTING_SUPORT: Activate(mc_subViewSettingSuport); break;
    // Consumed here, so it does not reach the active tab through the default case.
    case EButton::_VIEW_SETTING_PROFILE: break;
    default:
      if (mi_subViewSettingActive) mi_subViewSettingActive->OnClick(_aButton);
      break;
  }
}

void ViewSettings::SetLanguage() {
  static const char* const kTabs[] = {"HSettings", "HLegal", "HSupport"};
  for (size_t i = 0; i < ml_buttonSubViewType.size() && i < 3; ++i)
    if (ml_buttonSubViewType[i]) ml_buttonSubViewType[i]->SetLanguage(GetText(kTabs[i]));
  ForTabs([](ASubViewSetting& t) { t.SetLanguage(); });
  // Must follow the new words, because each tab's position depends on the widths of those before
  // it.
  AutoCorectorForButtons();
}

// Lines up the tab names from left to right; x is a left edge, which relies on the MiddleLeft
// anchor set in Layout. Upright, with words 0.3 and 0.25 wide, the first starts at 0.03, the
// second at 0.3 + 0.03 + 0.028 = 0.358 and the third at 0.55 + 0.03 + 0.056 = 0.636. A null entry
// adds no width, but its index still adds one gap.
void ViewSettings::AutoCorectorForButtons() {
  const float a = portrait_ ? 0.028f : 0.055f, b = portrait_ ? 0.03f : 0.08f;
  float sum = 0;
  for (size_t i = 0; i < ml_buttonSubViewType.size(); ++i) {
    ButtonTextLine* t = ml_buttonSubViewType[i];
    if (!t) continue;
    SetLocalX(t->transform(), sum + b + a * static_cast<float>(i));
    sum += DrawnTextWidth(t->_text());
  }
}

void ViewSettings::Layout(bool portrait) {
  // Stored first, because AutoCorectorForButtons takes its spacing from it, also on later language
  // changes.
  portrait_ = portrait;
  IViewResources* res = ViewResources::_this();
  ZelkViews* views = ZelkViews::_instance();
  const eng::Vec2 full = views ? views->_screenFullSize() : eng::Vec2{2, 2};
  // The left edge is negative, so -2 * xL is the full width: -1 gives 2.
  const float xL = views ? views->_xLeft() : -1;
  if (res) {
    SetPicture(mc_spRenFon, res->_rect_180_angle_0_pivol_center(), full);
    SetPicture(mc_spRenTopFon, res->_rect_180_angle_0_pivol_topCenter(), {-2 * xL, portrait ? 0.3f : 0.36f});
    SetPicture(mc_spRenLineCenter, res->_rect_180_angle_0_pivol_topLeft(), {-2 * xL, portrait ? 0.01f : 0.013f});
  }
  SetLocalX(mh_transLeft, xL);
  SetLocalX(mh_transRight, -xL);
  // The line sits at the lower edge of the top band, so these offsets must equal the band heights
  // 0.3 and 0.36 above.
  SetLocalXY(mh_transLineCenter, xL, portrait ? -0.3f : -0.36f);
  if (mc_butPlay) {
    const eng::Vec2 size = portrait ? eng::Vec2{0.6f, 0.18f} : eng::Vec2{0.4f, 0.21f};
    SetPicture(mc_butPlay->_spRen(), res ? res->_rect_180_angle_34_pivol_center() : nullptr, size);
    mc_butPlay->SetBgColliderSize(size);
    SetFont(mc_butPlay->_text(), 64);
    if (portrait)
      SetLocalXY(mc_butPlay->transform(), xL, -1.76f);
    else
      SetLocalXY(mc_butPlay->transform(), -0.3f, -0.21f);
  }
  for (ButtonTextLine* t : ml_buttonSubViewType) {
    if (!t) continue;
    // The x of 0 is provisional; the last call of this method spreads the names once their fonts
    // are set.
    SetLocalXY(t->transform(), 0, portrait ? -0.23f : -0.27f);
    if (portrait)
      t->SetPortrait(eng::TextAnchor::MiddleLeft, 44, 0.044f);
    else
      t->SetLandscape(eng::TextAnchor::MiddleLeft, 64, 0.064f);
  }
  ForTabs([portrait](ASubViewSetting& t) {
    if (portrait)
      t.SetPortrait();
    else
      t.SetLandscape();
  });
  AutoCorectorForButtons();
}

}  // namespace sdk::ui
