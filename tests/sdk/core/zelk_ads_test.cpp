// The advertising facade: its own answers, the guard on answers from below, and
// interstitial requests through the whole SDK and the desktop plugin.
#include "sdk/core/zelk_ads.h"

#include "sdk/core/zsdk.h"
#include "tests/sdk/core/zelk_sdk_fixture.h"

namespace {

using sdk::EAdUnitStatus;
using sdktest::SdkFixture;

TEST(ZelkAdsAlone, AnswersItselfWhenSwitchedOffOrWithoutScenarios) {
  sdk::ZelkAds::ResetForTests();
  sdk::ZelkAds ads;  // every type switched off
  std::vector<EAdUnitStatus> closed;
  int before = 0;
  // No frame is run here, so the answer has to come inside the call itself, and the covering
  // callback is not used.
  ads.InterstitialShow([&](bool) { ++before; }, [&](EAdUnitStatus s) { closed.push_back(s); });
  EXPECT_EQ(closed, std::vector<EAdUnitStatus>{EAdUnitStatus::_NOT_USED});  // at once
  EXPECT_EQ(ads.IsInterstitialReady(), EAdUnitStatus::_NOT_USED);
  EXPECT_EQ(ads.RewardIsReady(), EAdUnitStatus::_NOT_USED);
  EXPECT_EQ(ads.RewardGetTimeToShowing(), 99);
  EXPECT_EQ(ads.BannerGetHeight(), 0.0f);
  std::vector<std::string> rewards;
  ads.RewardShow([&](bool f, const std::string& k, const std::string& v) { rewards.push_back((f ? "+" : "-") + k + v); },
                 "k", "v");
  ads.RewardShowIgnore([&](bool f, const std::string& k, const std::string& v) { rewards.push_back((f ? "+" : "-") + k + v); },
                       "a", "b");
  // A refusal still hands back the caller's key and value, both with and without the ignore flag.
  EXPECT_EQ(rewards, (std::vector<std::string>{"-kv", "-ab"}));

  // In use but with no scenario link set, the answer changes from _NOT_USED to _NULL. It still
  // comes at once and without covering the game.
  ads.m_interstitialIsUse = true;  // in use, but no scenario yet
  ads.InterstitialShow({}, [&](EAdUnitStatus s) { closed.push_back(s); });
  EXPECT_EQ(closed.back(), EAdUnitStatus::_NULL);
  EXPECT_EQ(closed.size(), 2u);
  EXPECT_EQ(before, 0);
  ads.InterstitialShow({}, {});  // null callbacks are skipped

  const int period = ads.m_interstitialPeriodShow;
  // Zero and negative periods are ignored and the old value stays.
  ads.InterstitialSetPeriodShow(0);
  ads.InterstitialSetPeriodShow(-4);
  EXPECT_EQ(ads.m_interstitialPeriodShow, period);
  ads.InterstitialSetPeriodShow(12);
  EXPECT_EQ(ads.m_interstitialPeriodShow, 12);
}

TEST(ZelkAdsAlone, PackageNameByStore) {
  using S = sdk::EStoreType;
  struct Case {
    S store;
    const char* googlePlay;
    const char* amazon;
    const char* expected;
  };
  // Each store looks only at its own entry. For Google Play and Amazon a name needs more than 5
  // characters, otherwise the application id is used: "abcde" and "amz" both fall back. An unknown
  // store number falls back as well.
  const Case cases[] = {
      {S::_GOOGLE_PLAY, "com.a.b", "", "com.a.b"},
      {S::_GOOGLE_PLAY, "abcde", "", "app.id"},  // exactly 5 characters: too short
      {S::_GOOGLE_PLAY, "", "", "app.id"},
      {S::_HUAWEI, "com.a.b", "", "C1234"},
      {S::_APPLE, "com.a.b", "", "id987"},
      {S::_AMAZON, "", "com.amz.x", "com.amz.x"},
      {S::_AMAZON, "", "amz", "app.id"},
      {static_cast<S>(7), "com.a.b", "", "app.id"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sdk::ZelkAds::PackageNameFor(c.store, c.googlePlay, "C1234", "id987", c.amazon, "app.id"), c.expected)
        << sdk::ToInt(c.store) << " " << c.googlePlay << c.amazon;
}

// A scenario link that answers as told, to check the facade's guard.
struct ScriptedScenarios : sdk::IAdScenarios {
  // Both callbacks are kept and not called, so the test can fire them in an order that a
  // well-behaved scenario would not use.
  sdk::DL_OnBeforeShowing before;
  sdk::DL_OnInterstitialClosed closed;
  void BannerShow() override {}
  void BannerHide() override {}
  void BannerSetGravity() override {}
  void BannerFonColor(eng::Color) override {}
  EAdUnitStatus InterstitialIsReady() override { return EAdUnitStatus::_READY; }
  void InterstitialShow(sdk::DL_OnBeforeShowing b, sdk::DL_OnInterstitialClosed c) override {
    before = b;
    closed = c;
  }
  int RewardGetTimeToShowing() override { return 5; }
  EAdUnitStatus RewardIsReady() override { return EAdUnitStatus::_READY; }
  void RewardShow(sdk::DL_OnRewardFinished cb, bool, const std::string&, const std::string&) override {
    // Two answers with a changed key and value: the facade has to pass on the first only, and with
    // the caller's own key and value.
    cb(true, "changed", "changed");
    cb(false, "x", "y");
  }
};

TEST(ZelkAdsAlone, OneAnswerPerRequestAndTheCoverIsTakenBackFirst) {
  sdk::ZelkAds::ResetForTests();
  sdk::ZelkAds ads;
  ads.m_interstitialIsUse = ads.m_rewardIsUse = true;
  ScriptedScenarios scenarios;
  sdk::ZelkAds::SetScenarios(&scenarios);
  std::vector<std::string> log;
  ads.InterstitialShow([&](bool b) { log.push_back(b ? "cover" : "uncover"); },
                       [&](EAdUnitStatus s) { log.push_back(sdk::EnumName(s)); });
  scenarios.before(true);
  scenarios.before(true);            // repeated: passed once
  // The game is still covered at this point, so the facade adds the missing "uncover" before it
  // passes the answer on. After that the request is over, and the second answer and the late
  // uncovering are dropped.
  scenarios.closed(EAdUnitStatus::_SHOWED);  // without uncovering first
  scenarios.closed(EAdUnitStatus::_CLOSED);  // a second answer
  scenarios.before(false);
  EXPECT_EQ(log, (std::vector<std::string>{"cover", "uncover", "_SHOWED"}));

  std::vector<std::string> rewards;
  ads.RewardShow([&](bool f, const std::string& k, const std::string& v) { rewards.push_back((f ? "+" : "-") + k + v); },
                 "key", "val");
  EXPECT_EQ(rewards, std::vector<std::string>{"+keyval"});  // one answer, key and value unchanged
  // The scenario link is static and points to a local object, so it is removed before that object
  // ends.
  sdk::ZelkAds::ResetForTests();
}

class ZelkAdsSdkTest : public SdkFixture {};

TEST_F(ZelkAdsSdkTest, InterstitialAnsweredExactlyOncePerRequestWhateverThePluginDoes) {
  struct Case {
    const char* name;
    float fill;
    bool failAfterShow, neverClose;
    // True for "fails after show" too: the advert was on screen before it failed, so the cover
    // must have come and must be taken back.
    bool covers;  // an advert came on screen
  };
  const Case cases[] = {
      {"shown and closed", 1.0f, false, false, true},
      {"no fill", 0.0f, false, false, false},
      {"fails after show", 1.0f, true, false, true},
      {"never ends", 1.0f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new SDK and plugin. The settings below come after SetUp() and before
    // Create(), so the first load already follows them.
    TearDown();
    SetUp();
    // Shortened so that "never ends" is answered by the timeout within the 8 seconds stepped
    // below. The value is static and is put back to 60 after the loop.
    sdk::ScenarioInterstitial::kShowTimeout = 4.0f;
    nlohmann::json plugin = {{"fill", c.fill},
                             {"fail_after_show", c.failAfterShow},
                             {"never_close", c.neverClose},
                             {"show_time", 1.0},
                             {"load_delay", 0.2}};
    plugin_.config() = sdk::DesktopPluginConfig::FromJson({{"plugin", plugin}});
    Configure({{"m_bannerIsUse", false}});
    Create();
    ASSERT_TRUE(StepUntilCreated());
    StepSeconds(1);  // the first unit loads (or fails)
    sdk::IZelkAds* ads = sdk::ZelkFacades::Ads();
    int covered = 0, uncovered = 0;
    std::vector<EAdUnitStatus> closed;
    ads->InterstitialShow([&](bool b) { ++(b ? covered : uncovered); },
                          [&](EAdUnitStatus s) { closed.push_back(s); });
    StepSeconds(8);
    EXPECT_EQ(closed.size(), 1u);
    EXPECT_EQ(covered, c.covers ? 1 : 0);
    // Whatever the outcome, each covering is undone once, and without an advert there is neither.
    EXPECT_EQ(uncovered, covered);
    if (!c.failAfterShow && !c.neverClose) EXPECT_FALSE(plugin_.IsShowingFullScreen());
  }
  sdk::ScenarioInterstitial::kShowTimeout = 60.0f;
}

TEST_F(ZelkAdsSdkTest, OverlappingRequestsEachGetOneAnswer) {
  plugin_.config().showTime = 1.0f;
  plugin_.config().loadDelay = 0.2f;
  Configure({{"m_bannerIsUse", false}});
  Create();
  ASSERT_TRUE(StepUntilCreated());
  StepSeconds(1);
  std::vector<int> answers(3, 0);
  // All three requests are made in the same frame. i is captured by value, so each callback counts
  // for its own request.
  for (int i = 0; i < 3; ++i) sdk::ZelkFacades::Ads()->InterstitialShow({}, [&answers, i](EAdUnitStatus) { ++answers[i]; });
  // Longer than the show timeout of 60 s, so even a request that only the timeout ends has had its
  // answer.
  StepSeconds(70);
  EXPECT_EQ(answers, (std::vector<int>{1, 1, 1}));
}

TEST_F(ZelkAdsSdkTest, BannerHeightComesFromThePluginWhenTheBannerIsUsed) {
  plugin_.config().bannerHeightPixels = 72;
  plugin_.config().bannerExtraPixels = 36;
  Configure();
  Create();
  ASSERT_TRUE(StepUntilCreated());
  // The banner's height and the extra height are added before the division: 108 / 720 = 0.15.
  EXPECT_FLOAT_EQ(sdk::ZelkFacades::Ads()->BannerGetHeight(), (72.0f + 36.0f) / 720.0f);
  EXPECT_GE(bridge_->IndexOf("BannerGetHeightExtra"), 0);
  // args runs parallel to calls, so the index of a call also finds its arguments. The first one
  // here is the gravity.
  EXPECT_EQ(std::get<int32_t>(bridge_->args[bridge_->IndexOf("BannerGetHeightExtra")][0]),
            sdk::ToInt(sdk::EGravity::BOTTOM));
  sdk::ZelkAds::Instance()->m_bannerIsUse = false;
  // Emptied so that the check below sees only what the next height request causes.
  bridge_->calls.clear();
  EXPECT_EQ(sdk::ZelkFacades::Ads()->BannerGetHeight(), 0.0f);
  EXPECT_TRUE(bridge_->calls.empty());  // the plugin is not asked
}

// A second request while the question is open gets the same answer; the plugin is asked once.
TEST_F(ZelkAdsSdkTest, CameraPermissionWhilePendingGetsTheSameAnswer) {
  plugin_.config().cameraAnswer = sdk::ToInt(sdk::EButtonResponse::_YES);
  Configure();
  Create();
  std::vector<std::string> answers;
  auto* extra = sdk::ZelkFacades::CenterExtra();
  // No step is run between the two requests, so the second arrives while the first is still
  // waiting and joins it.
  extra->CheckPermissionCamera([&](sdk::EButtonResponse r) { answers.push_back(std::string("first ") + sdk::EnumName(r)); });
  extra->CheckPermissionCamera([&](sdk::EButtonResponse r) { answers.push_back(std::string("second ") + sdk::EnumName(r)); });
  StepSeconds(1);
  EXPECT_EQ(answers, (std::vector<std::string>{"first _YES", "second _YES"}));
  EXPECT_EQ(std::count(bridge_->calls.begin(), bridge_->calls.end(), "CheckPermissionCamera"), 1);
  // The earlier question is closed by now. A request made afterwards must get an answer of its own
  // and not wait on the finished one.
  extra->CheckPermissionCamera([&](sdk::EButtonResponse r) { answers.push_back(std::string("third ") + sdk::EnumName(r)); });
  StepSeconds(1);
  EXPECT_EQ(answers.back(), "third _YES");
}

TEST_F(ZelkAdsSdkTest, OwnAndUnservedNetworksAreAnsweredWithoutThePlugin) {
  using N = sdk::EAdNetworkType::E;
  Configure({{"me_storeType", "_HUAWEI"}});
  Create();
  std::vector<std::string> answers;
  // Set after Create() and before the first AddNetworkInit(), as the own and refused networks
  // answer inside that call.
  sdk::ZSDK::Links().onNetworkInit = [&](N n, bool ok) {
    answers.push_back(sdk::EAdNetworkType::EnumName(n) + (ok ? " ok" : " refused"));
  };
  bridge_->calls.clear();
  sdk::IZSDK* z = sdk::ZSDK::mi_this();
  z->AddNetworkInit(N::_CROSS_PROMOTION);
  z->AddNetworkInit(N::_ADMOB);  // a Huawei build cannot serve it
  z->AddNetworkInit(N::_GAME_OFFERS);
  // No frame has run, so both answers came at once. _GAME_OFFERS brings neither an answer nor a
  // call to the plugin.
  EXPECT_EQ(answers, (std::vector<std::string>{"_CROSS_PROMOTION ok", "_ADMOB refused"}));
  EXPECT_TRUE(bridge_->calls.empty());
  z->AddNetworkInit(N::_HUADS);  // a Huawei build asks the plugin
  EXPECT_EQ(bridge_->calls, std::vector<std::string>{"AddNetworkInit"});
  // The answer for _HUADS comes from the plugin and needs time to arrive, unlike the ones above.
  StepSeconds(1);
  EXPECT_NE(std::find(answers.begin(), answers.end(), "_HUADS ok"), answers.end());
}

}  // namespace
