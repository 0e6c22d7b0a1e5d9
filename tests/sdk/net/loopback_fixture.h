#pragma once
// A test bed for the SDK's transport: the development server on a loopback port, the
// real libcurl client, a memory preference store, a device with fixed values and a world
// whose clock runs at a fixed 0.1 s per frame.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/backend/net/curl_http.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/prefs.h"
#include "sdk/core/db_local.h"
#include "sdk/core/dev_info.h"
#include "sdk/core/routine_host.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/sdk_hooks.h"
#include "sdk/core/thread_timer.h"
#include "sdk/net/answers.h"
#include "sdk/net/net_request.h"
#include "tools/devserver/dev_server.h"

namespace sdktest {

inline constexpr const char* kAuth = "?id=acc7&token=tok-SECRET-42";
inline constexpr const char* kToken = "tok-SECRET-42";

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(0.1f);
    prefs_ = std::make_unique<eng::Prefs>();
    eng::Prefs::SetInstance(prefs_.get());
    device_.SetDeviceName("Pixel");
    device_.SetDeviceModel("P7");
    device_.SetSystemLanguage(eng::SystemLanguage::English);
    device_.SetScreenSize(1080, 1920);
    device_.SetOrientation(eng::ScreenOrientation::Portrait);
    device_.SetFixedTime(1700000000123);
    eng::Device::SetInstance(&device_);
    std::string error;
    ASSERT_TRUE(server_.Start({}, &error)) << error;
    http_ = eng::backend::CreateCurlHttp();
    eng::Http::SetInstance(http_.get());
    sdk::SetConfigOverride(ServersAt(server_.baseUrl()));
    world_ = std::make_unique<eng::World>();
    host_ = world_->CreateObject("Sdk")->AddComponent<sdk::RoutineHostComponent>();
    sdk::SetRoutineHost(host_);
    sdk::SdkHooks::Reset();
    sdk::dbLocal::ResetForTests();
    sdk::dbLocal::Create();
    sdk::DevInfo::ResetForTests();
    sdk::DevInfo::Create("com.studio.test", sdk::EStoreType::_GOOGLE_PLAY);
    sdk::DevInfo::mi_this()->OnCreate(3, std::string("gaid-1"), std::string("13"), std::string("42"));
    sdk::NetRequest::ResetForTests();
    sdk::NetRequest::Create(host_, kAuth);
    // The frames here run a hundred times faster than real time, too fast for the first
    // init's short start-up time-out; the test of that time-out switches it back on.
    net().m_firstInitSent = true;
    eng::trace::CaptureToMemory(true);
    eng::trace::ClearCaptured();
  }

  void TearDown() override {
    sdk::NetRequest::ResetForTests();
    sdk::ThreadTimer::ResetForTests();
    sdk::SetRoutineHost(nullptr);
    world_.reset();
    eng::Http::SetInstance(nullptr);
    http_.reset();
    server_.Stop();
    eng::Prefs::SetInstance(nullptr);
    eng::Device::SetInstance(nullptr);
    sdk::SdkConfig::SetOverride(nullptr);
    sdk::SdkHooks::Reset();
    eng::trace::CaptureToMemory(false);
    eng::trace::ClearCaptured();
    eng::Time::SetFixedFrameTime(0);
  }

  static nlohmann::json ServersAt(const std::string& base) {
    return {{"servers",
             {{"curator", base},
              {"static_init", base},
              {"session", base},
              {"event", base},
              {"crash_report", base},
              {"events", base + "/eNN"}}}};
  }

  sdk::NetRequest& net() { return *sdk::NetRequest::Instance(); }

  void Frame() {
    world_->Step();
    eng::Http::Instance().Poll();
  }
  // Runs frames (a millisecond of wall time each, for the network) until pred holds.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  bool WaitRequests(size_t n) { return RunUntil([&] { return server_.requestCount() >= n; }); }
  // Lets every transfer in flight finish and its answer be handled.
  void Settle() {
    RunUntil([&] { return eng::Http::Instance().pending() == 0; });
    RunFrames(3);
  }

  // Trace events of one name.
  static std::vector<nlohmann::json> Traced(const std::string& ev) {
    std::vector<nlohmann::json> out;
    for (const auto& e : eng::trace::Captured())
      if (e.value("ev", "") == ev) out.push_back(e);
    return out;
  }

  std::unique_ptr<eng::Prefs> prefs_;
  eng::DesktopDevice device_;
  devserver::DevServer server_;
  std::unique_ptr<eng::Http> http_;
  std::unique_ptr<eng::World> world_;
  sdk::RoutineHostComponent* host_ = nullptr;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// "*" in an expected value matches any decimal number.
inline void ExpectFields(const Fields& actual, const Fields& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what << ": " << ::testing::PrintToString(actual);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].first, expected[i].first) << what << " field " << i;
    if (expected[i].second == "*") {
      EXPECT_FALSE(actual[i].second.empty()) << what << " " << expected[i].first;
      EXPECT_EQ(actual[i].second.find_first_not_of("0123456789"), std::string::npos)
          << what << " " << expected[i].first << " = " << actual[i].second;
    } else {
      EXPECT_EQ(actual[i].second, expected[i].second) << what << " " << expected[i].first;
    }
  }
}

}  // namespace sdktest
