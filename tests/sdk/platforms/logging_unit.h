#pragma once
// An ad unit listener that writes down every report it gets, in order.
#include <string>
#include <vector>

#include "sdk/platforms/client_interfaces.h"

namespace sdktest {

struct LoggingUnit : sdk::IOnClientAdUnit {
  std::vector<std::string> log;
  void OnLoaded() override { log.push_back("loaded"); }
  void OnFailedToLoad(int code, const std::string&) override { log.push_back("failed " + std::to_string(code)); }
  void OnShowing() override { log.push_back("showing"); }
  void OnClicked() override { log.push_back("clicked"); }
  void OnClosed() override { log.push_back("closed"); }
  void OnDestroy() override { log.push_back("destroy"); }
  void OnRewarded() override { log.push_back("rewarded"); }
};

}  // namespace sdktest
