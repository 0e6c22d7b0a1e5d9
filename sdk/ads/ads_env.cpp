/*
 * Callers ask the static functions, which read one shared AdsEnv object and prefer a hook
 * installed there over the built-in default. Configuration reads fetch the interface afresh
 * through Config() at each call, so nothing is cached and a missing configuration reads as off,
 * zero or BOTTOM. Network start-up and plugin unit creation follow the same pattern, except that
 * the default start-up reports straight to the Qurator.
 */
#include "sdk/ads/ads_env.h"

#include "engine/core/log.h"
#include "sdk/ads/qurator.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/core/thread_timer.h"
#include "sdk/net/net_request.h"
#include "sdk/platforms/client.h"

namespace sdk {

AdsEnv& AdsEnv::Get() {
  static AdsEnv env;
  return env;
}

// Assigns over the same object, so references obtained from Get() stay valid and see the emptied
// hooks.
void AdsEnv::Reset() { Get() = AdsEnv{}; }

// An installed hook wins even when it returns null; the facade is not tried after it.
IZelkAdsGet* AdsEnv::Config() {
  AdsEnv& e = Get();
  if (e.config) return e.config();
  return ZelkFacades::AdsGet();
}

bool AdsEnv::IsTesting() {
  IZelkAdsGet* c = Config();
  return c && c->_isTesting();
}

bool AdsEnv::IsNetworkOn(EAdNetworkType::E network) {
  IZelkAdsGet* c = Config();
  if (!c) return false;
  using N = EAdNetworkType::E;
  switch (network) {
    case N::_CROSS_PROMOTION: return c->_isCrossPromotion();
    case N::_EXCHANGE: return c->_isExchange();
    case N::_ZELK_ADVERTISING: return c->_isZelkAdvertising();
    case N::_ADMOB: return c->_isAdmob();
    case N::_FACEBOOK: return c->_isFacebook();
    case N::_ENGINE_ADS: return c->_isEngineAds();
    case N::_HUADS: return c->_isHuAds();
    case N::_APPLOVIN: return c->_isAppLovin();
    case N::_IRON_SOURCE: return c->_isIronSource();
    default: return false;
  }
}

bool AdsEnv::IsTypeInUse(EAdUnitType::E type) {
  IZelkAdsGet* c = Config();
  if (!c) return false;
  switch (type) {
    case EAdUnitType::E::_BANNER: return c->_bannerIsUse();
    case EAdUnitType::E::_INTERSTITIAL: return c->_interstitialIsUse();
    case EAdUnitType::E::_REWARD: return c->_rewardIsUse();
    default: return false;
  }
}

int AdsEnv::InterstitialPeriod() {
  IZelkAdsGet* c = Config();
  return c ? c->_interstitialPeriodShow() : 0;
}

EGravity AdsEnv::BannerGravity() {
  IZelkAdsGet* c = Config();
  return c ? c->_eBannerGravity() : EGravity::BOTTOM;
}

// Without a hook the answer arrives before this function returns, so the caller must be ready for
// it. Index 2 is answered true, index 3 false.
void AdsEnv::InitNetwork(EAdNetworkType::E network) {
  AdsEnv& e = Get();
  if (e.networkInit) {
    e.networkInit(network);
    return;
  }
  // No hub: the SDK's own networks need nothing, the plugin's cannot start.
  const int i = EAdNetworkType::GetIndex(network);
  const bool own = i >= 0 && i <= 2;
  if (Qurator* q = Qurator::mi_this()) q->OnAddNetworkInit(network, own);
}

// The unit keeps reporting to the listener, which must therefore outlive it.
std::unique_ptr<IClientAdUnit> AdsEnv::MakePluginUnit(EAdUnitType::E kind, EAdNetworkType::E network,
                                                      IOnClientAdUnit* listener) {
  AdsEnv& e = Get();
  if (e.pluginUnit) return e.pluginUnit(kind, network, listener);
  auto unit = std::make_unique<ClientAdUnitType>(listener);
  switch (kind) {
    case EAdUnitType::E::_BANNER: unit->CreateBanner(network); break;
    case EAdUnitType::E::_INTERSTITIAL: unit->CreateInterstitial(network); break;
    // Any kind other than banner and interstitial becomes a rewarded unit.
    default: unit->CreateReward(network); break;
  }
  return unit;
}

int64_t AdsNowSeconds() { return ThreadTimer::GetUnixTimeStampSeconds(); }

void AdsCrashError(const std::string& cls, const std::string& method, const std::string& code,
                   const std::string& message) {
  if (INetRequest* net = NetRequest::mi_this()) {
    net->CrashError(cls, method, code, message);
  } else {
    eng::log::Warn(cls + ": " + method + ": " + code + ": " + message);
  }
}

}  // namespace sdk
