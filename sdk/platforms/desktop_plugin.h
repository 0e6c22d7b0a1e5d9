#pragma once
// The platform plugin on desktop: an in-process stand-in for the Java plugin that
// answers the same classes, methods and reports through the engine's bridge interface,
// so the SDK's client code is the same on every platform.
//
// It knows com.zelkads.zelkplugin.ClientSDK, the listener interfaces and the example
// units of networks 3..8 (ExampleBanner/ExampleInterstitial/ExampleReward + the
// network's enumeration name), and the engine player's activity field. Every report is
// delivered from Pump() on the main thread, after the configured delay (real time since
// start-up, which a fixed clock makes repeatable). With the children content rating no
// advertising id is reported.
//
// What it does is set by the "plugin" member of the SDK settings document
// ({"plugin": {...}} or {"sdk": {"plugin": {...}}}); see DesktopPluginConfig.
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/java_bridge.h"

namespace sdk {

struct DesktopPluginConfig {
  std::string clientId = "d35c7a0e-0000-4000-8000-00000000de5c";  // "client_id"
  std::string osVersion = "desktop";                              // "os_version"
  std::string bundleCode = "1";                                   // "bundle_code"
  std::string installReferrer = "utm_source=desktop";             // "install_referrer"
  float fill = 1.0f;          // "fill": share of loads that fill, 0..1, spread evenly
  int failCode = 3;           // "fail_code": the code of a load that does not fill
  float answerDelay = 0.05f;  // "answer_delay": client id, referrer, camera (seconds)
  float initDelay = 0.1f;     // "init_delay": network initialisation answers
  float loadDelay = 0.5f;     // "load_delay": unit load answers
  float showTime = 3.0f;      // "show_time": how long a full-screen advert stays
  std::vector<int> rejectNetworks;  // "reject_networks": answer their initialisation "refused"
  std::vector<int> silentNetworks;  // "silent_networks": never answer their initialisation
  bool rewardEarned = true;         // "reward_earned"
  bool failAfterShow = false;       // "fail_after_show": a shown full-screen unit fails and never ends
  bool neverClose = false;          // "never_close": a shown full-screen unit stays until destroyed
  float bannerHeightPixels = 150.0f;  // "banner_height_px"
  float bannerExtraPixels = 0.0f;     // "banner_extra_px"
  int cameraAnswer = 0;               // "camera_answer": an EButtonResponse value

  // Reads the "plugin" member of a settings document. A bad member is logged and keeps
  // its default; a document without the member gives the defaults.
  static DesktopPluginConfig FromJson(const nlohmann::json& document);
};

class DesktopPlugin final : public eng::JavaBridge {
 public:
  explicit DesktopPlugin(DesktopPluginConfig config = {});
  ~DesktopPlugin() override;

  const DesktopPluginConfig& config() const { return config_; }
  DesktopPluginConfig& config() { return config_; }

  // Delivers every report that is due. Call once per frame on the main thread
  // (DesktopPluginPump does).
  void Pump();
  size_t pendingReports() const { return queue_.size(); }

  // The full-screen advert on screen, for drawing it and for a person closing it (a
  // rewarded one then reports its reward when "reward_earned" is set).
  bool IsShowingFullScreen() const;
  void CloseFullScreen();
  // The gravity (an EGravity value) of the banner unit on screen: shown, and neither
  // hidden, destroyed nor loading again since; nothing while no banner is on screen.
  std::optional<int> ShownBannerGravity() const;

  // Bridge operations.
  eng::JavaRef Create(std::string_view className, const eng::JavaArgs& args) override;
  bool Call(const eng::JavaRef& object, std::string_view method, const eng::JavaArgs& args) override;
  std::optional<float> CallFloat(const eng::JavaRef& object, std::string_view method,
                                 const eng::JavaArgs& args) override;
  std::optional<std::string> CallString(const eng::JavaRef& object, std::string_view method,
                                        const eng::JavaArgs& args) override;
  std::optional<eng::JavaValue> GetStatic(std::string_view className, std::string_view field) override;
  eng::JavaRef CreateProxy(std::string_view interfaceName, std::shared_ptr<eng::JavaListener> listener) override;

  class Object;
  class Proxy;
  class ClientSdk;
  class Unit;

  // Queues `report` to run `delay` seconds from now (tests and the plugin's objects).
  void Schedule(float delay, std::function<void()> report);
  bool NextLoadFills();

 private:
  bool Invoke(const eng::JavaRef& object, std::string_view method, const eng::JavaArgs& args,
              eng::JavaValue* result);

  struct Report {
    double due;
    uint64_t order;
    std::function<void()> run;
  };
  DesktopPluginConfig config_;
  std::deque<Report> queue_;
  uint64_t nextOrder_ = 0;
  float fillCredit_ = 0.0f;
  std::weak_ptr<Unit> showing_;
  std::vector<std::weak_ptr<Unit>> banners_;
};

// Pumps a desktop plugin once per frame.
class DesktopPluginPump : public eng::Component {
  ENG_COMPONENT(DesktopPluginPump)
 public:
  DesktopPluginPump() = default;
  DesktopPluginPump(const DesktopPluginPump& o) : eng::Component(o), plugin(o.plugin) {}
  DesktopPlugin* plugin = nullptr;
  void Update() override {
    if (plugin) plugin->Pump();
  }
};

}  // namespace sdk
