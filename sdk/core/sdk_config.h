#pragma once
// The SDK's settings file: the base addresses of the maker's servers, by role.
//
// Read from the assets ("sdk/config.json"), then overridden member by member by the
// document the app passes in (animal_hospital --config FILE). Both documents have the
// form
//   {"servers": {"curator": "...", "static_init": "...", "session": "...",
//                "event": "...", "crash_report": "...", "events": "https://eNN.example"}}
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
};

class SdkConfig {
 public:
  static constexpr const char* kAssetPath = "sdk/config.json";

  // The addresses in use (the assets file and the override, read on first use).
  static const ServerAddresses& Servers();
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
