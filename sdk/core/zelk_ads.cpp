/*
 * Answers the game's banner, interstitial and rewarded calls from the component's own settings,
 * and passes them on when the type is switched on and scenarios are set. Publish corrects the
 * settings, then makes this component the shared instance and the published facade; the destructor
 * withdraws it. The scenarios sit behind a static, non-owning pointer independent of the
 * component, so they may be set before or after Publish. Interstitial and rewarded requests wrap
 * the game's callbacks in a shared record that lets only the first answer through.
 */
#include "sdk/core/zelk_ads.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/core/zsdk.h"

namespace sdk {

// Copies the settings only; a copy is not published by being made. A new setting must be added
// both here and in RegisterZelkAdsTypes, or copies fall back to its default.
ZelkAds::ZelkAds(const ZelkAds& o)
    : eng::Component(o),
      m_isTesting(o.m_isTesting),
      m_zelkAdsAccountId(o.m_zelkAdsAccountId),
      m_zelkAdsToken(o.m_zelkAdsToken),
      me_contentRating(o.me_contentRating),
      me_storeType(o.me_storeType),
      m_GooglePlay_PackageName(o.m_GooglePlay_PackageName),
      m_Huawei_AppID(o.m_Huawei_AppID),
      m_Apple_AppID(o.m_Apple_AppID),
      m_Amazon_PackageName(o.m_Amazon_PackageName),
      m_isCrossPromotion(o.m_isCrossPromotion),
      m_isZelkAdvertising(o.m_isZelkAdvertising),
      m_isExchange(o.m_isExchange),
      m_isAdmob(o.m_isAdmob),
      m_isFacebook(o.m_isFacebook),
      m_isEngineAds(o.m_isEngineAds),
      m_isHuAds(o.m_isHuAds),
      m_isAppLovin(o.m_isAppLovin),
      m_isIronSource(o.m_isIronSource),
      m_bannerIsUse(o.m_bannerIsUse),
      m_backgroungColor(o.m_backgroungColor),
      me_bannerGravity(o.me_bannerGravity),
      m_interstitialIsUse(o.m_interstitialIsUse),
      m_interstitialPeriodShow(o.m_interstitialPeriodShow),
      m_rewardIsUse(o.m_rewardIsUse) {}

ZelkAds::~ZelkAds() {
  // Only the current instance withdraws itself, so destroying a copy or a replaced component
  // leaves the current one in place. The facade is checked separately because another object may
  // have been published there since.
  if (mi_this_ == this) {
    mi_this_ = nullptr;
    if (ZelkFacades::Ads() == static_cast<IZelkAds*>(this)) ZelkFacades::PublishAds(nullptr, nullptr);
  }
}

void ZelkAds::Publish() {
  // Comes first, so that whoever reads the facade once it is published finds corrected settings.
  Sanitize();
  mi_this_ = this;
  ZelkFacades::PublishAds(this, this);
}

void ZelkAds::ResetForTests() {
  mi_this_ = nullptr;
  scenarios_ = nullptr;
}

// Enumeration fields can hold numbers outside their names, so they are compared as integers. A bad
// one falls back to the field's default, but a negative period becomes 0, not the default 30.
void ZelkAds::Sanitize() {
  const int store = ToInt(me_storeType), rating = ToInt(me_contentRating), gravity = ToInt(me_bannerGravity);
  if (store < 0 || store > 3) {
    eng::log::Warn("ZelkAds: store type " + std::to_string(store) + " is unknown; _GOOGLE_PLAY is used");
    me_storeType = EStoreType::_GOOGLE_PLAY;
  }
  if (rating < 0 || rating > 2) {
    eng::log::Warn("ZelkAds: content rating " + std::to_string(rating) + " is unknown; _CHILDREN is used");
    me_contentRating = EContentRating::_CHILDREN;
  }
  if (gravity < 0 || gravity > 5) {
    eng::log::Warn("ZelkAds: banner gravity " + std::to_string(gravity) + " is unknown; BOTTOM is used");
    me_bannerGravity = EGravity::BOTTOM;
  }
  if (m_interstitialPeriodShow < 0) {
    eng::log::Warn("ZelkAds: a negative interstitial period is taken as 0");
    m_interstitialPeriodShow = 0;
  }
}

// Google Play and Amazon names count only from six characters up; a five-character name gives
// appId instead. Huawei and Apple identities are returned as they are, even empty, with no
// fall-back.
std::string ZelkAds::PackageNameFor(EStoreType store, const std::string& googlePlay, const std::string& huawei,
                                    const std::string& apple, const std::string& amazon, const std::string& appId) {
  switch (store) {
    case EStoreType::_GOOGLE_PLAY: return googlePlay.size() > 5 ? googlePlay : appId;
    case EStoreType::_HUAWEI: return huawei;
    case EStoreType::_APPLE: return apple;
    case EStoreType::_AMAZON: return amazon.size() > 5 ? amazon : appId;
  }
  return appId;
}

std::string ZelkAds::GetPackageName() {
  return PackageNameFor(me_storeType, m_GooglePlay_PackageName, m_Huawei_AppID, m_Apple_AppID, m_Amazon_PackageName,
                        eng::Device::Instance().appId());
}

void ZelkAds::BannerFonColor(eng::Color _color) {
  // Stored even without scenarios, so _backgroungColor can still supply it later.
  m_backgroungColor = _color;
  if (scenarios_) scenarios_->BannerFonColor(_color);
}

void ZelkAds::BannerShow() {
  if (!m_bannerIsUse) return;
  // Without scenarios the request is only traced, not remembered, so setting them later does not
  // by itself show the banner.
  if (scenarios_) scenarios_->BannerShow();
  else eng::trace::Emit("banner", {{"action", "show"}});
}

void ZelkAds::BannerHide() {
  if (!m_bannerIsUse) return;
  if (scenarios_) scenarios_->BannerHide();
  else eng::trace::Emit("banner", {{"action", "hide"}});
}

void ZelkAds::BannerSetGravity(EGravity _eGravity) {
  const int g = ToInt(_eGravity);
  if (g < 0 || g > 5) {
    eng::log::Warn("ZelkAds: banner gravity " + std::to_string(g) + " is unknown; ignored");
    return;
  }
  // Stored before the call, because the scenario gets no argument and has to take the gravity from
  // the settings. It is kept even while banners are switched off.
  me_bannerGravity = _eGravity;
  if (!m_bannerIsUse) return;
  if (scenarios_) scenarios_->BannerSetGravity();
}

float ZelkAds::BannerGetHeight() {
  if (!m_bannerIsUse) return 0.0f;
  IZSDK* z = ZSDK::mi_this();
  if (!z) return 0.0f;
  return z->BannerGetHeight() + z->BannerGetHeightExtra();
}

void ZelkAds::InterstitialSetPeriodShow(int _periodShow) {
  // Zero and negative values are ignored here, although Sanitize lets a configured 0 stand.
  if (_periodShow > 0) m_interstitialPeriodShow = _periodShow;
}

EAdUnitStatus ZelkAds::IsInterstitialReady() {
  if (!m_interstitialIsUse) return EAdUnitStatus::_NOT_USED;
  return scenarios_ ? scenarios_->InterstitialIsReady() : EAdUnitStatus::_NULL;
}

void ZelkAds::InterstitialShow(DL_OnBeforeShowing _onBefore, DL_OnInterstitialClosed _onClosed) {
  // The before callback is not called on this path, since no cover is announced; the closed
  // callback runs before this method returns.
  if (!m_interstitialIsUse || !scenarios_) {
    // Answered here: nothing can cover the screen.
    const EAdUnitStatus status = m_interstitialIsUse ? EAdUnitStatus::_NULL : EAdUnitStatus::_NOT_USED;
    eng::trace::Emit("interstitial_request");
    eng::trace::Emit("interstitial_closed", {{"status", EnumName(status)}});
    if (_onClosed) _onClosed(status);
    return;
  }
  // The scenario answers; this guard keeps it to one answer per request, and a cover that
  // was announced is always taken back before the answer.
  struct Request {
    DL_OnBeforeShowing before;
    DL_OnInterstitialClosed closed;
    bool covering = false;
    bool answered = false;
  };
  // Both wrappers share this record, which lives as long as either is held, so an answer that
  // comes after this method has returned still finds it.
  auto req = std::make_shared<Request>(Request{std::move(_onBefore), std::move(_onClosed)});
  auto before = [req](bool showing) {
    // Passes on changes only: true, true, false reaches the game as true, false. Calls after the
    // answer are dropped.
    if (req->answered || showing == req->covering) return;
    req->covering = showing;
    if (req->before) req->before(showing);
  };
  auto closed = [req](EAdUnitStatus status) {
    if (req->answered) {
      eng::log::Warn("ZelkAds: a second answer to one interstitial request was dropped");
      return;
    }
    // Set before any game callback below runs, so an answer made from inside one counts as the
    // second and is dropped.
    req->answered = true;
    // When the scenario closes without taking its cover back, the game gets before(false) here and
    // then the answer.
    if (req->covering) {
      req->covering = false;
      if (req->before) req->before(false);
    }
    // Both callbacks leave the record before the answer is given, so what they captured is not
    // held on by a scenario that keeps its wrappers.
    auto cb = std::move(req->closed);
    req->before = nullptr;
    if (cb) cb(status);
  };
  scenarios_->InterstitialShow(before, closed);
}

int ZelkAds::RewardGetTimeToShowing() {
  if (!m_rewardIsUse) return 99;
  return scenarios_ ? scenarios_->RewardGetTimeToShowing() : 0;
}

EAdUnitStatus ZelkAds::RewardIsReady() {
  if (!m_rewardIsUse) return EAdUnitStatus::_NOT_USED;
  return scenarios_ ? scenarios_->RewardIsReady() : EAdUnitStatus::_NULL;
}

void ZelkAds::RewardShow(DL_OnRewardFinished cb, const std::string& key, const std::string& value) {
  RewardRequest(std::move(cb), false, key, value);
}

void ZelkAds::RewardShowIgnore(DL_OnRewardFinished cb, const std::string& key, const std::string& value) {
  RewardRequest(std::move(cb), true, key, value);
}

void ZelkAds::RewardRequest(DL_OnRewardFinished cb, bool ignore, const std::string& key, const std::string& value) {
  if (!m_rewardIsUse || !scenarios_) {
    // Refused at once with false and the game's own key and value, so a caller waiting for the
    // callback is not left hanging.
    if (cb) cb(false, key, value);
    return;
  }
  struct Request {
    DL_OnRewardFinished cb;
    std::string key, value;
    bool answered = false;
  };
  // Key and value are copied because the caller's references may be gone when the scenario
  // answers.
  auto req = std::make_shared<Request>(Request{std::move(cb), key, value});
  // The key and value always come back as the game gave them.
  auto finished = [req](bool isFinish, const std::string&, const std::string&) {
    if (req->answered) {
      eng::log::Warn("ZelkAds: a second answer to one rewarded request was dropped");
      return;
    }
    // The flag belongs to this request alone, so the game's callback may start another rewarded
    // request.
    req->answered = true;
    auto f = std::move(req->cb);
    if (f) f(isFinish, req->key, req->value);
  };
  scenarios_->RewardShow(finished, ignore, key, value);
}

// The strings are the names by which settings reach the fields, so renaming one cuts off data that
// still uses the old name.
void RegisterZelkAdsTypes() {
  eng::Types::Add<ZelkAds>("ZelkAds")
      .field("m_isTesting", &ZelkAds::m_isTesting)
      .field("m_zelkAdsAccountId", &ZelkAds::m_zelkAdsAccountId)
      .field("m_zelkAdsToken", &ZelkAds::m_zelkAdsToken)
      .field("me_contentRating", &ZelkAds::me_contentRating)
      .field("me_storeType", &ZelkAds::me_storeType)
      .field("m_GooglePlay_PackageName", &ZelkAds::m_GooglePlay_PackageName)
      .field("m_Huawei_AppID", &ZelkAds::m_Huawei_AppID)
      .field("m_Apple_AppID", &ZelkAds::m_Apple_AppID)
      .field("m_Amazon_PackageName", &ZelkAds::m_Amazon_PackageName)
      .field("m_isCrossPromotion", &ZelkAds::m_isCrossPromotion)
      .field("m_isZelkAdvertising", &ZelkAds::m_isZelkAdvertising)
      .field("m_isExchange", &ZelkAds::m_isExchange)
      .field("m_isAdmob", &ZelkAds::m_isAdmob)
      .field("m_isFacebook", &ZelkAds::m_isFacebook)
      .field("m_isEngineAds", &ZelkAds::m_isEngineAds)
      .field("m_isHuAds", &ZelkAds::m_isHuAds)
      .field("m_isAppLovin", &ZelkAds::m_isAppLovin)
      .field("m_isIronSource", &ZelkAds::m_isIronSource)
      .field("m_bannerIsUse", &ZelkAds::m_bannerIsUse)
      .field("m_backgroungColor", &ZelkAds::m_backgroungColor)
      .field("me_bannerGravity", &ZelkAds::me_bannerGravity)
      .field("m_interstitialIsUse", &ZelkAds::m_interstitialIsUse)
      .field("m_interstitialPeriodShow", &ZelkAds::m_interstitialPeriodShow)
      .field("m_rewardIsUse", &ZelkAds::m_rewardIsUse);
}

}  // namespace sdk
