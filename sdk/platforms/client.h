#pragma once
// The SDK's side of the platform plugin, over the engine's Java bridge.
//
// Client: the plugin's entry object (com.zelkads.zelkplugin.ClientSDK) and the listener
// of its reports (com.zelkads.zelkplugin.IOnClient), one per process.
// ClientAdUnitType: one plugin ad unit (ExampleBanner/ExampleInterstitial/ExampleReward
// + the network's name) and the listener of its reports.
//
// Reports reach the SDK on the main thread (see main_thread.h). A bridge call that fails
// (no bridge, no plugin, a Java exception) is answered as the SDK expects an answer: an
// empty client id, a refused network, a failed load, a destroyed unit. Those answers
// arrive on the next dispatcher drain, never inside the call.
#include <memory>
#include <string>

#include "engine/platform/java_bridge.h"
#include "sdk/platforms/client_interfaces.h"

namespace sdk {

class Client final : public IClientAds {
 public:
  static constexpr const char* kClientClass = "com.zelkads.zelkplugin.ClientSDK";
  static constexpr const char* kListenerInterface = "com.zelkads.zelkplugin.IOnClient";
  // The engine's player class and its static field holding the running activity.
  static constexpr const char* kPlayerClass = "eng.bridge.EnginePlayer";
  static constexpr const char* kActivityField = "currentActivity";

  // Registers the listener, publishes the singleton, keeps `_iOnZSDK` and creates the
  // plugin object with the activity, the listener, the test flag and the content rating.
  Client(IOnZSDK* _iOnZSDK, bool _isTesting, EContentRating _contentRating);
  ~Client() override;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  static Client* mi_this() { return instance_; }
  bool hasPlugin() const { return mc_sdkAds != nullptr; }
  // The plugin object (null when it could not be created).
  const eng::JavaRef& plugin() const { return mc_sdkAds; }

  void ChangeOrientation(int _screenOrientation) override;
  void GetClientID() override;
  void GetInstallRefferer(EStoreType _storeType) override;
  void SetContentRating(EContentRating _contentRating) override;
  void AddNetworkInit(EAdNetworkType::E _adNetworkType, const std::string& _appId) override;
  float BannerGetHeight() override;
  float BannerGetHeightExtra(EGravity _eGravity) override;
  void SharedLink(const std::string& _title, const std::string& _link) override;
  void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName,
                   const std::string& _imageType) override;
  void CheckPermissionCamera() override;
  void AppQuit() override;

  struct State;

 private:
  bool CallPlugin(const char* method, const eng::JavaArgs& args);
  float Fraction(std::optional<float> pixels) const;

  std::shared_ptr<State> state_;
  eng::JavaRef mc_sdkAds;
  eng::JavaRef proxy_;
  static inline Client* instance_ = nullptr;
};

class ClientAdUnitType final : public IClientAdUnit {
 public:
  static constexpr const char* kListenerInterface = "com.zelkads.zelkplugin.exampleNetworks.IOnClientAdUnit";
  static constexpr const char* kBannerPrefix = "com.zelkads.zelkplugin.exampleNetworks.ExampleBanner";
  static constexpr const char* kInterstitialPrefix = "com.zelkads.zelkplugin.exampleNetworks.ExampleInterstitial";
  static constexpr const char* kRewardPrefix = "com.zelkads.zelkplugin.exampleNetworks.ExampleReward";

  // Registers the listener proxy and keeps the listening unit (not owned).
  explicit ClientAdUnitType(IOnClientAdUnit* _iOnClientAdUnit);
  // Reports that arrive after this are dropped.
  ~ClientAdUnitType() override;
  ClientAdUnitType(const ClientAdUnitType&) = delete;
  ClientAdUnitType& operator=(const ClientAdUnitType&) = delete;

  // Create the Java unit (class prefix + the network's enumeration name); return this.
  // The banner gets the configured gravity (ZelkFacades::AdsGet(), BOTTOM without one).
  IClientAdUnit* CreateBanner(EAdNetworkType::E _eAdNetworkType);
  IClientAdUnit* CreateInterstitial(EAdNetworkType::E _eAdNetworkType);
  IClientAdUnit* CreateReward(EAdNetworkType::E _eAdNetworkType);
  bool hasUnit() const { return mc_sdk != nullptr; }
  const eng::JavaRef& unit() const { return mc_sdk; }

  void SetGravity(EGravity _eGravity) override;
  void Load(const std::string& _adUnitId, EAdUnitPrice _adUnitPrice) override;
  // The creative loaders' form: nothing for a plugin unit.
  void Load(EAdNetworkType::E, std::shared_ptr<const RuleCrossData>, int) override {}
  void Show(int _time) override;
  void Hide() override;
  void Destroy() override;

  struct State;

 private:
  IClientAdUnit* CreateUnit(const char* prefix, EAdNetworkType::E network, const eng::JavaArgs& extra);

  std::shared_ptr<State> state_;
  eng::JavaRef mc_sdk;
  eng::JavaRef proxy_;
};

}  // namespace sdk
