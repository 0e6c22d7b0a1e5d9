#pragma once
// The border between the SDK and the platform plugin: what the SDK asks of the plugin
// (IClientAds, IClientAdUnit) and what the plugin reports (IOnZSDK, IOnClientAdUnit).
// Every report reaches these interfaces on the main thread.
#include <memory>
#include <string>

#include "sdk/core/enums.h"

namespace sdk {

// The creative of one cross-promotion unit (all texts; empty until set).
struct RuleCrossData {
  std::string m_zelkAdId;
  std::string m_urlClick;
  std::string m_urlScreen;
  std::string m_urlIcon;
  std::string m_urlVideo;
  std::string m_title;
  std::string m_description;
  const std::string& _zelkAdId() const { return m_zelkAdId; }
  const std::string& _urlClick() const { return m_urlClick; }
  const std::string& _urlScreen() const { return m_urlScreen; }
  const std::string& _urlIcon() const { return m_urlIcon; }
  const std::string& _urlVideo() const { return m_urlVideo; }
  const std::string& _title() const { return m_title; }
  const std::string& _description() const { return m_description; }
};

// The SDK hub's side of the plugin's reports.
class IOnZSDK {
 public:
  virtual ~IOnZSDK() = default;
  virtual void OnAddNetworkInit(EAdNetworkType::E _adNetworkType, bool _isPermissionReceived,
                                const std::string& _messageError) = 0;
  virtual void OnChangeOrientation(int _screenOrientation) = 0;
  virtual void OnGetClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                             const std::string& _bundle_code) = 0;
  virtual void OnGetInstallRefferer(const std::string& _installRefferer) = 0;
  virtual void OnCheckPermissionCamera(EButtonResponse _buttonResponse) = 0;
  virtual void OnCrashReport(const std::string& _crashDetails, const std::string& _messageError) = 0;
};

// What the SDK asks of the plugin.
class IClientAds {
 public:
  virtual ~IClientAds() = default;
  virtual void ChangeOrientation(int _screenOrientation) = 0;
  virtual void GetClientID() = 0;
  virtual void GetInstallRefferer(EStoreType _storeType) = 0;
  virtual void SetContentRating(EContentRating _contentRating) = 0;
  virtual void AddNetworkInit(EAdNetworkType::E _adNetworkType, const std::string& _appId) = 0;
  // Fractions of the screen height (0 when unknown).
  virtual float BannerGetHeight() = 0;
  virtual float BannerGetHeightExtra(EGravity _eGravity) = 0;
  virtual void SharedLink(const std::string& _title, const std::string& _link) = 0;
  virtual void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName,
                           const std::string& _imageType) = 0;
  virtual void CheckPermissionCamera() = 0;
  virtual void AppQuit() = 0;
};

// One ad unit, served by the plugin or by the SDK's own creative loaders.
class IClientAdUnit {
 public:
  virtual ~IClientAdUnit() = default;
  virtual void SetGravity(EGravity _eGravity) = 0;
  virtual void Load(const std::string& _adUnitId, EAdUnitPrice _adUnitPrice) = 0;
  virtual void Load(EAdNetworkType::E _eAdNetworkType, std::shared_ptr<const RuleCrossData> _ruleCrossData,
                    int _ruleId) = 0;
  virtual void Show(int _time) = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
};

// What an ad unit reports to the SDK unit that listens to it.
class IOnClientAdUnit {
 public:
  virtual ~IOnClientAdUnit() = default;
  virtual void OnLoaded() = 0;
  virtual void OnFailedToLoad(int _errorCode, const std::string& _errorMessage) = 0;
  virtual void OnShowing() = 0;
  virtual void OnClicked() = 0;
  virtual void OnClosed() = 0;
  virtual void OnDestroy() = 0;
  virtual void OnRewarded() = 0;
};

}  // namespace sdk
