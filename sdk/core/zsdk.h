#pragma once
// ZSDK: the hub between the facades, the platform plugin's client and the curator.
//
// It owns the plugin client (Client), asks it for the client id at start-up and, when the
// answer comes (moved to the main thread), completes the device information, sends the
// curator's init request and, on the first start, asks for the install referrer. It
// starts the ad networks' initialisation for the curator: the SDK's own networks and the
// networks the store cannot serve are answered at once, the others by the plugin (the
// curator bounds how long it waits for them).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/core/callbacks.h"
#include "sdk/core/facades/zelk_types.h"
#include "sdk/platforms/client_interfaces.h"

namespace sdk {

class Client;

class IZSDK {
 public:
  virtual ~IZSDK() = default;
  virtual void ChangeOrientation(ScreenOrientation _screenOrientation) = 0;
  virtual void SetContentRating(EContentRating _contentRating) = 0;
  virtual void AddNetworkInit(EAdNetworkType::E _eAdNetworkType) = 0;
  virtual float BannerGetHeight() = 0;
  virtual float BannerGetHeightExtra() = 0;
  virtual void SharedLink(const std::string& _title, const std::string& _link) = 0;
  virtual void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName,
                           const std::string& _imageType) = 0;
  virtual void CheckPermissionCamera(DL_OnCheckPermissionCamera _onButtonResponce) = 0;
  virtual void AppQuit() = 0;
};

// What ZSDK hands on to the rest of the SDK. ZelkCenter's start-up sets it; every member
// may be empty (tests drive ZSDK alone).
struct ZSDKLinks {
  // The curator's init answer (text, type); the curator's network answers.
  std::function<void(const std::string& json, EAdUnitType::E type)> onCuratorInit;
  std::function<void(EAdNetworkType::E network, bool isPermissionReceived)> onNetworkInit;
  // The plugin reported a new screen orientation.
  std::function<void(ScreenOrientation)> onOrientation;
};

class ZSDK final : public IZSDK, public IOnZSDK {
 public:
  // Creates the singleton once, with the plugin client (test flag, content rating).
  static void Create(bool _isTesting, EContentRating _contentRating);
  static IZSDK* mi_this() { return mi_this_; }
  static ZSDK* Instance() { return mi_this_; }
  static void ResetForTests();
  static ZSDKLinks& Links();

  // Asks the plugin for the client id (start-up).
  void GetClientID();
  // On the first start only: asks the plugin for the install referrer of the store.
  void GetInstallRefferer();
  // Sends the curator's init request for every type in use.
  void Starting();
  // The list of ad unit types in use ("0,1,2", "1", "").
  static std::string AdTypeList(bool banner, bool interstitial, bool reward);

  // IZSDK
  void ChangeOrientation(ScreenOrientation _screenOrientation) override;
  void SetContentRating(EContentRating _contentRating) override;
  void AddNetworkInit(EAdNetworkType::E _eAdNetworkType) override;
  float BannerGetHeight() override;
  float BannerGetHeightExtra() override;
  void SharedLink(const std::string& _title, const std::string& _link) override;
  void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName,
                   const std::string& _imageType) override;
  void CheckPermissionCamera(DL_OnCheckPermissionCamera _onButtonResponce) override;
  void AppQuit() override;

  // IOnZSDK (main thread, except OnGetClientID, which may come from any thread)
  void OnAddNetworkInit(EAdNetworkType::E _adNetworkType, bool _isPermissionReceived,
                        const std::string& _messageError) override;
  void OnChangeOrientation(int _screenOrientation) override;
  void OnGetClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                     const std::string& _bundle_code) override;
  void OnGetInstallRefferer(const std::string& _installRefferer) override;
  void OnCheckPermissionCamera(EButtonResponse _buttonResponse) override;
  void OnCrashReport(const std::string& _crashDetails, const std::string& _messageError) override;

  IClientAds* mi_clientAds() const;
  // The callers waiting for the camera permission's answer, first asker first.
  std::vector<DL_OnCheckPermissionCamera> ml_cameraWaiting;

  ~ZSDK() override;

 private:
  ZSDK(bool isTesting, EContentRating rating);
  void PluginNetworkInit(EAdNetworkType::E network, const std::string& appId);
  void NetworkAnswer(EAdNetworkType::E network, bool ok);

  std::unique_ptr<Client> client_;
  static inline ZSDK* mi_this_ = nullptr;
};

}  // namespace sdk
