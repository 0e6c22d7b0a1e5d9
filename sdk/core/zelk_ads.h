#pragma once
// ZelkAds: the advertising facade and its configuration, a component on the SDK object.
//
// Every field is an integrator's setting of the SDK template (assets/sdk/zelkCenter.json),
// which the app's settings document may override field by field (see ZelkCenter). The
// operations hand the game's requests to the banner, interstitial and rewarded
// scenarios once they exist (SetScenarios); before that, and for a type that is switched
// off, they answer at once as the facade promises. Interstitial and rewarded requests are
// answered at most once each: a second answer from below is dropped (logged); answering
// at all (time-outs included) is the scenarios' part.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "sdk/core/facades/i_zelk_ads.h"

namespace eng {
template <> struct EnumNames<sdk::EStoreType> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, sdk::EStoreType>> names() {
    return {{"_GOOGLE_PLAY", sdk::EStoreType::_GOOGLE_PLAY},
            {"_HUAWEI", sdk::EStoreType::_HUAWEI},
            {"_APPLE", sdk::EStoreType::_APPLE},
            {"_AMAZON", sdk::EStoreType::_AMAZON}};
  }
};
template <> struct EnumNames<sdk::EContentRating> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, sdk::EContentRating>> names() {
    return {{"_CHILDREN", sdk::EContentRating::_CHILDREN},
            {"_TEEN", sdk::EContentRating::_TEEN},
            {"_ADULT", sdk::EContentRating::_ADULT}};
  }
};
template <> struct EnumNames<sdk::EGravity> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, sdk::EGravity>> names() {
    using G = sdk::EGravity;
    return {{"TOP", G::TOP},           {"BOTTOM", G::BOTTOM},           {"TOP_LEFT", G::TOP_LEFT},
            {"TOP_RIGHT", G::TOP_RIGHT}, {"BOTTOM_LEFT", G::BOTTOM_LEFT}, {"BOTTOM_RIGHT", G::BOTTOM_RIGHT}};
  }
};
}  // namespace eng

namespace sdk {

// What the facade asks of the scenarios. The SDK's start-up sets it when it creates them;
// each call is made only for a type that is switched on.
class IAdScenarios {
 public:
  virtual ~IAdScenarios() = default;
  virtual void BannerShow() = 0;
  virtual void BannerHide() = 0;
  // Re-applies the configured gravity to the banner units and the banner view.
  virtual void BannerSetGravity() = 0;
  // The colour of the strip behind the banner.
  virtual void BannerFonColor(eng::Color _color) = 0;
  // _NULL when there is no scenario or no unit.
  virtual EAdUnitStatus InterstitialIsReady() = 0;
  // Must answer _onClosed once; the facade guards against more.
  virtual void InterstitialShow(DL_OnBeforeShowing _onBefore, DL_OnInterstitialClosed _onClosed) = 0;
  virtual int RewardGetTimeToShowing() = 0;
  virtual EAdUnitStatus RewardIsReady() = 0;
  virtual void RewardShow(DL_OnRewardFinished _onFinished, bool _isIgnore, const std::string& _key,
                          const std::string& _value) = 0;
};

class ZelkAds : public eng::Component, public IZelkAds, public IZelkAdsGet {
  ENG_COMPONENT(ZelkAds)
 public:
  ZelkAds() = default;
  ZelkAds(const ZelkAds& o);
  ~ZelkAds() override;

  static IZelkAds* mi_this() { return mi_this_; }
  static IZelkAdsGet* mi_thisGet() { return mi_this_; }
  static ZelkAds* Instance() { return mi_this_; }
  // Publishes this component as the facade (ZelkCenter's start-up does it).
  void Publish();
  static void SetScenarios(IAdScenarios* scenarios) { scenarios_ = scenarios; }
  static IAdScenarios* Scenarios() { return scenarios_; }
  static void ResetForTests();

  // Brings enumeration fields set from outside back into their ranges (logged).
  void Sanitize();

  // ---- settings ----
  bool m_isTesting = false;
  std::string m_zelkAdsAccountId;
  std::string m_zelkAdsToken;  // a secret: never logged, traced or shown
  EContentRating me_contentRating = EContentRating::_CHILDREN;
  EStoreType me_storeType = EStoreType::_GOOGLE_PLAY;
  std::string m_GooglePlay_PackageName, m_Huawei_AppID, m_Apple_AppID, m_Amazon_PackageName;
  bool m_isCrossPromotion = false, m_isZelkAdvertising = false, m_isExchange = false, m_isAdmob = false,
       m_isFacebook = false, m_isEngineAds = false, m_isHuAds = false, m_isAppLovin = false,
       m_isIronSource = false;
  bool m_bannerIsUse = false;
  eng::Color m_backgroungColor{1, 1, 1, 1};
  EGravity me_bannerGravity = EGravity::BOTTOM;
  bool m_interstitialIsUse = false;
  int m_interstitialPeriodShow = 30;
  bool m_rewardIsUse = false;

  // ---- IZelkAds ----
  std::string _zelkAdsAccountId() override { return m_zelkAdsAccountId; }
  std::string _zelkAdsToken() override { return m_zelkAdsToken; }
  EStoreType _eStoreType() override { return me_storeType; }
  EContentRating _eContentRating() override { return me_contentRating; }
  std::string GetPackageName() override;
  void BannerFonColor(eng::Color _color) override;
  void BannerShow() override;
  void BannerHide() override;
  void BannerSetGravity(EGravity _eGravity) override;
  float BannerGetHeight() override;
  void InterstitialSetPeriodShow(int _periodShow) override;
  EAdUnitStatus IsInterstitialReady() override;
  void InterstitialShow(DL_OnBeforeShowing _onInterstitialBeforeShowing,
                        DL_OnInterstitialClosed _onInterstitialClosed) override;
  int RewardGetTimeToShowing() override;
  EAdUnitStatus RewardIsReady() override;
  void RewardShow(DL_OnRewardFinished _onRewardFinished, const std::string& _key, const std::string& _value) override;
  void RewardShowIgnore(DL_OnRewardFinished _onRewardFinished, const std::string& _key,
                        const std::string& _value) override;

  // ---- IZelkAdsGet ----
  bool _isTesting() override { return m_isTesting; }
  bool _isCrossPromotion() override { return m_isCrossPromotion; }
  bool _isExchange() override { return m_isExchange; }
  bool _isZelkAdvertising() override { return m_isZelkAdvertising; }
  bool _isAdmob() override { return m_isAdmob; }
  bool _isFacebook() override { return m_isFacebook; }
  bool _isEngineAds() override { return m_isEngineAds; }
  bool _isHuAds() override { return m_isHuAds; }
  bool _isAppLovin() override { return m_isAppLovin; }
  bool _isIronSource() override { return m_isIronSource; }
  bool _bannerIsUse() override { return m_bannerIsUse; }
  eng::Color _backgroungColor() override { return m_backgroungColor; }
  EGravity _eBannerGravity() override { return me_bannerGravity; }
  bool _interstitialIsUse() override { return m_interstitialIsUse; }
  int _interstitialPeriodShow() override { return m_interstitialPeriodShow; }
  bool _rewardIsUse() override { return m_rewardIsUse; }

  // The package name rule of GetPackageName, for a given store and identities.
  static std::string PackageNameFor(EStoreType store, const std::string& googlePlay, const std::string& huawei,
                                    const std::string& apple, const std::string& amazon, const std::string& appId);

 private:
  void RewardRequest(DL_OnRewardFinished cb, bool ignore, const std::string& key, const std::string& value);
  static inline ZelkAds* mi_this_ = nullptr;
  static inline IAdScenarios* scenarios_ = nullptr;
};

void RegisterZelkAdsTypes();

}  // namespace sdk
