#pragma once
// The SDK's build constants. The server base addresses are settings (sdk/config.json,
// overridable with --config), read through the functions below.
#include <string>

#include "sdk/core/sdk_config.h"

namespace sdk {

struct BuildConfig {
  // Seconds an ad unit price level stays locked after a failed load.
  static constexpr int _MIN_REQUEST_PERIOD_ADUTIN = 37;
  // Seconds between two scenario requests to the curator server.
  static constexpr int _TIMER_NEXT_LOAD_SCENARIO_QURATOR = 55;
  // Seconds between two reloads of the stored scenarios.
  static constexpr int _TIMER_NEXT_LOAD_SCENARIO_LOCAL = 34;

  static std::string _URL_QURATOR() { return SdkConfig::Servers().curator; }
  static std::string _URL_STATIC_INIT() { return SdkConfig::Servers().staticInit; }
  static std::string _URL_SESSION() { return SdkConfig::Servers().session; }
  static std::string _URL_EVENT() { return SdkConfig::Servers().event; }
  static std::string _URL_CRASH_REPORT() { return SdkConfig::Servers().crashReport; }
  // Contains the two-letter placeholder "NN".
  static std::string _URL_EVENTS() { return SdkConfig::Servers().events; }
};

// The SDK version sent to the servers as "SDKVerC".
inline constexpr const char* kSdkVersionFull = "6.1.3.4";

}  // namespace sdk
