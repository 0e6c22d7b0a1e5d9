#pragma once
// The advertising facade: banner, interstitial and rewarded unit.
#include <string>

#include "engine/core/math.h"
#include "sdk/core/facades/zelk_types.h"

namespace sdk {

class IZelkAds {
 public:
  virtual ~IZelkAds() = default;
  virtual std::string _zelkAdsAccountId() = 0;
  virtual std::string _zelkAdsToken() = 0;
  virtual EStoreType _eStoreType() = 0;
  virtual EContentRating _eContentRating() = 0;
  // The store identity of this app (falls back to the application identifier).
  virtual std::string GetPackageName() = 0;

  virtual void BannerFonColor(eng::Color _color) = 0;
  virtual void BannerShow() = 0;
  virtual void BannerHide() = 0;
  virtual void BannerSetGravity(EGravity _eGravity) = 0;
  // Banner height as a fraction of the screen height; 0 when the banner is not used.
  virtual float BannerGetHeight() = 0;

  // Values <= 0 are ignored.
  virtual void InterstitialSetPeriodShow(int _periodShow) = 0;
  virtual EAdUnitStatus IsInterstitialReady() = 0;
  // _onInterstitialClosed is called exactly once per request, whatever happens;
  // _onInterstitialBeforeShowing(true) just before an advert covers the screen and
  // (false) when it is gone. Either callback may be empty.
  virtual void InterstitialShow(DL_OnBeforeShowing _onInterstitialBeforeShowing,
                                DL_OnInterstitialClosed _onInterstitialClosed) = 0;

  // Seconds until a rewarded advert may show again; 99 when not used.
  virtual int RewardGetTimeToShowing() = 0;
  virtual EAdUnitStatus RewardIsReady() = 0;
  // _onRewardFinished(earned, _key, _value) exactly once; _key and _value come back as given.
  virtual void RewardShow(DL_OnRewardFinished _onRewardFinished, const std::string& _key,
                          const std::string& _value) = 0;
  // The same, ignoring the daily limit.
  virtual void RewardShowIgnore(DL_OnRewardFinished _onRewardFinished, const std::string& _key,
                                const std::string& _value) = 0;
};

// Read-only view of the advertising configuration.
class IZelkAdsGet {
 public:
  virtual ~IZelkAdsGet() = default;
  virtual bool _isTesting() = 0;
  virtual bool _isCrossPromotion() = 0;
  virtual bool _isExchange() = 0;
  virtual bool _isZelkAdvertising() = 0;
  virtual bool _isAdmob() = 0;
  virtual bool _isFacebook() = 0;
  virtual bool _isEngineAds() = 0;
  virtual bool _isHuAds() = 0;
  virtual bool _isAppLovin() = 0;
  virtual bool _isIronSource() = 0;
  virtual bool _bannerIsUse() = 0;
  virtual eng::Color _backgroungColor() = 0;
  virtual EGravity _eBannerGravity() = 0;
  virtual bool _interstitialIsUse() = 0;
  virtual int _interstitialPeriodShow() = 0;
  virtual bool _rewardIsUse() = 0;
};

}  // namespace sdk
