#pragma once
// ZelkCenter: the SDK's centre, a component on the SDK object, and the SDK's start-up.
//
// Create() makes the SDK object from the template "Zelk/zelkCenter" (the prefab
// assets/sdk/zelkCenter.json), applies the settings document's "zelk" member on top of
// the template's fields, and starts the SDK in a fixed order: local store, curator,
// advertising facade, active-time counter, request catalogue, device information, ZSDK
// with the plugin client, and the client-id request. The client-id answer completes the
// device information and sends the curator's init request; once the networks named by the
// first rules have answered (or kStartupDeadline after Init at the latest), the SDK sets the frame rate, makes its views and scenarios,
// starts the active-time counter and the event channel, traces "sdk_created" and reports
// _INSTA.
//
// Settings document (animal_hospital --config FILE), member "zelk" (or "sdk"."zelk"):
//   {"zelk": {"m_zelkAdsAccountId": "...", "m_zelkAdsToken": "...", "me_storeType": "_HUAWEI",
//             "m_interstitialPeriodShow": 45, "m_eventsUID": "...", ...}}
// Each member names a field of ZelkAds or ZelkCenter as the template does; a bad or unknown
// member is logged (never with its value) and leaves the template's value.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/object.h"
#include "sdk/core/facades/i_zelk_center.h"

namespace sdk {

class ZelkAds;

// The SDK's own screens the centre opens. The views set it when they exist; each call
// returns false when its screen cannot be shown, and the centre then answers as when no
// screen exists (settings: finish at once; rate and quit: _ESC).
class IZelkDialogs {
 public:
  virtual ~IZelkDialogs() = default;
  virtual bool ShowSetting(DL_OnBeforeShowing _onBeforeShowing, DL_OnDone _onFinish) = 0;
  virtual bool RateApp(DL_OnButtonResponce _onButtonResponce) = 0;
  virtual bool AppQuitTry(DL_OnButtonResponce _onButtonResponce) = 0;
};

// Store and site addresses (settings of this implementation).
struct StoreAddresses {
  std::string googlePlayDetails = "market://details?id=";        // + package
  std::string googlePlaySearch = "market://search?q=";           // + "pub:" + developer
  std::string huaweiShare = "https://appgallery.huawei.com/#/app/";  // + "C" + app id
  std::string amazonProduct = "https://www.amazon.com/gp/mas/dl/android?p=";  // + package
  std::string amazonSearch = "https://www.amazon.com/gp/mas/dl/android?s=";   // + developer
};

class ZelkCenter : public eng::Component, public IZelkCenter, public IZelkCenterExtra {
  ENG_COMPONENT(ZelkCenter)
 public:
  static constexpr const char* M_SDK_VERSION_FULL = "6.1.3.4";
  static constexpr const char* kTemplate = "Zelk/zelkCenter";
  static constexpr const char* mk_music = "mk_musicZelkSetting";
  static constexpr const char* mk_sound = "mk_soundZelkSetting";

  ZelkCenter() = default;
  ZelkCenter(const ZelkCenter& o)
      : eng::Component(o), m_eventsUID(o.m_eventsUID), m_developerName(o.m_developerName), m_urlYourSite(o.m_urlYourSite) {}
  ~ZelkCenter() override;

  // Creates the SDK (see above). _onResult: _ALREADY_INSTALLED at once when it exists,
  // _INSTA when creation is complete. A missing or broken template is logged as one error
  // line ("ERROR.. 001: ...") and the SDK starts from built-in defaults (adverts off).
  static void Create(DL_OnResult _onResult);
  static const char* _SDK_VERSION_FULL() { return M_SDK_VERSION_FULL; }
  static IZelkCenter* _this() { return mi_this; }
  static ZelkCenter* Instance() { return mi_this; }
  // The asset path of a template name ("Zelk/zelkCenter" -> "sdk/zelkCenter.json").
  static std::string TemplateAssetPath(const std::string& name);
  // Another template (tests); empty restores the default.
  static void SetTemplateForTests(std::string assetPath);
  // Forgets the SDK's singletons and hooks (tests; the objects stay in their world).
  static void ResetForTests();

  static void SetDialogs(IZelkDialogs* dialogs) { dialogs_ = dialogs; }
  static StoreAddresses& Addresses();

  // Applies a settings document's "zelk" member to the SDK object's fields; false when a
  // member was refused.
  static bool ApplySettings(const nlohmann::json& document, eng::GameObject& sdkObject);

  // ---- settings ----
  bool m_isEventsActive = false;
  std::string m_eventsUID;
  std::string m_developerName;
  std::string m_urlYourSite;

  // Seconds of game time after Init by which the SDK reports itself created, answers or
  // not: the start menu must come within a few seconds whatever servers and networks do.
  static constexpr float kStartupDeadline = 2.5f;

  // Start-up steps.
  void Init(DL_OnResult _onResult);
  void OnQuratorInitFirst();
  // The application was paused (true) or resumed.
  void OnApplicationPause(bool _isPause);
  void SetMusic(bool _status);
  void SetSound(bool _status);

  // ---- IZelkCenter ----
  eng::Component* _routineHost() override { return this; }
  bool GetMusic() override;
  bool GetSound() override;
  int GetLanguage() override;
  void ShowSetting(DL_OnBeforeShowing _onBeforeShowing, DL_OnDone _onFinish) override;
  void GetData(DL_OnGetData _onGetData) override;
  void ChangeOrientation(ScreenOrientation _screenOrientation) override;
  void AddEvents(const std::string& _name, const std::string& _subName, const std::string& _extra,
                 int _value) override;
  void AppQuit() override;

  // ---- IZelkCenterExtra ----
  std::string _urlYourSite() override { return m_urlYourSite; }
  void RateApp(DL_OnButtonResponce _onButtonResponce) override;
  void RateAppGotoMarket() override;
  void OpenSite() override;
  void MoreGames() override;
  void SharedLink(const std::string& _title, const std::string& _link) override;
  void SharedImage(const std::string& _titleOrUrl, const std::string& _imageName,
                   const std::string& _imageType) override;
  void CheckPermissionCamera(DL_OnCheckPermissionCamera _onButtonResponce) override;
  void AppQuitTry(DL_OnButtonResponce _onButtonResponce) override;

  // The addresses the links open (empty: nothing is opened).
  static std::string UrlRateApp();
  std::string UrlSite() const;
  std::string UrlMoreGames() const;

  DL_OnResult mDL_onResult;

 private:
  void WireHooks();
  eng::Routine IEStartupDeadline();
  // The SDK object from built-in defaults, when the template is missing or broken.
  static ZelkCenter* CreateDefaultObject(eng::World& world);
  bool created_ = false;
  static inline ZelkCenter* mi_this = nullptr;
  static inline IZelkDialogs* dialogs_ = nullptr;
};

// The full SDK as the preloader's creator: after this, ZelkPreloader::IsZelk creates the
// SDK with ZelkCenter::Create. Where the process has no platform bridge (desktop), a
// desktop plugin is made from the settings document's "plugin" member, pumped every frame
// on the SDK object, and its full-screen test adverts are drawn by the engine. A test
// advert closes by itself after the plugin's "show_time" (a person may close it sooner).
void UseFullSdk();

// Registers the SDK object's component types (ZelkCenter, ZelkAds, the dispatcher, the
// unit tables, the desktop plugin's parts). Harmless twice.
void RegisterZelkCenterTypes();

}  // namespace sdk
