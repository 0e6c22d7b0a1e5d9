#pragma once
// What the advertising part of the SDK needs from the rest of it, as replaceable
// functions. The SDK's start-up fills them in; each has a safe default so the curator,
// the scenarios and the ad units also run alone (tests, tools).
//
//  - config: the advertising configuration (network switches, types in use, period,
//    gravity, test mode). Default: the published facade (ZelkFacades::AdsGet()); with
//    none, every switch reads as off.
//  - networkInit: starts one ad network's initialisation; its answer must come back
//    through Qurator::OnAddNetworkInit. Default: the SDK's own networks (0..2) are
//    answered at once as allowed, every other one as refused.
//  - pluginUnit: makes the platform plugin's unit of one kind for one network, reporting
//    to `listener`. Default: the Java bridge's ClientAdUnitType.
//  - clickDomain: gives the cross-promotion views the base address of clicks. Default:
//    nothing.
//  - views: the cross-promotion screens that show a downloaded creative. Default: none,
//    and a creative that cannot be shown fails its load (code _ERROR_SHOW_ERROR).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "sdk/core/enums.h"
#include "sdk/platforms/client_interfaces.h"

namespace eng {
class Component;
class Texture;
}  // namespace eng

namespace sdk {

class IZelkAdsGet;
class IOnLoaderAdUnit;

// The cross-promotion screens, as the creative loaders use them. Each Show hands the
// loader (pictures and texts), the unit that listens (which the screen tells of showing,
// clicks, closing and destruction) and the creative's click path.
class IPromotionViews {
 public:
  virtual ~IPromotionViews() = default;
  // Whether a screen of that kind exists (_BANNER, _INTERSTITIAL, _REWARD).
  virtual bool CanShow(EAdUnitType::E kind) const = 0;
  virtual void ShowBanner(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& clickPath) = 0;
  virtual void HideBanner() = 0;
  virtual void ShowInterstitial(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& clickPath,
                                int time) = 0;
  virtual void ShowReward(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& clickPath,
                          int time) = 0;
  // The loader is going away: the screens must drop every pointer to it.
  virtual void Forget(IOnLoaderAdUnit* loader) = 0;
  // The banner screen's position.
  virtual void SetBannerGravity(EGravity) {}
  // The colour of the strip behind the banner (what shows while no banner covers it).
  virtual void SetBannerFonColor(eng::Color) {}
};

struct AdsEnv {
  std::function<IZelkAdsGet*()> config;
  std::function<void(EAdNetworkType::E)> networkInit;
  std::function<std::unique_ptr<IClientAdUnit>(EAdUnitType::E kind, EAdNetworkType::E network,
                                               IOnClientAdUnit* listener)>
      pluginUnit;
  std::function<void(const std::string&)> clickDomain;
  IPromotionViews* views = nullptr;

  static AdsEnv& Get();
  // Restores every default (tests).
  static void Reset();

  // ---- reads of the configuration (off without one) ----
  static IZelkAdsGet* Config();
  static bool IsTesting();
  static bool IsNetworkOn(EAdNetworkType::E network);
  static bool IsTypeInUse(EAdUnitType::E type);
  static int InterstitialPeriod();
  static EGravity BannerGravity();

  static void InitNetwork(EAdNetworkType::E network);
  static std::unique_ptr<IClientAdUnit> MakePluginUnit(EAdUnitType::E kind, EAdNetworkType::E network,
                                                       IOnClientAdUnit* listener);
};

// The current Unix time in whole seconds (the device's clock).
int64_t AdsNowSeconds();

// Sends an error report to the crash-report server (a log line without a transport).
void AdsCrashError(const std::string& cls, const std::string& method, const std::string& code,
                   const std::string& message);

}  // namespace sdk
