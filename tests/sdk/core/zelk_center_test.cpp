// SDK start-up, the centre's operations, settings from the settings document, secrets.
#include "sdk/core/zelk_center.h"

#include <thread>

#include "sdk/core/db_local.h"
#include "sdk/core/dev_info.h"
#include "sdk/core/thread_timer.h"
#include "sdk/core/zsdk.h"
#include "sdk/net/net_request.h"
#include "sdk/ui/view_ad_units.h"
#include "tests/sdk/core/zelk_sdk_fixture.h"

namespace {

using sdktest::SdkFixture;

class ZelkStartTest : public SdkFixture {};

TEST_F(ZelkStartTest, StartsInOrderAndReportsCreatedOnceAfterTheNetworksAnswer) {
  Configure({{"m_isTesting", true}});  // testing is switched on by the settings document
  Create();
  // Everything up to the client-id request happens inside Create.
  ASSERT_NE(sdk::ZelkCenter::Instance(), nullptr);
  EXPECT_EQ(sdk::ZelkFacades::Center(), sdk::ZelkCenter::_this());
  EXPECT_EQ(sdk::ZelkFacades::Ads(), sdk::ZelkAds::mi_this());
  EXPECT_NE(sdk::dbLocal::mi_this(), nullptr);
  EXPECT_NE(sdk::ThreadTimer::mi_this(), nullptr);
  EXPECT_NE(sdk::NetRequest::mi_this(), nullptr);
  ASSERT_NE(sdk::DevInfo::mi_this(), nullptr);
  EXPECT_EQ(sdk::DevInfo::mi_this()->_PACKAGE_NAME(), "com.studio.animalhospital");
  EXPECT_EQ(sdk::ZelkCenter::Instance()->transform()->position().y, 10.0f);
  EXPECT_EQ(eng::Device::Instance().sleepTimeout(), eng::kSleepNever);
  // Comparing the whole vector fixes both the order and the number of calls. The constructor is
  // call 0, so args[0] below holds the constructor's arguments.
  ASSERT_EQ(bridge_->calls, (std::vector<std::string>{"new com.zelkads.zelkplugin.ClientSDK", "GetClientID"}));
  // The plugin object gets the template's test flag and the children rating.
  EXPECT_EQ(std::get<bool>(bridge_->args[0][2]), true);
  EXPECT_EQ(std::get<int32_t>(bridge_->args[0][3]), 0);
  // No frame has been stepped and the client id is still unanswered, so there can be neither a
  // request nor a result yet.
  EXPECT_TRUE(http_.requests().empty());
  EXPECT_TRUE(results_.empty());

  ASSERT_TRUE(StepUntilCreated());
  const auto ev = Events();
  const int init = IndexOf(ev, "http_request _QURATOR_INIT");
  const int created = IndexOf(ev, "sdk_created");
  // A missing event gives a negative index, which would pass the less-than check below, so both
  // events must be found first.
  ASSERT_GE(init, 0);
  ASSERT_GE(created, 0);
  EXPECT_LT(init, created);
  EXPECT_LT(IndexOf(ev, "http_result _QURATOR_RESERVE"), created);  // both curator sources failed

  // Plugin calls: client id, then (first start) the referrer, then the stored scenario's
  // network with the test table's app id, before "created".
  const int referrer = bridge_->IndexOf("GetInstallRefferer");
  const int network = bridge_->IndexOf("AddNetworkInit");
  // Calls 0 and 1 are the constructor and GetClientID, so the referrer can be call 2 at the
  // earliest. Together with the next check this also makes network a valid index into args.
  ASSERT_GT(referrer, 1);
  ASSERT_GT(network, referrer);
  EXPECT_EQ(std::get<int32_t>(bridge_->args[network][0]), 3);
  EXPECT_EQ(std::get<std::string>(bridge_->args[network][1]), "test-admob-app");

  // The init request: type _SELECT, the types in use, reset.
  auto inits = http_.RequestsTo("/api/init");
  ASSERT_EQ(inits.size(), 1u);
  // Field returns a pointer that is null when the request lacks the field, so it is checked before
  // it is dereferenced.
  ASSERT_NE(inits[0].Field("AdTypeList"), nullptr);
  EXPECT_EQ(*inits[0].Field("AdTypeList"), "0,1");
  EXPECT_EQ(*inits[0].Field("AdTypeId"), "-2");
  EXPECT_EQ(*inits[0].Field("ResetQueue"), "1");
  EXPECT_EQ(inits[0].Field("GAID"), nullptr);  // children: no advertising id

  // After creation: frame rate, views' scenarios, the active-time counter.
  EXPECT_EQ(eng::Device::Instance().targetFrameRate(), 60);
  EXPECT_NE(sdk::ScenarioBanner::mc_this(), nullptr);
  EXPECT_NE(sdk::ScenarioInterstitial::mc_this(), nullptr);
  EXPECT_EQ(sdk::ScenarioReward::mc_this(), nullptr);  // switched off in the template
  // The bound after three seconds is 2, which leaves room for a second that is only partly
  // counted.
  StepSeconds(3);
  EXPECT_GE(sdk::ThreadTimer::mi_this()->m_activeTimeSecond, 2);
  // Comparing the full list also shows that the callback ran once, even after the extra seconds.
  EXPECT_EQ(results_, std::vector<sdk::EZelkResult>{sdk::EZelkResult::_INSTA});
  EXPECT_EQ(Count(Events(), "sdk_created"), 1);
}

TEST_F(ZelkStartTest, IsZelkWaitsDuringCreationAndAnswersAtOnceAfterwards) {
  Configure();
  // The preloader gets the creation function here because this test does not call Create() itself:
  // the first IsZelk has to set creation going.
  sdk::ZelkPreloader::SetCreator([](sdk::DL_OnResult r) { sdk::ZelkCenter::Create(r); });
  int first = 0, during = 0, after = 0;
  sdk::ZelkPreloader::IsZelk([&] { ++first; });
  sdk::ZelkPreloader::IsZelk([&] { ++during; });
  EXPECT_EQ(first + during, 0);
  // The loop stops in the frame where the first callback runs, so the check on "during" also shows
  // that both waiting callbacks were answered by that frame. The limit of 600 frames keeps a
  // failed start from hanging the test.
  for (int i = 0; i < 600 && first == 0; ++i) Step();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(during, 1);
  sdk::ZelkPreloader::IsZelk([&] { ++after; });
  // No frame is stepped between the call and this check, so the callback must have run inside
  // IsZelk.
  EXPECT_EQ(after, 1);

  // A second creation reports the existing SDK at once and makes nothing new.
  const size_t objects = world_->objectCount();
  std::vector<sdk::EZelkResult> second;
  sdk::ZelkCenter::Create([&](sdk::EZelkResult r) { second.push_back(r); });
  EXPECT_EQ(second, std::vector<sdk::EZelkResult>{sdk::EZelkResult::_ALREADY_INSTALLED});
  // The count was taken just before the second Create, so an object made and kept by that call
  // would show up here.
  EXPECT_EQ(world_->objectCount(), objects);
  EXPECT_EQ(bridge_->IndexOf("new com.zelkads.zelkplugin.ClientSDK"), 0);
  EXPECT_EQ(std::count(bridge_->calls.begin(), bridge_->calls.end(), "GetClientID"), 1);
  StepSeconds(2);
  EXPECT_EQ(Count(Events(), "sdk_created"), 1);
  // Three callbacks, one call each: 1 + 1 + 1 = 3. A repeated answer during the extra two seconds
  // would raise the sum.
  EXPECT_EQ(first + during + after, 3);
}

// A missing or broken template must not leave the child behind the preloader: one error
// line, then the SDK starts from built-in defaults (adverts off) and the settings document
// still applies.
TEST_F(ZelkStartTest, AMissingOrBrokenTemplateStartsFromBuiltInDefaults) {
  for (const char* path : {"sdk/no_such_template.json", "sdk/config.json"}) {
    SCOPED_TRACE(path);
    // The test framework has already run SetUp once for this test, so each pass takes that state
    // down before building a new one. The framework's own TearDown then matches the last SetUp.
    TearDown();
    SetUp();
    std::vector<std::string> errors;
    // Only lines of level Error are kept, so the count of exactly one below is not disturbed by
    // information or warnings.
    eng::log::SetSink([&](eng::LogLevel level, std::string_view l) {
      if (level == eng::LogLevel::Error) errors.emplace_back(l);
    });
    Configure({{"m_developerName", "Paws"}});
    sdk::ZelkCenter::SetTemplateForTests(path);
    Create();
    ASSERT_TRUE(StepUntilCreated(sdk::ZelkCenter::kStartupDeadline + 0.5f));
    EXPECT_EQ(results_, std::vector<sdk::EZelkResult>{sdk::EZelkResult::_INSTA});
    ASSERT_EQ(errors.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // test.
    EXPECT_EQ(errors[0].rfind("ERROR.. 001", 0), 0u) << errors[0];
    ASSERT_NE(sdk::ZelkCenter::Instance(), nullptr);
    // The name comes from the settings document, which shows that it is applied over the built-in
    // defaults too.
    EXPECT_EQ(sdk::ZelkCenter::Instance()->m_developerName, "Paws");
    auto* ads = sdk::ZelkAds::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->m_isTesting);
    EXPECT_FALSE(ads->m_bannerIsUse || ads->m_interstitialIsUse || ads->m_rewardIsUse);
    EXPECT_EQ(ads->me_contentRating, sdk::EContentRating::_CHILDREN);
  }
}

// The shipped template holds release values: nothing says "testing" to the servers or the
// plugin unless the settings document switches it on.
TEST_F(ZelkStartTest, TheShippedTemplateIsARelease) {
  Configure();
  Create();
  ASSERT_FALSE(bridge_->args.empty());
  // The same constructor argument is true in the first test, where the settings document switches
  // testing on.
  EXPECT_EQ(std::get<bool>(bridge_->args[0][2]), false);
  ASSERT_TRUE(StepUntilCreated());
  auto inits = http_.RequestsTo("/api/init");
  ASSERT_EQ(inits.size(), 1u);
  ASSERT_NE(inits[0].Field("Test"), nullptr);
  EXPECT_EQ(*inits[0].Field("Test"), "0");
}

// Whatever the plugin and the networks do, the SDK reports itself created within the
// start-up deadline, and rules that come later still reach the scenarios.
TEST_F(ZelkStartTest, StartUpHasADeadline) {
  struct Case {
    const char* name;
    float answerDelay;
    std::vector<int> silent;
    float within;
  };
  // In the first case the answer delay is far longer than the test runs, so only the start-up
  // deadline can finish creation. In the second the plugin answers quickly but network 3 stays
  // silent, so the shorter wait for networks sets the limit. Each limit has a small margin on top
  // for frame steps.
  const Case cases[] = {
      {"the plugin never answers the client id", 1e6f, {}, sdk::ZelkCenter::kStartupDeadline + 0.1f},
      {"a silent ad network", 0.05f, {3}, sdk::SdkConfig::Startup().networkInitWait + 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Configure({{"m_isTesting", true}});
    // The plugin's behaviour is set before Create, because the client id is requested inside that
    // call.
    plugin_.config().answerDelay = c.answerDelay;
    plugin_.config().silentNetworks = c.silent;
    Create();
    ASSERT_TRUE(StepUntilCreated(c.within));
    EXPECT_EQ(Count(Events(), "sdk_created"), 1);
    // Running on after creation gives late events a chance to report it a second time. The trace
    // and the callback counter are checked separately.
    StepSeconds(5);
    EXPECT_EQ(Count(Events(), "sdk_created"), 1) << "created once";
    EXPECT_EQ(created_, 1);
  }
}

TEST_F(ZelkStartTest, AdTypeListFollowsTheSwitches) {
  struct Case {
    bool banner, interstitial, reward;
    const char* list;  // nullptr: the field is left out
  };
  // The list holds the numbers of the types that are on: banner 0, interstitial 1, reward 2. With
  // only the interstitial on it is "1"; with none on the field is absent, not empty.
  const Case cases[] = {{true, true, true, "0,1,2"}, {false, true, false, "1"}, {false, false, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "(none)");
    TearDown();
    SetUp();
    // Each case sets all three switches, so the result does not depend on the template's values.
    Configure({{"m_bannerIsUse", c.banner}, {"m_interstitialIsUse", c.interstitial}, {"m_rewardIsUse", c.reward}});
    Create();
    ASSERT_TRUE(StepUntilCreated());
    auto inits = http_.RequestsTo("/api/init");
    ASSERT_EQ(inits.size(), 1u);
    if (c.list) {
      ASSERT_NE(inits[0].Field("AdTypeList"), nullptr);
      EXPECT_EQ(*inits[0].Field("AdTypeList"), c.list);
    } else {
      EXPECT_EQ(inits[0].Field("AdTypeList"), nullptr);
    }
  }
}

TEST_F(ZelkStartTest, SettingsDocumentOverridesTemplateFields) {
  std::vector<std::string> lines;
  // The sink is in place before Create, since complaints about settings are logged while the
  // document is applied.
  eng::log::SetSink([&](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
  // The entries cover different kinds of value: text, enum names, a number and a colour as an
  // array. They also include a bool given as text, an unknown field and a key that starts with an
  // underscore.
  sdk::SdkConfig::SetOverride({{"sdk",
                                {{"zelk",
                                  {{"m_zelkAdsAccountId", "acct-9"},
                                   {"me_storeType", "_AMAZON"},
                                   {"m_Amazon_PackageName", "com.example.amz"},
                                   {"m_interstitialPeriodShow", 45},
                                   {"me_bannerGravity", "TOP"},
                                   {"m_backgroungColor", {0, 0.5, 1, 1}},
                                   {"m_developerName", "Dev & Co"},
                                   {"m_urlYourSite", "https://site.test"},
                                   {"m_isAdmob", "yes"},
                                   {"m_noSuchField", 1},
                                   {"_comment", "ignored"}}}}}});
  Create();
  sdk::ZelkAds* ads = sdk::ZelkAds::Instance();
  sdk::ZelkCenter* center = sdk::ZelkCenter::Instance();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->_zelkAdsAccountId(), "acct-9");
  EXPECT_EQ(ads->_eStoreType(), sdk::EStoreType::_AMAZON);
  // The package name follows the store type, so the Amazon name is returned once me_storeType is
  // _AMAZON.
  EXPECT_EQ(ads->GetPackageName(), "com.example.amz");
  EXPECT_EQ(ads->_interstitialPeriodShow(), 45);
  EXPECT_EQ(ads->_eBannerGravity(), sdk::EGravity::TOP);
  EXPECT_FLOAT_EQ(ads->_backgroungColor().g, 0.5f);
  EXPECT_TRUE(ads->_isAdmob());  // a bad value keeps the template's
  EXPECT_EQ(center->m_developerName, "Dev & Co");
  EXPECT_EQ(center->_urlYourSite(), "https://site.test");
  EXPECT_EQ(sdk::DevInfo::mi_this()->_STORE_TYPE(), "3");
  auto mentions = [&](const char* what) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  // The wrongly typed field and the unknown one are each named in the log with their section,
  // while the underscore key is passed over without a line.
  EXPECT_TRUE(mentions("zelk.m_isAdmob"));
  EXPECT_TRUE(mentions("zelk.m_noSuchField"));
  EXPECT_FALSE(mentions("_comment"));
  // The site and store links follow the overridden store and names.
  EXPECT_EQ(center->UrlSite(), "https://site.test/amazon/com.example.amz");
  // The developer name is percent-encoded: the spaces become %20 and the ampersand %26. A bare
  // ampersand would end the query value after "Dev ".
  EXPECT_EQ(center->UrlMoreGames(), sdk::ZelkCenter::Addresses().amazonSearch + "Dev%20%26%20Co");
}

TEST_F(ZelkStartTest, TokenNeverReachesLogOrTrace) {
  const std::string token = "tok-SECRET-42";
  std::vector<std::string> lines;
  eng::log::SetSink([&](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
  Configure({{"m_zelkAdsToken", token}, {"m_eventsUID", "events-user"}});
  // A failing init sends start-up through its error handling as well, where addresses and answers
  // are most likely to be logged.
  http_.Set("/api/init", eng::FakeResponse::Status(500));
  Create();
  ASSERT_TRUE(StepUntilCreated());
  StepSeconds(15);  // session report, event channel, retries
  sdk::ZelkCenter::Instance()->AppQuit();
  Step(3);
  ASSERT_FALSE(http_.requests().empty());
  // The token really is part of the request address. Without this check the searches below could
  // pass simply because it was not in use.
  EXPECT_NE(http_.requests().front().url.find("token=" + token), std::string::npos);  // it is used
  // Searching for a piece of the token also catches a line that holds it cut short.
  for (const auto& l : lines) EXPECT_EQ(l.find("SECRET"), std::string::npos) << l;
  for (const auto& e : eng::trace::Captured()) EXPECT_EQ(e.dump().find("SECRET"), std::string::npos) << e.dump();

  // A refused token setting is named without its value.
  lines.clear();
  TearDown();
  SetUp();
  eng::log::SetSink([&](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
  // A number is given where text is expected, so the setting is refused and a complaint is logged.
  Configure({{"m_zelkAdsToken", 424242}});
  Create();
  // The loop below would pass on an empty list, so at least one line must have been logged.
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) EXPECT_EQ(l.find("424242"), std::string::npos) << l;
}

TEST_F(ZelkStartTest, QuitStopsTheCounterSendsSessionTimeTellsThePluginAndQuits) {
  Configure();
  Create();
  ASSERT_TRUE(StepUntilCreated());
  StepSeconds(5.5f);
  sdk::ThreadTimer* timer = sdk::ThreadTimer::mi_this();
  // The value is copied before quitting, to be compared with both the reported time and the
  // counter two seconds later.
  const int active = timer->m_activeTimeSecond;
  ASSERT_GE(active, 4);
  // Earlier requests are dropped so that the session request found below is one sent because of
  // AppQuit.
  http_.ClearRequests();
  sdk::ZelkFacades::Center()->AppQuit();
  // These three effects are checked before another frame runs, so they must happen inside AppQuit
  // itself. The session request is looked for only after two more frames.
  EXPECT_FALSE(timer->m_isRun);
  EXPECT_TRUE(device_.quitRequested());
  EXPECT_GE(bridge_->IndexOf("AppQuit"), 0);
  Step(2);
  auto sessions = http_.RequestsTo("/api/session");
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(*sessions[0].Field("TimerSec"), std::to_string(active));
  StepSeconds(2);
  EXPECT_EQ(timer->m_activeTimeSecond, active);  // no longer counting
}

TEST_F(ZelkStartTest, ClientIdFromAnotherThreadIsHandledOnTheMainThread) {
  plugin_.config().answerDelay = 1000;  // the plugin itself stays silent
  Configure();
  Create();
  Step(2);
  std::thread other([] { sdk::ZSDK::Instance()->OnGetClientID(1, "id-from-java", "14", "77"); });
  // Joining first means the call has fully returned before the checks, so the empty results cannot
  // be a matter of timing.
  other.join();
  EXPECT_TRUE(http_.RequestsTo("/api/init").empty());  // nothing ran on the other thread
  EXPECT_EQ(sdk::DevInfo::mi_this()->_CLIENT_ID(), "");
  // A single frame on the main thread is enough to take over the stored answer and send the init
  // request.
  Step();
  EXPECT_EQ(sdk::DevInfo::mi_this()->_CLIENT_ID(), "id-from-java");
  EXPECT_EQ(sdk::DevInfo::mi_this()->_OPERATING_SYSTEM_VERSION(), "14");
  auto inits = http_.RequestsTo("/api/init");
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(*inits[0].Field("GAID"), "id-from-java");
}

TEST_F(ZelkStartTest, ReferrerIsAskedOnlyOnTheFirstStart) {
  Configure();
  http_.Set("/api/install", eng::FakeResponse::Ok("{}"));
  Create();
  ASSERT_TRUE(StepUntilCreated());
  Step(5);
  EXPECT_GE(bridge_->IndexOf("GetInstallRefferer"), 0);
  ASSERT_EQ(http_.RequestsTo("/api/install").size(), 1u);
  EXPECT_FALSE(sdk::dbLocal::mi_this()->_firstStart());

  // The next run of the app, with the same stored preferences.
  Forget();
  // Forget and NewWorld replace the usual TearDown and SetUp here, because the stored preferences
  // have to survive into the second run.
  NewWorld();
  Configure();
  // The first run's calls are removed, otherwise its referrer request would still be found below.
  bridge_->calls.clear();
  created_ = 0;
  Create();
  ASSERT_TRUE(StepUntilCreated());
  Step(5);
  EXPECT_EQ(bridge_->IndexOf("GetInstallRefferer"), -1);
  // The recorded requests were not cleared, so a total of one is the first run's report and the
  // second run added none.
  EXPECT_EQ(http_.RequestsTo("/api/install").size(), 1u);
}

TEST_F(ZelkStartTest, StoreAndSiteLinksByStore) {
  using S = sdk::EStoreType;
  Configure({{"m_urlYourSite", "https://site.test"}, {"m_developerName", "Small Paws"},
             {"m_GooglePlay_PackageName", "com.paws.gp"}, {"m_Huawei_AppID", "10203"}});
  Create();
  auto* ads = sdk::ZelkAds::Instance();
  auto* center = sdk::ZelkCenter::Instance();
  const sdk::StoreAddresses& a = sdk::ZelkCenter::Addresses();
  struct Case {
    S store;
    std::string rate, site, more;
  };
  // Huawei's share link puts a "C" before the app id, giving C10203, while the site link uses the
  // plain 10203. Google Play's search puts "pub:" before the encoded developer name. Apple has no
  // identity here, so only the bare site address is left.
  const Case cases[] = {
      {S::_GOOGLE_PLAY, a.googlePlayDetails + "com.paws.gp", "https://site.test/googlePlay/com.paws.gp",
       a.googlePlaySearch + "pub:Small%20Paws"},
      {S::_HUAWEI, a.huaweiShare + "C10203", "https://site.test/huawei/10203", a.huaweiShare + "C10203"},
      {S::_APPLE, "", "https://site.test", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sdk::EnumName(c.store));
    // The store is changed after creation, so the links must be built from the current value at
    // each call.
    ads->me_storeType = c.store;
    // The device's list keeps growing from case to case; remembering its size lets the comparison
    // cover only the addresses opened by this one.
    const size_t opened = device_.openedAddresses().size();
    center->RateAppGotoMarket();
    center->OpenSite();
    center->MoreGames();
    std::vector<std::string> expected;
    // An empty address means that nothing may be opened, so it is left out of the expected list.
    // For Apple that leaves one address from three calls.
    for (const std::string* u : {&c.rate, &c.site, &c.more})
      if (!u->empty()) expected.push_back(*u);
    // Apple's identity is empty here and other stores have no site folder.
    std::vector<std::string> got(device_.openedAddresses().begin() + static_cast<std::ptrdiff_t>(opened),
                                 device_.openedAddresses().end());
    EXPECT_EQ(got, expected);
  }
}

TEST_F(ZelkStartTest, PauseFreezesTheActiveTime) {
  Configure();
  Create();
  ASSERT_TRUE(StepUntilCreated());
  StepSeconds(2);
  auto* center = sdk::ZelkCenter::Instance();
  const int before = sdk::ThreadTimer::mi_this()->m_activeTimeSecond;
  center->OnApplicationPause(true);
  StepSeconds(5);
  // Five seconds of frames pass while paused and the count must be exactly the same, not merely
  // close.
  EXPECT_EQ(sdk::ThreadTimer::mi_this()->m_activeTimeSecond, before);
  center->OnApplicationPause(false);
  StepSeconds(3);
  // The count must rise again after resuming, which shows that the pause held the counter and did
  // not end it.
  EXPECT_GT(sdk::ThreadTimer::mi_this()->m_activeTimeSecond, before);
}

}  // namespace

// The colour the game gives the banner's backdrop through the advertising facade reaches
// the strip behind the banner (it starts in the template's colour).
TEST_F(ZelkStartTest, TheBannerColourFromTheFacadeReachesTheStripBehindTheBanner) {
  Configure({{"m_backgroungColor", {0.9, 0.8, 0.6, 1}}});
  Create();
  ASSERT_TRUE(StepUntilCreated());
  // The strip takes up its colour while frames run, so a few are stepped before it is read, both
  // here and after the change.
  Step(2);
  auto* strip = sdk::ui::ViewBannerFon::_this();
  ASSERT_TRUE(strip && strip->mh_spRenFon);
  EXPECT_EQ(strip->mh_spRenFon->color, (eng::Color{0.9f, 0.8f, 0.6f, 1}));
  const eng::Color floor{0.84f, 0.67f, 0.5f, 1};
  // This colour differs from the configured one, so the check below cannot pass on the starting
  // colour.
  sdk::ZelkFacades::Ads()->BannerFonColor(floor);
  Step(2);
  EXPECT_EQ(strip->mh_spRenFon->color, floor);
  // The facade changes the stored setting as well as the visible strip, so later readers of the
  // setting get the new colour.
  EXPECT_EQ(sdk::ZelkFacades::AdsGet()->_backgroungColor(), floor);
}
