/*
 * Lets a test start the SDK inside one process and move it forward frame by frame. SetUp clears
 * the static state, installs the fixture's own objects as the engine's instances and builds a
 * world. A test then calls Configure and after it Create, which reads the settings, and steps on
 * from there. What happened can be read from four places: the results, the bridge's call list, the
 * HTTP request log and the captured trace. TearDown removes the instances again, since they point
 * into the fixture.
 */
#pragma once
// The whole SDK on a fixed clock: the real template, the desktop plugin behind a bridge
// that records the plugin calls, scripted HTTP, in-memory preferences and a fixed device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/platform/fake_http.h"
#include "engine/platform/prefs.h"
#include "engine/anim/types.h"
#include "engine/physics/types.h"
#include "engine/render/types.h"
#include "sdk/ads/scenario.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/umtd.h"
#include "sdk/core/zelk_ads.h"
#include "sdk/core/zelk_center.h"
#include "sdk/core/zelk_preloader.h"
#include "sdk/platforms/desktop_plugin.h"
#include "sdk/platforms/main_thread.h"

namespace sdktest {

// Forwards to the desktop plugin and notes every call on the plugin's entry object.
class RecordingBridge final : public eng::JavaBridge {
 public:
  // Only a reference is kept, so the plugin must outlive the bridge. In the fixture plugin_ is
  // declared before bridge_ and is therefore destroyed after it.
  explicit RecordingBridge(sdk::DesktopPlugin& p) : p_(p) {}
  // calls and args grow together in Note, so the same index in both belongs to the same call.
  std::vector<std::string> calls;
  std::vector<eng::JavaArgs> args;

  eng::JavaRef Create(std::string_view c, const eng::JavaArgs& a) override {
    // Every creation is noted, whatever the class, since there is no object to test yet. The "new
    // " prefix keeps it apart from a method name.
    Note("new " + std::string(c), a);
    return p_.Create(c, a);
  }
  bool Call(const eng::JavaRef& o, std::string_view m, const eng::JavaArgs& a) override {
    // Noted before forwarding, so calls that the plugin triggers while handling this one come
    // later in the list.
    if (IsClient(o)) Note(std::string(m), a);
    return p_.Call(o, m, a);
  }
  std::optional<float> CallFloat(const eng::JavaRef& o, std::string_view m, const eng::JavaArgs& a) override {
    if (IsClient(o)) Note(std::string(m), a);
    return p_.CallFloat(o, m, a);
  }
  std::optional<std::string> CallString(const eng::JavaRef& o, std::string_view m, const eng::JavaArgs& a) override {
    // Forwarded without a note, like static reads and proxies, so these do not shift the indexes
    // in calls.
    return p_.CallString(o, m, a);
  }
  std::optional<eng::JavaValue> GetStatic(std::string_view c, std::string_view f) override { return p_.GetStatic(c, f); }
  eng::JavaRef CreateProxy(std::string_view i, std::shared_ptr<eng::JavaListener> l) override {
    return p_.CreateProxy(i, std::move(l));
  }
  // The index of the first call named `name` (-1 when none).
  int IndexOf(const std::string& name) const {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == name) return static_cast<int>(i);
    return -1;
  }

 private:
  // The reference is tested first, so a null one counts as not the client and is simply passed on.
  static bool IsClient(const eng::JavaRef& o) { return o && o->className() == "com.zelkads.zelkplugin.ClientSDK"; }
  void Note(std::string name, const eng::JavaArgs& a) {
    calls.push_back(std::move(name));
    args.push_back(a);
  }
  sdk::DesktopPlugin& p_;
};

inline nlohmann::json Servers() {
  return {{"servers",
           {{"curator", "https://curator.test"},
            {"static_init", "https://static.test"},
            {"session", "https://session.test"},
            {"event", "https://event.test"},
            {"crash_report", "https://crash.test"},
            {"events", "https://eNN.events.test"}}}};
}

class SdkFixture : public ::testing::Test {
 protected:
  // Some tests call TearDown and SetUp by hand to run several starts in one body. The members are
  // not constructed anew then, so everything a start can change has to be put back here.
  void SetUp() override {
    Forget();
    // Makes the calling thread the SDK's main thread, which the test with a second thread depends
    // on.
    sdk::main_thread::Mark();
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(1.0f / 60);
    results_.clear();
    created_ = 0;
    http_.Clear();
    http_.ClearRequests();
    device_.ClearQuit();
    eng::RegisterRenderTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterAnimTypes();
    prefs_.DeleteAll();
    eng::Prefs::SetInstance(&prefs_);
    device_.SetScreenSize(1280, 720);
    device_.SetFixedTime(1700000000000);
    eng::Device::SetInstance(&device_);
    eng::Http::SetInstance(&http_);
    plugin_.config() = sdk::DesktopPluginConfig{};
    // A new bridge starts with empty lists, so index 0 is again the first call of this start.
    bridge_ = std::make_unique<RecordingBridge>(plugin_);
    eng::JavaBridge::SetInstance(bridge_.get());
    sdk::RegisterZelkCenterTypes();
    eng::trace::CaptureToMemory(true);
    eng::trace::ClearCaptured();
    NewWorld();
  }
  // A fresh world with the plugin's pump (the SDK's singletons are left as they are).
  void NewWorld() {
    // The old world is destroyed before the new one is built; a plain assignment would have both
    // alive for a moment.
    world_.reset();
    world_ = std::make_unique<eng::World>();
    world_->CreateObject("Plugin")->AddComponent<sdk::DesktopPluginPump>()->plugin = &plugin_;
  }
  void TearDown() override {
    // The SDK is reset first, while its world, HTTP and preferences are still in place, and only
    // then are these taken away.
    Forget();
    world_.reset();
    eng::log::SetSink(nullptr);
    eng::trace::CaptureToMemory(false);
    eng::JavaBridge::SetInstance(nullptr);
    eng::Http::SetInstance(nullptr);
    eng::Device::SetInstance(nullptr);
    eng::Prefs::SetInstance(nullptr);
  }
  // Resets the SDK's static state and nothing else. Preferences and the HTTP log stay, so a test
  // can use it to play a restart of the app.
  static void Forget() {
    sdk::ZelkCenter::ResetForTests();
    sdk::ZelkPreloader::Reset();
    sdk::UMTD::ClearQueue();
    sdk::SdkConfig::SetOverride(nullptr);
  }

  // Settings document: the test servers plus a "zelk" member.
  void Configure(const nlohmann::json& zelk = nlohmann::json::object(), const nlohmann::json& extra = {}) {
    // The document is built from the servers each time, so members from an earlier Configure are
    // not carried over. Members of extra are set last and replace top-level ones of the same name;
    // the default extra is null and is skipped.
    nlohmann::json doc = Servers();
    doc["zelk"] = zelk;
    if (extra.is_object())
      for (auto it = extra.begin(); it != extra.end(); ++it) doc[it.key()] = it.value();
    sdk::SdkConfig::SetOverride(doc);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // HTTP is polled before the world steps, so an answer that completes now can be used in the
      // same frame.
      http_.Poll();
      world_->Step();
    }
  }
  // Adding 0.5 rounds to the nearest frame: 5.5 seconds give 330.5, cut to 330. Without it a
  // product just under a whole number would lose a frame.
  void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
  // Steps until the SDK reported itself created (at most `limit` seconds).
  bool StepUntilCreated(float limit = 10) {
    // created_ is tested before each frame, so nothing is stepped if creation has already been
    // reported. With the default limit it gives up after 600 frames and returns false.
    for (int i = 0; i < static_cast<int>(limit * 60) && created_ == 0; ++i) Step();
    return created_ > 0;
  }
  void Create() {
    sdk::ZelkCenter::Create([this](sdk::EZelkResult r) {
      // Every result is kept, but only _INSTA counts as created, so an error or "already
      // installed" does not end the wait.
      results_.push_back(r);
      if (r == sdk::EZelkResult::_INSTA) ++created_;
    });
  }

  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (auto& e : eng::trace::Captured()) {
      std::string name = e.value("ev", "");
      // HTTP events get their command added, as in "http_request _QURATOR_INIT", so that tests can
      // search for one particular request. Others keep the bare name.
      if (name == "http_request" || name == "http_result") name += " " + e.value("cmd", "");
      out.push_back(name);
    }
    return out;
  }
  static int IndexOf(const std::vector<std::string>& v, const std::string& x) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == x) return static_cast<int>(i);
    return -1;
  }
  static int Count(const std::vector<std::string>& v, const std::string& x) {
    return static_cast<int>(std::count(v.begin(), v.end(), x));
  }

  eng::Prefs prefs_;
  eng::DesktopDevice device_;
  eng::FakeHttp http_;
  sdk::DesktopPlugin plugin_;
  std::unique_ptr<RecordingBridge> bridge_;
  std::unique_ptr<eng::World> world_;
  std::vector<sdk::EZelkResult> results_;
  int created_ = 0;
};

}  // namespace sdktest
