#pragma once
// The SDK's settings file: the base addresses of the maker's servers, by role.
//
// Read from the assets ("sdk/config.json"), then overridden member by member by the
// document the app passes in (animal_hospital --config FILE). Both documents have the
// form
//   {"servers": {"curator": "...", "static_init": "...", "session": "...",
//                "event": "...", "crash_report": "...", "events": "https://eNN.example",
//                "cdn_image": "...", "cdn_video": "...", "click": "..."}}
// (the override may also nest it as {"sdk": {"servers": {...}}}). An empty address
// means "offline": requests to that role fail at once and the SDK carries on with its
// stored values. An address must be https, or plain http to a loopback host, and may
// carry no query; anything else is refused with a log line and counts as empty.
// The analytics-event address is a template whose "NN" is replaced per run.
#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

struct ServerAddresses {
  std::string curator;      // "/api/init", "/api/gs"
  std::string staticInit;   // reserve of the init answer: "/stat/init/<store>/<account>"
  std::string session;      // "/api/session"
  std::string event;        // install, rate, ad events
  std::string crashReport;  // "/report"
  std::string events;       // analytics events, with the "NN" placeholder
  // Cross-promotion creatives: base addresses of their pictures and videos and of the
  // click redirect. The curator's global settings replace them once it has answered.
  std::string cdnImage;     // "cdn_image"
  std::string cdnVideo;     // "cdn_video"
  std::string click;        // "click"
};

// How long start-up waits for each outside party (seconds of game time). The first init
// request and its reserve have short time-outs of their own, and a network that has not
// answered its initialisation within the wait counts as refused, so the start menu comes
// within a few seconds whatever servers and networks do; what comes later is applied when
// it arrives. Settings member "startup": {"curator_init_timeout": 1.5, "reserve_timeout": 1,
// "network_init_wait": 2}; each is bounded to (0, kMaxStartupWait].
struct StartupTimes {
  static constexpr float kMaxStartupWait = 3.0f;
  float curatorInitTimeout = 1.5f;
  float reserveTimeout = 1.0f;
  float networkInitWait = 2.0f;
};

class SdkConfig {
 public:
  static constexpr const char* kAssetPath = "sdk/config.json";

  // The addresses in use (the assets file and the override, read on first use).
  static const ServerAddresses& Servers();
  // The start-up waits in use (defaults, then the assets file, then the override).
  static const StartupTimes& Startup();
  // Applies one document's "startup" member; false when a member was refused.
  static bool ApplyStartup(const nlohmann::json& document, StartupTimes& into);
  // Replaces the override document and re-reads the settings. A null document clears it.
  static void SetOverride(const nlohmann::json& document);
  // The override document as given (null when none): other parts of the SDK read their
  // own members from it.
  static const nlohmann::json& OverrideDocument();
  // Forgets what was read, so the next Servers() reads again (tests).
  static void Reset();
  // Applies one settings document onto `into`; returns false when the document had a bad
  // member (each bad member is logged and left as it was).
  static bool Apply(const nlohmann::json& document, ServerAddresses& into);
  // Empty when `address` may serve as a base address; else the reason.
  static std::string CheckBaseAddress(const std::string& address);
};

// The app's entry point for --config: the whole JSON document of the file.
inline void SetConfigOverride(const nlohmann::json& document) { SdkConfig::SetOverride(document); }

}  // namespace sdk
