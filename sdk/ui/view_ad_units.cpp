/*
 * Drives the cross-promotion ad views: a banner, the strip behind it, a full-screen interstitial
 * and a rewarded one. A Show call stores the loader, the client and the click path, then queues a
 * lambda that sets the pictures and opens the view, unless a newer Show has come in between.
 * Button presses lead to a redirect or to closing, and the client hears of both through its
 * callbacks. Layout works in view units, with y running from -1 at the bottom of the screen to 1
 * at the top, so a height given as a fraction of the screen is doubled. The banner sizes and
 * places the strip along with itself.
 */
#include "sdk/ui/view_ad_units.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/umtd.h"
#include "sdk/core/zelk_ads.h"
#include "sdk/core/zsdk.h"
#include "sdk/ui/view_hooks.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/view_util.h"
#include "sdk/ui/views_full_screens.h"

namespace sdk::ui {
namespace {

// A hook, when set, wins over the SDK facade; with neither the result is 0. Only finite values
// strictly between 0 and 1 pass, so a height of 1 or more also counts as no banner, and
// ViewBanner::Place then lays out nothing.
float BannerHeightFraction() {
  IZSDK* z = ZSDK::mi_this();
  auto& hook = ViewHooks::Get().bannerHeight;
  float f = hook ? hook() : z ? z->BannerGetHeight() : 0;
  return std::isfinite(f) && f > 0 && f < 1 ? f : 0;
}
float BannerExtraFraction() {
  IZSDK* z = ZSDK::mi_this();
  auto& hook = ViewHooks::Get().bannerHeightExtra;
  float f = hook ? hook() : z ? z->BannerGetHeightExtra() : 0;
  return std::isfinite(f) && f > 0 && f < 1 ? f : 0;
}
EGravity ConfiguredGravity() {
  IZelkAdsGet* a = ZelkAds::mi_thisGet();
  return a ? a->_eBannerGravity() : EGravity::BOTTOM;
}
// Pixels of a creative picture per view unit: the declared pixel size over the units it
// must fill, else the picture's own height over them.
float CreativeUnit(float declared, const std::shared_ptr<eng::Texture>& t, float units) {
  // A declared size of 1 or less, including the 0 that Sane leaves for bad input, means "not
  // declared" and falls through to the picture itself.
  if (declared > 1 && std::isfinite(declared)) return PixelsPerUnit(declared, units);
  // A missing texture is counted as 100 pixels tall, so the scale stays defined.
  return PixelsPerUnit(t ? static_cast<float>(t->height()) : 100, units);
}
// Any alpha below 1 also sets the first argument of Activated. The interstitial passes 1 and the
// reward view 0.55; switching off ignores alpha.
void Layer(bool on, float alpha = 1) {
  IViewsFullScreens* layer = ViewsFullScreens::_this();
  if (!layer) return;
  if (on)
    layer->Activated(alpha < 1, alpha);
  else
    layer->Deactivated();
}
float Sane(float v) { return std::isfinite(v) && v >= 0 ? v : 0; }

}  // namespace

// ---------------------------------------------------------------- ViewAdUnits

void ViewAdUnits::SetUrlDomins(const std::string& _domenUrlClick) {
  // An empty address keeps the one set before, as does a refused one below.
  if (_domenUrlClick.empty()) return;
  const std::string why = SdkConfig::CheckBaseAddress(_domenUrlClick);
  if (!why.empty()) {
    eng::log::Warn("cross-promotion click base address refused: " + why);
    return;
  }
  m_domenUrlClick = _domenUrlClick;
}

// Each size is icon height, screen height, screen width. The image-only form has no icon, hence
// its leading 0.
void ViewAdUnits::Set(float ioH, float ioW, float iconH, float screenH, float screenW) {
  m_bannerSizeIO = {0, Sane(ioH), Sane(ioW)};
  m_bannerSize = {Sane(iconH), Sane(screenH), Sane(screenW)};
}

void ViewAdUnits::Set(float iconH, float screenH, float screenW) { m_interSize = {Sane(iconH), Sane(screenH), Sane(screenW)}; }

void ViewAdUnits::ResetStaticsForTests() {
  m_domenUrlClick.clear();
  m_bannerSizeIO = m_bannerSize = m_interSize = AdUnitSize{};
}

// Keeps plain pointers and takes no ownership. The serial grows with every call, which lets a
// lambda queued by an earlier Show notice that it is outdated.
void ViewAdUnits::Show(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& path) {
  mi_onLoaderAdUnit = loader;
  mi_onClientAdUnit = unit;
  m_urlClick = path;
  ++showSerial_;
}

// Only the loader on show at the moment counts; null or an older loader is ignored, so a late call
// cannot tear down a newer show.
void ViewAdUnits::Forget(IOnLoaderAdUnit* loader) {
  if (loader && loader == mi_onLoaderAdUnit) Destroy();
}

void ViewAdUnits::OnClick(AButton* _aButton) {
  if (!_aButton) return;
  if (_aButton->_eButton() == EButton::_REDIRECT) Redirect();
  if (_aButton->_eButton() == EButton::_CLOSED) OnClosing();
}

// Without a click path nothing happens and the client is not told. With one, the client hears of
// the click before the base address is looked at. Base and path are joined as they stand, with no
// separator added.
void ViewAdUnits::Redirect() {
  if (m_urlClick.empty()) return;
  if (mi_onClientAdUnit) mi_onClientAdUnit->OnClicked();
  if (m_domenUrlClick.empty()) {
    eng::log::Warn("cross-promotion click: no click address is set; nothing opened");
    return;
  }
  OpenSecureAddress(m_domenUrlClick + m_urlClick);
}

// The client is taken out of the member before anything else, so a callback that leads back here
// finds null and is not answered twice. The callbacks run last, when the view and the layer are
// already down; if OnClosed starts a new show, the local copy still points to the old client for
// OnDestroy.
void ViewAdUnits::OnClosing() {
  IOnClientAdUnit* unit = mi_onClientAdUnit;
  mi_onClientAdUnit = nullptr;
  AView::Hide();
  Layer(false);
  if (unit) {
    unit->OnClosed();
    unit->OnDestroy();
  }
}

void ViewAdUnits::StartCountdown(AButton* close, eng::GameObject* icon, int seconds) {
  // The name must match the one given to StartRoutine below; stopping first keeps two counts from
  // running on the same button.
  StopRoutine("IECountdown");
  if (seconds <= 0) {
    EndCountdown(close, icon);
    return;
  }
  countLeft_ = seconds;
  if (close && close->_text()) {
    SetActive(close->_text(), true);
    close->_text()->text = std::to_string(seconds);
  }
  SetActive(icon, false);
  // The pointer rule finds buttons through their colliders, so a disabled collider blocks the
  // press while the label still shows the seconds. _canClose reads the same flag.
  if (close && close->_boxCollider()) close->_boxCollider()->setEnabled(false);
  StartRoutine(IECountdown(close, icon, seconds), "IECountdown");
}

// Reached from three cases: no countdown asked for, the count run down, or the count cut short by
// a long frame. In each the number gives way to the icon and the button can be pressed.
void ViewAdUnits::EndCountdown(AButton* close, eng::GameObject* icon) {
  countLeft_ = 0;
  if (close && close->_text()) SetActive(close->_text(), false);
  SetActive(icon, true);
  if (close && close->_boxCollider()) close->_boxCollider()->setEnabled(true);
}

// Adds up frame times and takes off whole seconds, carrying the rest over. With 5 seconds and
// frames of 0.4, the sum reaches 1.2 on the third frame: 4 are left and 0.2 carries on.
eng::Routine ViewAdUnits::IECountdown(AButton* close, eng::GameObject* icon, int seconds) {
  float counted = 0;
  int left = seconds;
  double real = eng::Time::realtimeSinceStartup();
  while (left > 0) {
    co_await eng::NextFrame{};
    const float dt = eng::Time::deltaTime();
    // A very long frame (the app was away) ends the count. Engine time is capped per
    // frame, so the frame's real length decides.
    const double now = eng::Time::realtimeSinceStartup();
    if (now - real >= 1) break;
    real = now;
    counted += dt;
    while (counted >= 1 && left > 0) {
      counted -= 1;
      --left;
    }
    countLeft_ = left;
    // Zero is not written to the label, since EndCountdown hides it right after the loop.
    if (left > 0 && close && close->_text()) close->_text()->text = std::to_string(left);
  }
  EndCountdown(close, icon);
}

// ---------------------------------------------------------------- the strip

ViewBannerFon::~ViewBannerFon() {
  // Only the published instance withdraws itself; destroying another copy leaves the pointer
  // alone. The other views here follow the same rule.
  if (mi_this == this) mi_this = nullptr;
}

void ViewBannerFon::Init() {
  if (!mi_this) mi_this = this;
  // The strip takes the configured banner background colour until the game sets another.
  if (IZelkAdsGet* a = ZelkAds::mi_thisGet())
    if (mh_spRenFon) mh_spRenFon->color = a->_backgroungColor();
  SetActive(true);
}

// Switches the strip's own node when there is one, else the component's object. The ui:: qualifier
// is needed because this member hides the free helper of the same name.
void ViewBannerFon::SetActive(bool _isShow) { ui::SetActive(mh_trans ? mh_trans->gameObject() : gameObject(), _isShow); }

void ViewBannerFon::SetColor(eng::Color _color) {
  // The strip is looked up when the lambda runs, not captured, so a strip that has gone by then is
  // simply skipped.
  UMTD::Enqueue([_color] {
    if (ViewBannerFon* f = mi_this)
      if (f->mh_spRenFon) f->mh_spRenFon->color = _color;
  });
}

// Turns the fraction of the screen into view units, so 0.1 gives a strip 0.2 tall; a bad fraction
// gives height 0. The strip is as wide as the screen, or 2 units when there are no views.
void ViewBannerFon::SetHeight() {
  IZelkAds* ads = ZelkAds::mi_this();
  float fraction = ads ? ads->BannerGetHeight() : 0;
  if (!std::isfinite(fraction) || fraction < 0 || fraction > 1) fraction = 0;
  m_bannerHeight = 2 * fraction;
  ZelkViews* views = ZelkViews::_instance();
  const float w = views ? views->_screenFullSize().x : 2;
  const float h = m_bannerHeight;
  IViewResources* res = ViewResources::_this();
  if (res) SetPicture(mh_spRenFon, res->_rect_180_angle_0_pivol_bottonCenter(), {w, h});
  SetCollider(mh_collider, {w, h}, {0, h / 2});
  if (mh_collider_2D) {
    SetCollider(mh_collider_2D, {w, h});
    // A provisional place 10 units lower; FollowCamera at the end moves the blocker to the main
    // camera's edge when it can.
    SetLocalXY(mh_collider_2D->transform(), 0, h / 2 - 10);
  }
  if (mh_collider_3D) {
    mh_collider_3D->size = {w, h, 0};
    SetLocalXY(mh_collider_3D->transform(), 0, h / 2 - 10);
  }
  FollowCamera();
}

// The strip's node marks its lower edge: at height 0.2 the top position is y 0.8, and the bottom
// one is -1. The left and right variants make no difference because the strip spans the full
// width. An unlisted value leaves it where it is.
void ViewBannerFon::SetGravity(EGravity g) {
  switch (g) {
    case EGravity::TOP:
    case EGravity::TOP_LEFT:
    case EGravity::TOP_RIGHT:
      SetLocalXY(mh_trans, 0, 1 - m_bannerHeight);
      top_ = true;
      break;
    case EGravity::BOTTOM:
    case EGravity::BOTTOM_LEFT:
    case EGravity::BOTTOM_RIGHT:
      SetLocalXY(mh_trans, 0, -1);
      top_ = false;
      break;
    default: break;
  }
  // Must come after top_ is set, which decides the edge the blockers go to.
  FollowCamera();
}

void ViewBannerFon::FollowCamera() {
  if (!mh_collider_2D && !mh_collider_3D) return;
  eng::Camera* cam = eng::Camera::main();
  ZelkViews* views = ZelkViews::_instance();
  // When the main camera is the views' own there is no other camera to follow, and the blockers
  // stay where SetHeight put them.
  if (!cam || (views && cam == views->_camera()) || !cam->transform()) return;
  const float s = cam->orthographicSize, h = m_bannerHeight * s;
  if (!std::isfinite(s) || !(s > 0)) return;
  const eng::Vec2 half = cam->halfExtents();
  const eng::Vec3 c = cam->transform()->position();
  const eng::Vec2 size{2 * half.x, h};
  const float y = top_ ? c.y + s - h / 2 : c.y - s + h / 2;
  for (eng::Component* blocker : {static_cast<eng::Component*>(mh_collider_2D), static_cast<eng::Component*>(mh_collider_3D)}) {
    if (!blocker || !blocker->transform()) continue;
    eng::Transform* t = blocker->transform();
    // Only x and y follow the camera; the blocker keeps its depth.
    t->setPosition({c.x, y, t->position().z});
  }
  if (mh_collider_2D && mh_collider_2D->size() != size) SetCollider(mh_collider_2D, size);
  if (mh_collider_3D) mh_collider_3D->size = {size.x, size.y, 0};
}

// ---------------------------------------------------------------- the banner

ViewBanner::~ViewBanner() {
  if (mi_this == this) mi_this = nullptr;
}

void ViewBanner::Init() {
  if (!mi_this) mi_this = this;
  AView::Hide();
}

// The height is read at once but the layout is queued. Place reads the member when it runs, so
// after several calls the last height counts.
void ViewBanner::SetOrientation() {
  m_bannerHeight = 2 * BannerHeightFraction();
  UMTD::Enqueue([this] { Place(); });
}

// The banner is 6.4 times as wide as it is tall. At height 0.2 that is 1.28 units, from -0.64 to
// 0.64, which is where the 3.2 * h offsets put the screenshot on the left and the install button
// on the right.
void ViewBanner::Place() {
  const float h = m_bannerHeight;
  if (!(h > 0)) return;  // no banner height: nothing to lay out
  m_iconHeightUnit = PixelsPerUnit(m_bannerSize.m_iconHeight, h);
  m_screenHeightUnit = PixelsPerUnit(m_bannerSize.m_screenHeight, h);
  m_screenIOHeightUnit = PixelsPerUnit(m_bannerSizeIO.m_screenHeight, h);
  IViewResources* res = ViewResources::_this();
  IViewResources_ZelkAds* ads = ViewResources::_thisZelkAds();
  if (ads && mh_spRenButtonInstall) {
    SetPicture(mh_spRenButtonInstall, CutSprite(ads->_bannerInstall(), 256, 256, {1, 0}, PixelsPerUnit(256, h)));
    SetLocalX(mh_spRenButtonInstall->transform(), 3.2f * h);
  }
  if (mh_textTitle) {
    SetFont(mh_textTitle, static_cast<int>(130 * h));
    SetLocalY(mh_textTitle->transform(), 0.6f * h);
  }
  // Dividing by 0.1 makes the pixels per unit ten times as many, so this mark is a tenth of the
  // banner's height.
  if (ads) SetPicture(mh_spRenZelkAds, CutSprite(ads->_zelkAds(), 228, 40, {0.5f, 0}, PixelsPerUnit(40, h) / 0.1f));
  if (res) SetPicture(mh_spRenBackground, res->_rect_180_angle_0_pivol_bottonCenter(), {6.4f * h, h});
  SetCollider(mh_coll2DRedirect, {6.4f * h, h}, {0, h / 2});
  SetSprites();
  if (mh_spRenScreen) SetLocalX(mh_spRenScreen->transform(), -3.2f * h);
  if (mh_spRenIcon) SetLocalX(mh_spRenIcon->transform(), 2.19f * h);
  // The strip needs its new height before SetGravity, which works out the strip's top position
  // from it.
  if (ViewBannerFon* strip = ViewBannerFon::_this()) strip->SetHeight();
  SetGravity(ConfiguredGravity());
}

// An icon with a screenshot is preferred, and the single picture is used only when that pair is
// incomplete. False means there is no loader.
bool ViewBanner::SetSprites() {
  IOnLoaderAdUnit* l = mi_onLoaderAdUnit;
  if (!l) return false;
  // Pictures can arrive before any banner height is known; 0.2 then serves as the height to scale
  // them to.
  const float h = m_bannerHeight > 0 ? m_bannerHeight : 0.2f;
  auto icon = l->GetIcon(), screen = l->GetScreen(), only = l->GetScreenOnly();
  if (icon && screen) {
    ui::SetActive(mh_objTypeStandart, true);
    ui::SetActive(mh_objTypeImageOnly, false);
    SetPicture(mh_spRenIcon, eng::Sprite::Create(icon, {1, 0}, CreativeUnit(m_bannerSize.m_iconHeight, icon, h)));
    SetPicture(mh_spRenScreen, eng::Sprite::Create(screen, {0, 0}, CreativeUnit(m_bannerSize.m_screenHeight, screen, h)));
    SetText(mh_textTitle, l->GetTitle());
  } else if (only) {
    ui::SetActive(mh_objTypeStandart, false);
    ui::SetActive(mh_objTypeImageOnly, true);
    SetPicture(mh_spRenImageOnly, eng::Sprite::Create(only, {0.5f, 0}, CreativeUnit(m_bannerSizeIO.m_screenHeight, only, h)));
  }
  return true;
}

// The serial is copied after the base call has raised it. If two shows are queued with serials 1
// and 2, the first lambda finds 2 and returns, so only the newer creative appears.
void ViewBanner::Show(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& path) {
  ViewAdUnits::Show(loader, unit, path);
  const uint64_t serial = showSerial_;
  UMTD::Enqueue([this, serial] {
    if (serial != showSerial_) return;
    if (SetSprites()) AView::Show();
  });
}

void ViewBanner::Hide() { AView::Hide(); }

// Unlike the base version, this neither hides the view nor calls OnClosed; the client gets
// OnDestroy alone.
void ViewBanner::OnClosing() {
  IOnClientAdUnit* unit = mi_onClientAdUnit;
  mi_onClientAdUnit = nullptr;
  if (unit) unit->OnDestroy();
}

void ViewBanner::Destroy() {
  ViewAdUnits::Destroy();
  AView::Hide();
}

// The node is the middle of the banner's lower edge. With h 0.2 and e 0.1, TOP gives y 0.7. xL is
// the negative left edge: at -1.5 the left corner puts x at -0.86 and the right one at 0.86, so
// the banner's side touches the screen's.
void ViewBanner::SetGravity(EGravity g) {
  gravity_ = g;
  const float h = m_bannerHeight, e = 2 * BannerExtraFraction();
  ZelkViews* views = ZelkViews::_instance();
  const float xL = views ? views->_xLeft() : -1;
  switch (g) {
    case EGravity::TOP: SetLocalXY(mh_trans, 0, 1 - h - e); break;
    case EGravity::BOTTOM: SetLocalXY(mh_trans, 0, e - 1); break;
    case EGravity::TOP_LEFT: SetLocalXY(mh_trans, xL + 3.2f * h, 1 - h - e); break;
    case EGravity::TOP_RIGHT: SetLocalXY(mh_trans, -xL - 3.2f * h, 1 - h - e); break;
    case EGravity::BOTTOM_LEFT: SetLocalXY(mh_trans, xL + 3.2f * h, e - 1); break;
    case EGravity::BOTTOM_RIGHT: SetLocalXY(mh_trans, -xL - 3.2f * h, e - 1); break;
    default: break;
  }
  // The strip gets the gravity without the extra distance, so it stays at the screen edge while
  // the banner moves inwards.
  if (ViewBannerFon* strip = ViewBannerFon::_this()) strip->SetGravity(g);
}

// ---------------------------------------------------------------- the interstitial

ViewInterstitial::~ViewInterstitial() {
  if (mi_this == this) mi_this = nullptr;
}

void ViewInterstitial::Init() {
  if (!mi_this) mi_this = this;
  AView::Hide();
}

// Takes the answer from the collider that the countdown switches off and on; a missing button or
// collider means no.
bool ViewInterstitial::_canClose() const {
  return mh_butQuit && mh_butQuit->_boxCollider() && mh_butQuit->_boxCollider()->enabled();
}

// Checks the loader and both pictures before changing anything; false makes Show close the ad at
// once.
bool ViewInterstitial::SetSprites() {
  IOnLoaderAdUnit* l = mi_onLoaderAdUnit;
  if (!l) return false;
  auto icon = l->GetIcon(), screen = l->GetScreen();
  if (!icon || !screen) return false;
  ZelkViews* views = ZelkViews::_instance();
  const float xL = views ? views->_xLeft() : -1;
  // The picture as wide as the screen upright, 1.48 tall lying; the icon 0.233 / 0.38.
  if (portrait_) {
    // xL is negative, so -2 * xL is the screen width. For xL -0.5 a picture 1000 pixels wide is
    // fitted to 1 unit.
    m_screenHeightUnit = m_interSize.m_screenWidth > 1 ? PixelsPerUnit(m_interSize.m_screenWidth, -2 * xL)
                                                        : PixelsPerUnit(static_cast<float>(screen->width()), -2 * xL);
  } else {
    m_screenHeightUnit = CreativeUnit(m_interSize.m_screenHeight, screen, 1.48f);
  }
  m_iconHeightUnit = CreativeUnit(m_interSize.m_iconHeight, icon, portrait_ ? 0.233f : 0.38f);
  SetPicture(mh_spRenIcon, eng::Sprite::Create(icon, {0.5f, 0.5f}, m_iconHeightUnit));
  SetPicture(mh_spRenScreen, eng::Sprite::Create(screen, {0.5f, 1}, m_screenHeightUnit));
  // The tap areas follow the pictures.
  for (eng::SpriteRenderer* r : {mh_spRenIcon, mh_spRenScreen}) {
    if (!r || !r->sprite) continue;
    if (auto* c = r->gameObject()->GetComponent<eng::BoxCollider2D>()) {
      const eng::Vec2 size = r->sprite->size();
      // The screenshot hangs from its top edge, so its collider centre moves down by half the
      // height: 1.48 tall gives -0.74. The icon is centred on its node.
      SetCollider(c, size, r == mh_spRenScreen ? eng::Vec2{0, -size.y / 2} : eng::Vec2{0, 0});
    }
  }
  SetText(mh_textTitle, l->GetTitle());
  SetText(mh_textDesc, l->GetDescription());
  return true;
}

void ViewInterstitial::Show(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& path, int time) {
  ViewAdUnits::Show(loader, unit, path);
  const uint64_t serial = showSerial_;
  UMTD::Enqueue([this, serial, time] {
    if (serial != showSerial_) return;
    if (!SetSprites()) {
      // Nothing to show: the show ends at once, so whoever waits is answered.
      eng::log::Warn("cross-promotion interstitial has no icon or picture; closed at once");
      // Cleared before the callbacks for the same reason as in OnClosing.
      IOnClientAdUnit* u = mi_onClientAdUnit;
      mi_onClientAdUnit = nullptr;
      if (u) {
        u->OnClosed();
        u->OnDestroy();
      }
      return;
    }
    // Opened only after SetSprites has succeeded, so the previous creative is not seen.
    AView::Show();
    StartCountdown(mh_butQuit, mh_butQuitIcon, time);
    if (mi_onClientAdUnit) mi_onClientAdUnit->OnShowing();
    Layer(true);
  });
}

void ViewInterstitial::SetLanguage() { SetText(mh_textButtonInstallPortrait, GetText("install")); }

void ViewInterstitial::Layout(bool portrait) {
  // Set first, because SetSprites at the end chooses its scales by it.
  portrait_ = portrait;
  IViewResources* res = ViewResources::_this();
  IViewResources_ZelkAds* ads = ViewResources::_thisZelkAds();
  ZelkViews* views = ZelkViews::_instance();
  const eng::Vec2 full = views ? views->_screenFullSize() : eng::Vec2{2, 2};
  const float xL = views ? views->_xLeft() : -1;
  SetLocalX(mh_objLeft, xL);
  if (res) SetPicture(mh_spRenFon, res->_rect_180_angle_0_pivol_center(), full);
  if (mh_butQuit && res) {
    eng::SpriteRef bg = res->_closed_bg();
    SetPicture(mh_butQuit->_spRen(), bg);
    if (bg) mh_butQuit->SetBgColliderSize(bg->size());
    SetFont(mh_butQuit->_text(), portrait ? 40 : 65);
    SetLocalXY(mh_butQuit->transform(), portrait ? 0.08f : 0.13f, -0.1f);
    if (mh_butQuitIcon)
      if (auto* icon = mh_butQuitIcon->GetComponent<eng::SpriteRenderer>()) SetPicture(icon, res->_closed_icon());
  }
  if (ads && mh_spRenZelkAds) {
    SetPicture(mh_spRenZelkAds, CutSprite(ads->_zelkAds(), 228, 40, {0, 0}, portrait ? 1500.f : 1300.f));
    SetLocalXY(mh_spRenZelkAds->transform(), portrait ? 0.044f : 0.089f, portrait ? -1.613f : -1.98f);
  }
  if (mh_spRenIcon) SetLocalXY(mh_spRenIcon->transform(), portrait ? 0 : -0.8f, portrait ? 0.19f : -0.7f);
  if (mh_objCenter) SetLocalY(mh_objCenter, portrait ? -0.27f : -0.75f);
  SetFont(mh_textTitle, 50);
  SetFont(mh_textDesc, 27);
  if (ads)
    for (size_t i = 0; i < mmh_spRenStars.size(); ++i)
      SetPicture(mmh_spRenStars[i], CutSprite(ads->_interStar(), 110, 100, {0.5f, 0.5f}, 1000));
  if (res) SetPicture(mh_spRenFonBotton, res->_rect_180_angle_0_pivol_bottonCenter(), {-2 * xL, portrait ? 0.38f : 0.52f});
  if (ads) {
    // Fits a picture and its tap area to one install button and switches the button's object. The
    // two calls below pass opposite flags, so one of the pair shows in each orientation.
    auto place = [](eng::SpriteRenderer* r, eng::SpriteRef s, bool on) {
      if (!r) return;
      SetPicture(r, s);
      SetActive(r->gameObject(), on);
      if (auto* c = r->gameObject()->GetComponent<eng::BoxCollider2D>(); c && s) SetCollider(c, s->size());
    };
    place(mh_spRenButtonInstallPortrait, CutSprite(ads->_interInstallPortrait(), 300, 100, {0.5f, 0.5f}, 442), portrait);
    place(mh_spRenButtonInstallLandscape, CutSprite(ads->_bannerInstall(), 256, 256, {0.5f, 0.5f}, 690), !portrait);
    if (mh_spRenButtonInstallLandscape) SetLocalXY(mh_spRenButtonInstallLandscape->transform(), 0.8f, 0.3f);
  }
  SetFont(mh_textButtonInstallPortrait, 55);
  // Scales differ between upright and lying, so a creative on screen is fitted again. A hidden
  // view waits for its next Show, which calls SetSprites anyway.
  if (mi_onLoaderAdUnit && _isShown()) SetSprites();
}

// ---------------------------------------------------------------- the reward placeholder

ViewReward::~ViewReward() {
  if (mi_rewardThis == this) mi_rewardThis = nullptr;
}

// Publishes itself under a pointer of its own and does not call the interstitial's Init, so it
// does not take the interstitial's place.
void ViewReward::Init() {
  if (!mi_rewardThis) mi_rewardThis = this;
  AView::Hide();
}

bool ViewReward::SetSprites() {
  // Whatever the creative brought: the view also shows without pictures.
  if (mi_onLoaderAdUnit && mi_onLoaderAdUnit->GetIcon() && mi_onLoaderAdUnit->GetScreen())
    return ViewInterstitial::SetSprites();
  if (mi_onLoaderAdUnit) {
    SetText(mh_textTitle, mi_onLoaderAdUnit->GetTitle());
    SetText(mh_textDesc, mi_onLoaderAdUnit->GetDescription());
  }
  return true;
}

// The result of SetSprites is not checked, unlike in the interstitial: without pictures the view
// still opens, counts down and reports OnShowing.
void ViewReward::Show(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& path, int time) {
  ViewAdUnits::Show(loader, unit, path);
  const uint64_t serial = showSerial_;
  UMTD::Enqueue([this, serial, time] {
    if (serial != showSerial_) return;
    SetSprites();
    AView::Show();
    StartCountdown(mh_butQuit, mh_butQuitIcon, time);
    if (mi_onClientAdUnit) mi_onClientAdUnit->OnShowing();
    Layer(true, 0.55f);
  });
}

void ViewReward::OnClosing() {
  // Closed after the countdown: the creative counts as watched.
  if (_countLeft() == 0 && mi_onClientAdUnit) mi_onClientAdUnit->OnRewarded();
  // Must stay after the reward, since the base version clears the client. The client therefore
  // gets OnRewarded, OnClosed and OnDestroy in that order.
  ViewAdUnits::OnClosing();
}

}  // namespace sdk::ui
