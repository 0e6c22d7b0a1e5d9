// Drives the Java bridge and the SDK's plugin client against the Java plugin in a Java VM
// started inside this test process. Skipped when the build has no JDK or no VM library.
#include <gtest/gtest.h>

#ifdef AH_HAVE_JNI

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/backend/jni/jni_bridge.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "sdk/core/umtd.h"
#include "sdk/platforms/client.h"
#include "sdk/platforms/main_thread.h"

namespace {

using eng::JavaBridge;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a predefined macro, Clang through __has_feature.
#define AH_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature couldn't parse the call if it stood
// in the same condition as the defined() check.
#define AH_UNDER_ASAN 1
#endif
#endif

// The leak checker cannot walk a process that runs a Java VM (it faults on the VM's
// guarded memory), so a sanitizer build ends such a process before that check, keeping
// the test result as the exit status.
void ExitBeforeLeakCheck() { _exit(::testing::UnitTest::GetInstance()->Failed() ? 1 : 0); }

// One VM per process: every test shares it.
JavaBridge* Jvm(std::string* why) {
  // Declared before the bridge, whose initialiser writes to it. It is static so that each later
  // test gets the same reason when the VM did not start.
  static std::string error;
  // A static's initialiser runs once, so a failed start is remembered as null and not tried again.
  static JavaBridge* bridge = [] {
    JavaBridge* b = eng::backend::StartJavaVm({AH_ENGINE_BRIDGE_JAR, AH_ZELKPLUGIN_JAR}, &error);
#ifdef AH_UNDER_ASAN
    // Exit handlers run in reverse order of registration, so this one runs ahead of those
    // registered before the VM started, and its _exit() skips them.
    if (b) std::atexit(ExitBeforeLeakCheck);
#endif
    return b;
  }();
  *why = error;
  return bridge;
}

// Connects the SDK's client to a Java VM shared by the whole process, while the world, the device
// and the plugin settings are made fresh for each test. Answers come from Java threads at times
// the frame clock doesn't control, so tests wait with StepUntil(), which steps the world until the
// dispatcher has delivered them. Without a VM the tests skip themselves.
class JniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    bridge_ = Jvm(&why);
    // A skip here still leads to TearDown(), which is why that method returns early when there is
    // no bridge.
    if (!bridge_) GTEST_SKIP() << "no Java VM: " << why;
    JavaBridge::SetInstance(bridge_);
    sdk::main_thread::Mark();
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(1.0f / 60);
    device_.SetScreenSize(1080, 2400);
    eng::Device::SetInstance(&device_);
    sdk::UMTD::ClearQueue();
    world_ = std::make_unique<eng::World>();
    world_->CreateObject("Dispatcher")->AddComponent<sdk::UMTD>();
    settings_ = bridge_->Create("com.zelkads.zelkplugin.PluginSettings", {});
    ASSERT_TRUE(settings_);
    // The VM outlives each test, and what is set through this object affects plugin units that are
    // never handed it, so a fill or a rejected network left by an earlier test has to be undone.
    ASSERT_TRUE(bridge_->Call(settings_, "Reset", {}));
  }
  void TearDown() override {
    if (!bridge_) return;
    // The world is dropped while the bridge and device are still installed, so components are
    // destroyed before the instances go.
    world_.reset();
    sdk::UMTD::ClearQueue();
    JavaBridge::SetInstance(nullptr);
    eng::Device::SetInstance(nullptr);
  }
  // Steps frames until `done` holds (answers come from Java threads), at most ~5 s.
  template <class F> bool StepUntil(F done) {
    for (int i = 0; i < 5000; ++i) {
      if (done()) return true;
      world_->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, because the final step of the loop may have delivered the answer.
    return done();
  }

  JavaBridge* bridge_ = nullptr;
  eng::DesktopDevice device_;
  std::unique_ptr<eng::World> world_;
  eng::JavaRef settings_;
};

// ---- the bridge itself ----

struct Recorder : eng::JavaListener {
  // Guards calls and thread, which are written on a Java thread and read by the test.
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> calls;
  std::thread::id thread;
  void OnJavaCall(const std::string& method, const eng::JavaArgs&) override {
    std::lock_guard<std::mutex> g(m);
    calls.push_back(method);
    thread = std::this_thread::get_id();
    cv.notify_all();
  }
};


// Builds a string through a Java StringBuilder, with text, an int and a bool each finding its own
// overload of append. Text outside ASCII must survive both directions.
TEST_F(JniTest, CreateCallAndStaticFields) {
  auto sb = bridge_->Create("java.lang.StringBuilder", {std::string("Zürich ")});
  ASSERT_TRUE(sb);
  EXPECT_EQ(sb->className(), "java.lang.StringBuilder");
  EXPECT_TRUE(bridge_->Call(sb, "append", {std::string("🦒 ")}));
  EXPECT_TRUE(bridge_->Call(sb, "append", {int32_t{42}}));
  EXPECT_TRUE(bridge_->Call(sb, "append", {true}));
  EXPECT_EQ(bridge_->CallString(sb, "toString", {}).value_or("?"), "Zürich 🦒 42true");
  // "Zürich " is 7 units, the giraffe 2 as a surrogate pair and its space 1, "42" 2 and "true" 4,
  // which makes 16.
  EXPECT_EQ(bridge_->CallFloat(sb, "length", {}).value_or(-1), 16.0f);  // UTF-16 units

  auto max = bridge_->GetStatic("java.lang.Integer", "MAX_VALUE");
  ASSERT_TRUE(max);
  EXPECT_EQ(std::get<int32_t>(*max), 2147483647);
  auto pi = bridge_->GetStatic("java.lang.Math", "PI");
  ASSERT_TRUE(pi);
  // Math.PI is a double in Java and arrives as a float, hence the comparison with float tolerance.
  EXPECT_FLOAT_EQ(std::get<float>(*pi), 3.14159265f);
  auto activity = bridge_->GetStatic(sdk::Client::kPlayerClass, sdk::Client::kActivityField);
  ASSERT_TRUE(activity);
  EXPECT_TRUE(std::holds_alternative<eng::JavaRef>(*activity));
}

// Each failure must come back as an empty result and leave no Java exception pending, since JNI
// forbids most calls while one is. The closing substring call proves this on the same object.
TEST_F(JniTest, FailuresAreReportedAndCleared) {
  auto sb = bridge_->Create("java.lang.StringBuilder", {std::string("abc")});
  ASSERT_TRUE(sb);
  EXPECT_FALSE(bridge_->Create("com.example.Missing", {}));
  EXPECT_FALSE(bridge_->Call(sb, "noSuchMethod", {}));
  EXPECT_FALSE(bridge_->Call(sb, "append", {int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}}));  // no such arity
  // A Java exception inside the call (index out of range).
  EXPECT_FALSE(bridge_->CallString(sb, "substring", {int32_t{10}}));
  EXPECT_FALSE(bridge_->CallFloat(sb, "toString", {}));  // not a number
  EXPECT_FALSE(bridge_->GetStatic("java.lang.Integer", "NO_FIELD"));
  EXPECT_FALSE(bridge_->Call(nullptr, "toString", {}));
  EXPECT_FALSE(bridge_->CreateProxy("java.lang.String", nullptr));
  // StringBuilder is a class, and Java proxies can implement interfaces only.
  EXPECT_FALSE(bridge_->CreateProxy("java.lang.StringBuilder", std::make_shared<Recorder>()));
  // The bridge still works after every failure.
  EXPECT_EQ(bridge_->CallString(sb, "substring", {int32_t{1}}).value_or("?"), "bc");
}

// Hands a C++ listener to a Java Thread as its Runnable. The list must hold just "run", which also
// shows that the earlier toString call did not reach the listener.
TEST_F(JniTest, ProxyCallsArriveOnJavaThreads) {
  auto rec = std::make_shared<Recorder>();
  auto proxy = bridge_->CreateProxy("java.lang.Runnable", rec);
  ASSERT_TRUE(proxy);
  // Object methods are answered in Java and never reach the listener.
  EXPECT_TRUE(bridge_->CallString(proxy, "toString", {}).has_value());
  auto thread = bridge_->Create("java.lang.Thread", {proxy});
  ASSERT_TRUE(thread);
  ASSERT_TRUE(bridge_->Call(thread, "start", {}));
  std::unique_lock<std::mutex> lock(rec->m);
  // The predicate covers a run() that came before the wait began. The lock is held again once the
  // wait returns, so the reads below don't race with the Java thread.
  ASSERT_TRUE(rec->cv.wait_for(lock, std::chrono::seconds(5), [&] { return !rec->calls.empty(); }));
  EXPECT_EQ(rec->calls, std::vector<std::string>{"run"});
  EXPECT_NE(rec->thread, std::this_thread::get_id());
}

// ---- the plugin through the SDK's client ----

struct FakeZsdk : sdk::IOnZSDK {
  std::vector<std::string> log;
  bool offMainThread = false;
  // Starts at -1, which tests use to tell that no answer has come yet.
  int clientType = -1;
  std::string clientId = "?";
  std::vector<std::pair<sdk::EAdNetworkType::E, bool>> inits;
  void Note(std::string s) {
    if (!sdk::main_thread::IsCurrent()) offMainThread = true;
    log.push_back(std::move(s));
  }
  void OnAddNetworkInit(sdk::EAdNetworkType::E n, bool ok, const std::string&) override {
    Note("init");
    inits.emplace_back(n, ok);
  }
  void OnChangeOrientation(int o) override { Note("orientation " + std::to_string(o)); }
  void OnGetClientID(int type, const std::string& id, const std::string&, const std::string&) override {
    Note("clientId");
    clientType = type;
    clientId = id;
  }
  void OnGetInstallRefferer(const std::string& r) override { Note("referrer " + r); }
  void OnCheckPermissionCamera(sdk::EButtonResponse r) override {
    Note("camera " + std::string(sdk::EnumName(r)));
  }
  void OnCrashReport(const std::string&, const std::string&) override { Note("crash"); }
};

// Checks the whole path from the client to Java and back. The indexes into the log rely on answers
// coming in the order of the requests: client id, referrer, camera, and later the two networks.
TEST_F(JniTest, ClientStartsThePluginAndAnswersOnTheMainThread) {
  FakeZsdk zsdk;
  sdk::Client client(&zsdk, true, sdk::EContentRating::_TEEN);
  ASSERT_TRUE(client.hasPlugin());
  EXPECT_EQ(sdk::Client::mi_this(), &client);
  EXPECT_EQ(bridge_->CallString(client.plugin(), "Describe", {}).value_or(""), "testing=true rating=1 activity=true");

  client.GetClientID();
  client.GetInstallRefferer(sdk::EStoreType::_GOOGLE_PLAY);
  client.CheckPermissionCamera();
  ASSERT_TRUE(StepUntil([&] { return zsdk.log.size() >= 3; }));
  EXPECT_FALSE(zsdk.offMainThread);
  EXPECT_EQ(zsdk.clientType, 1);
  EXPECT_FALSE(zsdk.clientId.empty());
  EXPECT_EQ(zsdk.log[1], "referrer utm_source=example");
  EXPECT_EQ(zsdk.log[2], "camera _YES");

  ASSERT_TRUE(bridge_->Call(settings_, "SetRejectedNetwork", {int32_t{4}}));
  client.AddNetworkInit(sdk::EAdNetworkType::E::_APPLOVIN, "app");
  client.AddNetworkInit(sdk::EAdNetworkType::E::_FACEBOOK, "");
  ASSERT_TRUE(StepUntil([&] { return zsdk.inits.size() == 2; }));
  EXPECT_EQ(zsdk.inits[0], std::make_pair(sdk::EAdNetworkType::E::_APPLOVIN, true));
  EXPECT_EQ(zsdk.inits[1], std::make_pair(sdk::EAdNetworkType::E::_FACEBOOK, false));

  // 120 pixels of a 2400-pixel screen.
  EXPECT_FLOAT_EQ(client.BannerGetHeight(), 0.05f);
  EXPECT_FLOAT_EQ(client.BannerGetHeightExtra(sdk::EGravity::BOTTOM), 0.0f);
  // With a screen height of 0 there is nothing to divide by, and the client must answer 0.
  device_.SetScreenSize(1080, 0);
  EXPECT_EQ(client.BannerGetHeight(), 0.0f);
}

TEST_F(JniTest, ChildrenRatingGetsNoAdvertisingId) {
  FakeZsdk zsdk;
  sdk::Client client(&zsdk, false, sdk::EContentRating::_CHILDREN);
  EXPECT_EQ(bridge_->CallString(client.plugin(), "Describe", {}).value_or(""), "testing=false rating=0 activity=true");
  client.GetClientID();
  ASSERT_TRUE(StepUntil([&] { return zsdk.clientType >= 0; }));
  EXPECT_EQ(zsdk.clientId, "");
  EXPECT_EQ(zsdk.clientType, 0);
}

// Keeps a unit's reports in order and, through Note(), notices any that did not arrive on the main
// thread.
struct FakeUnit : sdk::IOnClientAdUnit {
  std::vector<std::string> log;
  bool offMainThread = false;
  void Note(std::string s) {
    if (!sdk::main_thread::IsCurrent()) offMainThread = true;
    log.push_back(std::move(s));
  }
  void OnLoaded() override { Note("loaded"); }
  void OnFailedToLoad(int code, const std::string&) override { Note("failed " + std::to_string(code)); }
  void OnShowing() override { Note("showing"); }
  void OnClicked() override { Note("clicked"); }
  void OnClosed() override { Note("closed"); }
  void OnDestroy() override { Note("destroy"); }
  void OnRewarded() override { Note("rewarded"); }
};

using Log = std::vector<std::string>;

// Runs each kind of unit against the Java plugin to its end and compares the whole log. The fill
// is set before the unit exists, and the wait after Load() accepts a failure as well as a success,
// so Show() is called in both situations.
TEST_F(JniTest, PluginUnitsLoadShowCloseAndDestroy) {
  struct Case {
    const char* name;
    char kind;  // 'i' interstitial, 'r' reward, 'b' banner
    sdk::EAdNetworkType::E network;
    bool fill;
    Log expected;
  };
  using N = sdk::EAdNetworkType::E;
  const Case cases[] = {
      {"interstitial", 'i', N::_ADMOB, true, {"loaded", "showing", "closed", "destroy"}},
      {"reward", 'r', N::_IRON_SOURCE, true, {"loaded", "showing", "rewarded", "closed", "destroy"}},
      // Asked to show without an advert, a full-screen unit still ends.
      {"no fill", 'i', N::_FACEBOOK, false, {"failed 3", "destroy"}},
      {"banner", 'b', N::_APPLOVIN, true, {"loaded", "showing", "destroy"}},
      // No plugin class for the SDK's own network: the load fails, the show ends the unit.
      {"no class", 'i', N::_CROSS_PROMOTION, true, {"failed 0", "destroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(bridge_->Call(settings_, "SetFill", {c.fill}));
    FakeUnit unit;
    sdk::ClientAdUnitType client(&unit);
    if (c.kind == 'i') client.CreateInterstitial(c.network);
    if (c.kind == 'r') client.CreateReward(c.network);
    if (c.kind == 'b') client.CreateBanner(c.network);
    // The plugin class is chosen by joining the kind of unit and the network's name; this one case
    // spells out the result.
    if (c.network == N::_APPLOVIN)
      EXPECT_EQ(client.unit()->className(), "com.zelkads.zelkplugin.exampleNetworks.ExampleBanner_APPLOVIN");
    client.Load("unit-id", sdk::EAdUnitPrice::_HIGH);
    ASSERT_TRUE(StepUntil([&] { return !unit.log.empty(); }));
    client.Show(30);
    // A banner doesn't close by itself, so the test ends it, but not before "showing" has been
    // logged, to keep the order of the log fixed.
    if (c.kind == 'b') {
      ASSERT_TRUE(StepUntil([&] { return unit.log.size() >= 2; }));
      client.Destroy();
    }
    ASSERT_TRUE(StepUntil([&] { return !unit.log.empty() && unit.log.back() == "destroy"; }));
    // A few more frames let a repeated or late report show up before the log is compared.
    for (int i = 0; i < 5; ++i) world_->Step();
    EXPECT_EQ(unit.log, c.expected);
    EXPECT_FALSE(unit.offMainThread);
  }
}

// Destroys the client straight after Load(), while the listener lives on. The pause gives the Java
// side time to answer and the frames let the dispatcher run whatever was queued; none of it may
// reach the listener.
TEST_F(JniTest, ReportsAfterTheClientIsGoneAreDropped) {
  FakeUnit unit;
  {
    sdk::ClientAdUnitType client(&unit);
    client.CreateInterstitial(sdk::EAdNetworkType::E::_ADMOB);
    client.Load("unit-id", sdk::EAdUnitPrice::_LOW);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 10; ++i) world_->Step();
  EXPECT_TRUE(unit.log.empty());
}

}  // namespace

#else

// The fixture is compiled out in this branch, so a plain TEST can use its name, and the suite
// still appears in the results as skipped.
TEST(JniTest, Skipped) { GTEST_SKIP() << "built without a JDK: the Java bridge is not tested"; }

#endif
