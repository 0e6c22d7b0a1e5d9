// The desktop plugin through the SDK's client code, on a fixed clock.
#include "sdk/platforms/desktop_plugin.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "sdk/core/umtd.h"
#include "sdk/platforms/client.h"
#include "sdk/platforms/main_thread.h"
#include "tests/sdk/platforms/logging_unit.h"
#include "tests/sdk/platforms/plugin_world.h"

namespace {

using N = sdk::EAdNetworkType::E;
using Log = std::vector<std::string>;

// Runs the SDK's client code against the desktop plugin and checks the order and timing of the
// answers. Requests go in through the client, the world is stepped in frames of 0.1 s, and the
// listeners turn each report into a line of text that is compared with the expected log. Delays,
// refusals, fill and show time come from the plugin's config, which a test changes before the
// calls it should affect.
struct Zsdk : sdk::IOnZSDK {
  Log log;
  void OnAddNetworkInit(N n, bool ok, const std::string&) override {
    log.push_back("init " + sdk::EAdNetworkType::EnumName(n) + (ok ? " ok" : " refused"));
  }
  void OnChangeOrientation(int o) override { log.push_back("orientation " + std::to_string(o)); }
  void OnGetClientID(int type, const std::string& id, const std::string& os, const std::string& b) override {
    log.push_back("client " + std::to_string(type) + " [" + id + "] " + os + " " + b);
  }
  void OnGetInstallRefferer(const std::string& r) override { log.push_back("referrer " + r); }
  void OnCheckPermissionCamera(sdk::EButtonResponse r) override { log.push_back(std::string("camera ") + sdk::EnumName(r)); }
  void OnCrashReport(const std::string&, const std::string&) override { log.push_back("crash"); }
};

using Unit = sdktest::LoggingUnit;

// Puts a desktop device with a 1080x2400 screen behind the global device pointer; the banner
// height fraction is computed from that screen. The device is a member of the fixture, so the
// pointer is cleared in TearDown before the member goes away.
class DesktopPluginTest : public sdktest::PluginWorldTest {
 protected:
  void SetUp() override {
    device_.SetScreenSize(1080, 2400);
    eng::Device::SetInstance(&device_);
    PluginWorldTest::SetUp();
  }
  void TearDown() override {
    PluginWorldTest::TearDown();
    eng::Device::SetInstance(nullptr);
  }
  // Turns seconds into whole frames of 0.1 s. Adding 0.5 rounds to the nearest frame, so a product
  // that falls slightly below a whole number does not lose one: 0.3 gives 3 frames. Less than 0.05
  // s steps nothing.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 10 + 0.5f); ++i) world_.Step();
  }

  eng::DesktopDevice device_;
};

TEST_F(DesktopPluginTest, ClientAnswersAfterTheirDelays) {
  plugin_.config().answerDelay = 0.5f;
  plugin_.config().initDelay = 1.0f;
  plugin_.config().rejectNetworks = {4};
  plugin_.config().silentNetworks = {8};
  Zsdk z;
  sdk::Client client(&z, true, sdk::EContentRating::_ADULT);
  ASSERT_TRUE(client.hasPlugin());
  // The string shows that the constructor's arguments reached the plugin's object: the testing
  // flag as given, and the adult rating as 2.
  EXPECT_EQ(plugin_.CallString(client.plugin(), "Describe", {}).value_or(""), "testing=true rating=2");
  client.GetClientID();
  client.AddNetworkInit(N::_ADMOB, "app");
  client.AddNetworkInit(N::_FACEBOOK, "");
  client.AddNetworkInit(N::_IRON_SOURCE, "app");
  client.GetInstallRefferer(sdk::EStoreType::_AMAZON);
  // 0.3 s is still short of the 0.5 s answer delay, so the log must be empty.
  Seconds(0.3f);
  EXPECT_TRUE(z.log.empty());
  Seconds(0.4f);
  // At 0.7 s the two answers with the short delay are in. The referrer was asked for last, yet it
  // comes before the network answers, because the order follows the due time and not the order of
  // the calls.
  EXPECT_EQ(z.log, (Log{"client 1 [d35c7a0e-0000-4000-8000-00000000de5c] desktop 1", "referrer utm_source=desktop"}));
  Seconds(1.0f);
  // At 1.7 s the 1 s init delay has passed as well: one network accepts and one refuses, while the
  // third has said nothing.
  ASSERT_EQ(z.log.size(), 4u);
  EXPECT_EQ(z.log[2], "init _ADMOB ok");
  EXPECT_EQ(z.log[3], "init _FACEBOOK refused");
  Seconds(10);
  EXPECT_EQ(z.log.size(), 4u);  // the silent network never answers

  // The height is a fraction of the screen's height: 150 of 2400 pixels is 0.0625. The config is
  // read at the call, so setting it to 0 shows at once.
  EXPECT_FLOAT_EQ(client.BannerGetHeight(), 150.0f / 2400.0f);
  plugin_.config().bannerHeightPixels = 0;
  EXPECT_EQ(client.BannerGetHeight(), 0.0f);
}

TEST_F(DesktopPluginTest, ChildrenRatingReportsNoAdvertisingId) {
  Zsdk z;
  sdk::Client client(&z, false, sdk::EContentRating::_CHILDREN);
  client.GetClientID();
  client.SetContentRating(sdk::EContentRating::_TEEN);  // later changes do not matter for the answer asked before
  Seconds(0.5f);
  ASSERT_EQ(z.log.size(), 1u);
  // The rating that counts is the one in force when the id was asked for: type 0 and an empty id,
  // although the rating was raised before the answer came.
  EXPECT_EQ(z.log[0], "client 0 [] desktop 1");
}

TEST_F(DesktopPluginTest, ConfigFromSettingsDocument) {
  std::vector<std::string> warnings;
  // The sink captures the local vector by reference and is global, so it is taken away again right
  // after parsing, before the vector goes out of scope.
  eng::log::SetSink([&](eng::LogLevel l, std::string_view s) {
    if (l == eng::LogLevel::Warning) warnings.emplace_back(s);
  });
  auto c = sdk::DesktopPluginConfig::FromJson(nlohmann::json::parse(
      R"({"sdk": {"plugin": {"fill": 0.25, "load_delay": 2, "reject_networks": [3, 7],
          "never_close": true, "show_time": "long", "client_id": 5}}})"));
  eng::log::SetSink(nullptr);
  EXPECT_FLOAT_EQ(c.fill, 0.25f);
  EXPECT_FLOAT_EQ(c.loadDelay, 2.0f);
  EXPECT_EQ(c.rejectNetworks, (std::vector<int>{3, 7}));
  EXPECT_TRUE(c.neverClose);
  // "long" is not a number and 5 is not a string: each keeps its default and gives one warning,
  // which makes the two counted below.
  EXPECT_FLOAT_EQ(c.showTime, 3.0f);  // bad values keep their defaults
  EXPECT_EQ(c.clientId, sdk::DesktopPluginConfig{}.clientId);
  EXPECT_EQ(warnings.size(), 2u);
  // The "plugin" block is also accepted without the "sdk" level around it. A fill of 7 ends up as
  // 1, the same as with no document at all.
  auto d = sdk::DesktopPluginConfig::FromJson(nlohmann::json::parse(R"({"plugin": {"fill": 7}})"));
  EXPECT_FLOAT_EQ(d.fill, 1.0f);
  EXPECT_FLOAT_EQ(sdk::DesktopPluginConfig::FromJson(nullptr).fill, 1.0f);
}

TEST_F(DesktopPluginTest, UnitsFollowTheirSettings) {
  // One life of a unit: its kind (interstitial, reward or banner), an optional change to the
  // config, the price to load at, and the complete log it must leave.
  struct Case {
    const char* name;
    char kind;
    std::function<void(sdk::DesktopPluginConfig&)> set;
    sdk::EAdUnitPrice price;
    Log expected;
  };
  const Case cases[] = {
      {"interstitial", 'i', {}, sdk::EAdUnitPrice::_HIGH, {"loaded", "showing", "closed", "destroy"}},
      {"reward", 'r', {}, sdk::EAdUnitPrice::_LOW, {"loaded", "showing", "rewarded", "closed", "destroy"}},
      {"reward not earned", 'r', [](auto& c) { c.rewardEarned = false; }, sdk::EAdUnitPrice::_LOW,
       {"loaded", "showing", "closed", "destroy"}},
      {"no fill", 'i', [](auto& c) { c.fill = 0; }, sdk::EAdUnitPrice::_MEDIUM, {"failed 3", "destroy"}},
      {"bad price", 'i', {}, sdk::EAdUnitPrice::_ERROR, {"failed 1", "destroy"}},
      {"fails on screen", 'i', [](auto& c) { c.failAfterShow = true; }, sdk::EAdUnitPrice::_HIGH,
       {"loaded", "showing", "failed 13"}},
      {"banner", 'b', {}, sdk::EAdUnitPrice::_HIGH, {"loaded", "showing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the defaults, so a setting such as fill = 0 does not leak into the
    // next one.
    plugin_.config() = {};
    // Cases that keep the defaults have an empty function here, and calling an empty std::function
    // throws.
    if (c.set) c.set(plugin_.config());
    Unit unit;
    sdk::ClientAdUnitType client(&unit);
    if (c.kind == 'i') client.CreateInterstitial(N::_ADMOB);
    if (c.kind == 'r') client.CreateReward(N::_APPLOVIN);
    if (c.kind == 'b') client.CreateBanner(N::_HUADS);
    ASSERT_TRUE(client.hasUnit());
    client.Load("unit", c.price);
    Seconds(1);
    // Show is called even where the load failed; the expected logs of those cases end at
    // "destroy", so it must add nothing.
    client.Show(30);
    // Five seconds outlast the default show time of 3 s, so full-screen units have closed by
    // themselves, while the banner stays on without a "closed".
    Seconds(5);
    EXPECT_EQ(unit.log, c.expected);
    // The name is compared as a std::string, since comparing two char pointers would test
    // addresses and not text.
    EXPECT_FALSE(plugin_.IsShowingFullScreen() && c.name != std::string("fails on screen"));
  }
}

// A banner is destroyed at the end of every rotation and loaded again: each later load
// is answered (as on the device), and nothing of an earlier life arrives after it.
TEST_F(DesktopPluginTest, ADestroyedUnitAnswersLaterLoads) {
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  client.CreateBanner(N::_ADMOB);
  client.Load("unit", sdk::EAdUnitPrice::_HIGH);
  Seconds(1);
  client.Show(30);
  Seconds(1);
  client.Destroy();
  Seconds(1);
  EXPECT_EQ(unit.log, (Log{"loaded", "showing", "destroy"}));
  unit.log.clear();
  client.Load("unit", sdk::EAdUnitPrice::_HIGH);
  Seconds(1);
  EXPECT_EQ(unit.log, Log{"loaded"}) << "the second rotation loads";
  unit.log.clear();
  // No frame is stepped between these two calls, so the "destroy" report is still pending when the
  // new load starts. It must be dropped: arriving late, it would look like the end of the new
  // banner.
  client.Destroy();
  client.Load("unit", sdk::EAdUnitPrice::_MEDIUM);  // at once: the destroy belongs to the old life
  Seconds(1);
  EXPECT_EQ(unit.log, Log{"loaded"});
}

TEST_F(DesktopPluginTest, PersonClosesAnAdvertThatWouldStay) {
  plugin_.config().neverClose = true;
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  client.CreateInterstitial(N::_ENGINE_ADS);
  client.Load("unit", sdk::EAdUnitPrice::_HIGH);
  Seconds(1);
  client.Show(5);
  // Ten times the default show time, to show that the advert does not end on its own.
  Seconds(30);
  EXPECT_TRUE(plugin_.IsShowingFullScreen());
  EXPECT_EQ(unit.log, (Log{"loaded", "showing"}));
  plugin_.CloseFullScreen();
  EXPECT_FALSE(plugin_.IsShowingFullScreen());
  // No frame is stepped after CloseFullScreen, so both reports must have been delivered by the
  // time it returns.
  EXPECT_EQ(unit.log, (Log{"loaded", "showing", "closed", "destroy"}));
  client.Destroy();  // a destroyed unit does not end twice
  Seconds(1);
  EXPECT_EQ(unit.log.size(), 4u);
}

TEST_F(DesktopPluginTest, FillIsSpreadEvenly) {
  plugin_.config().fill = 0.5f;
  plugin_.config().loadDelay = 0;
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  client.CreateBanner(N::_ADMOB);
  for (int i = 0; i < 4; ++i) {
    client.Load("unit", sdk::EAdUnitPrice::_HIGH);
    Seconds(0.1f);
  }
  // The spread is regular and not random: at a fill of one half, loads fail and succeed in turn,
  // beginning with a failure. With no load delay, one frame per load is enough for its answer.
  EXPECT_EQ(unit.log, (Log{"failed 3", "loaded", "failed 3", "loaded"}));
}

TEST_F(DesktopPluginTest, UnknownClassesAndInterfacesFailLikeTheVm) {
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  client.CreateBanner(N::_ZELK_ADVERTISING);  // served by the SDK itself, not the plugin
  EXPECT_FALSE(client.hasUnit());
  client.Load("unit", sdk::EAdUnitPrice::_HIGH);
  client.Show(3);
  Seconds(0.1f);
  // Without a plugin unit behind it the client still answers the load, with code 0 and then
  // "destroy", so the caller is not left waiting. The Show adds nothing.
  EXPECT_EQ(unit.log, (Log{"failed 0", "destroy"}));
  // A listener that ignores its calls; it is there to have a valid object to pass, so that the
  // refusal comes from the interface name.
  struct Quiet : eng::JavaListener {
    void OnJavaCall(const std::string&, const eng::JavaArgs&) override {}
  };
  EXPECT_FALSE(plugin_.CreateProxy("java.lang.Runnable", std::make_shared<Quiet>()));
  EXPECT_FALSE(plugin_.Create("com.zelkads.zelkplugin.exampleNetworks.ExampleBanner_ADMOB", {int32_t{1}}));
  EXPECT_FALSE(plugin_.GetStatic("java.lang.Integer", "MAX_VALUE"));
}

}  // namespace
