// Ad units: price-level locks, failure reporting by code, creative loaders and the unit
// tables.
#include "engine/core/type_registry.h"
#include "ads_fixture.h"
#include "tests/sdk/platforms/logging_unit.h"

namespace adstest {
namespace {

// An 8x8 PNG: pictures from the network are PNG or JPEG.
const std::string kPng("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x08\x08\x06\x00\x00\x00\xc4\x0f\xbe\x8b\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf0\x59\x1f\xf0\x1f\x1f\x66\x18\x19\x0a\x00\x58\x2d\x92\x81\xf2\x15\x09\x8a\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 75);

// The cross-promotion screens, recording what they are asked.
struct FakeViews : sdk::IPromotionViews {
  // The tests flip this to make CanShow refuse, which stands for having no screen for the ad.
  bool can = true;
  std::vector<std::string> calls;
  bool CanShow(T) const override { return can; }
  // Neither pointer is called back, so a "showing" entry in a listener's log comes from the loader
  // and not from the views.
  void ShowBanner(sdk::IOnLoaderAdUnit*, sdk::IOnClientAdUnit*, const std::string& click) override {
    calls.push_back("banner " + click);
  }
  void HideBanner() override { calls.push_back("hide banner"); }
  void ShowInterstitial(sdk::IOnLoaderAdUnit*, sdk::IOnClientAdUnit*, const std::string& click, int t) override {
    calls.push_back("interstitial " + click + " " + std::to_string(t));
  }
  void ShowReward(sdk::IOnLoaderAdUnit*, sdk::IOnClientAdUnit*, const std::string& click, int t) override {
    calls.push_back("reward " + click + " " + std::to_string(t));
  }
  void Forget(sdk::IOnLoaderAdUnit*) override { calls.push_back("forget"); }
};

using Listener = sdktest::LoggingUnit;

// Builds a creative with fixed id, click address and title. Only the picture and video paths vary,
// since they decide whether a load succeeds and which code it fails with.
std::shared_ptr<sdk::RuleCrossData> Creative(std::string icon, std::string screen, std::string video = "") {
  auto c = std::make_shared<sdk::RuleCrossData>();
  c->m_zelkAdId = "ad-9";
  c->m_urlIcon = std::move(icon);
  c->m_urlScreen = std::move(screen);
  c->m_urlVideo = std::move(video);
  c->m_urlClick = "/click/9";
  c->m_title = "Zoo";
  return c;
}

// The price level indexes the id list, so level 1 loads "mid". A failure locks that level alone
// for 37 s: it is refused at 20 s, level 0 still loads, and at 20 + 18 = 38 s level 1 loads again.
TEST_F(AdsTest, AFailedPluginLevelIsLockedAndItsReloadRefusedWithoutAReport) {
  sdk::ExampleBanner banner(nullptr, N::_ADMOB, {"lo", "mid", "hi"});
  banner.CreateClient();
  FakeUnit* u = UnitFor(T::_BANNER, N::_ADMOB);
  banner.Load(1, 5, nullptr);
  EXPECT_EQ(u->calls, (std::vector<std::string>{"load mid 1"}));
  EXPECT_EQ(banner.m_ruleId, 0) << "plugin loads carry no rule id";
  u->listener->OnFailedToLoad(3, "no fill");
  EXPECT_TRUE(banner.IsLock());
  Seconds(20.0f);
  banner.Load(1, 5, nullptr);  // within 37 s: refused
  EXPECT_EQ(u->Count("load"), 1u);
  EXPECT_EQ(banner._eAdUnitStatus(), S::_NULL) << "refused, then destroyed";
  banner.Load(0, 5, nullptr);  // another level is free
  EXPECT_EQ(u->Count("load"), 2u);
  Seconds(18.0f);
  // The level 0 load was never answered. Resetting the status by hand leaves the lock as the only
  // thing that can decide the next load.
  banner.me_adUnitStatus = S::_NULL;
  banner.Load(1, 5, nullptr);
  EXPECT_EQ(u->Count("load mid"), 2u) << "the lock is over after 37 s";
  // Frames are run first so that a queued report would have had time to go out; otherwise the
  // empty result would prove little.
  Frames(3);
  EXPECT_TRUE(Sent("/api/ETLoadFailed").empty()) << "plugin failures and refusals are not sent";
}

// Locking again at 10 s must keep the first expiry, or repeated failures could hold a level back
// without end. At 10 + 28 = 38 s the 37 s lock has run out, so a new one is set with a later time.
TEST_F(AdsTest, AnActiveLockIsNotExtended) {
  sdk::ExampleInterstitial unit(nullptr, N::_FACEBOOK, {"a", "b", "c"});
  unit.m_adUnitPrice = 2;
  unit.SetLock();
  const int64_t first = unit.mm_timeLock[2];
  Seconds(10.0f);
  unit.SetLock();
  EXPECT_EQ(unit.mm_timeLock[2], first);
  Seconds(28.0f);
  unit.SetLock();
  EXPECT_GT(unit.mm_timeLock[2], first);
}

// Reporting and locking are separate decisions. In this table the plugin networks lock the price
// level and send nothing, while the others never lock and send a report depending on the code:
// cross promotion stays silent for 2 but reports 3.
TEST_F(AdsTest, LoadFailuresAreReportedByNetworkAndCode) {
  struct Case {
    N network;
    int code;
    bool sent;
    bool locked;
  };
  const std::vector<Case> cases = {
      {N::_CROSS_PROMOTION, 2, false, false}, {N::_CROSS_PROMOTION, 3, true, false},
      {N::_ZELK_ADVERTISING, 101, true, false}, {N::_EXCHANGE, sdk::kLoadRefusedLocally, false, false},
      {N::_ADMOB, 3, false, true},            {N::_IRON_SOURCE, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sdk::EAdNetworkType::EnumName(c.network) + " code " + std::to_string(c.code));
    // Requests from the previous case are dropped, so the count below belongs to this case alone.
    http_.ClearRequests();
    sdk::ExampleInterstitial unit(nullptr, c.network, {"a", "b", "c"});
    unit.m_adUnitPrice = 1;
    unit.m_zelkAdId = "z1";
    // The unit is put into the loading state by hand and the failure delivered directly, so no
    // client or real load is involved.
    unit.me_adUnitStatus = S::_LOADING;
    unit.OnFailedToLoad(c.code, "x");
    EXPECT_EQ(unit._eAdUnitStatus(), S::_FAILED);
    Frames(2);
    auto sent = Sent("/api/ETLoadFailed");
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(*sent[0].Field("ErrorType"), std::to_string(c.code));
      EXPECT_EQ(*sent[0].Field("ZelkAdId"), "z1");
      EXPECT_EQ(*sent[0].Field("AdTypeId"), "1");
    }
    EXPECT_EQ(unit.IsLock(), c.locked);
  }
}

// A load that cannot work must end in the failed state without a lock and without reaching a
// plugin. Three ids make 0 to 2 the valid prices, so 3 and -99 both fall outside the table.
TEST_F(AdsTest, BadLoadsFailInsteadOfReadingPastTheTables) {
  struct Case {
    const char* name;
    N network;
    int price;
    bool views;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"price above high", N::_ADMOB, 3, true, "failed 8"},
      {"negative price", N::_ADMOB, -99, true, "failed 8"},
      {"exchange rule without a creative", N::_EXCHANGE, 2, true, "failed 100"},
      {"own network without a screen to show it", N::_CROSS_PROMOTION, 2, false, "failed 13"},
      {"offers network has no client", N::_GAME_OFFERS, 2, true, "failed 0"},
  };
  FakeViews views;
  // The environment holds a pointer to views, so changing can inside the loops takes effect for
  // the next load.
  sdk::AdsEnv::Get().views = &views;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    views.can = c.views;
    sdk::ExampleReward unit(nullptr, c.network, {"a", "b", "c"});
    unit.CreateClient();
    unit.Load(c.price, 4, nullptr);
    Frames(2);
    EXPECT_EQ(unit._eAdUnitStatus(), S::_FAILED);
    EXPECT_FALSE(unit.IsLock());
    // Not every network has a plugin unit; where none was made there is nothing that could have
    // been asked to load.
    if (FakeUnit* u = UnitFor(T::_REWARD, c.network)) {
      EXPECT_EQ(u->Count("load"), 0u);
    }
    units_.clear();  // the unit goes with this iteration
  }
  // The failure codes reach the unit's listener as written.
  for (const Case& c : cases) {
    // Two cases remain. The exchange without a creative gives 100. Cross promotion gives 13
    // although its creative is null as well, so the check for a screen comes before the check for
    // a creative.
    if (c.network == N::_ADMOB || c.network == N::_GAME_OFFERS) continue;
    SCOPED_TRACE(c.name);
    views.can = c.views;
    Listener l;
    sdk::LoaderInterstitial loader(&l);
    loader.Load(c.network, nullptr, 4);
    Frames(2);
    EXPECT_EQ(l.log, (std::vector<std::string>{c.failure}));
  }
}

// Adds what creative loaders need on top of the ads fixture: recording views, base addresses and
// two pictures that can be fetched. Paths not set here, such as /gone.png, serve the tests as
// missing pictures.
class LoaderTest : public AdsTest {
 public:
  void SetUp() override {
    AdsTest::SetUp();
    sdk::AdsEnv::Get().views = &views_;
    sdk::LoaderAdUnit::SetUrlDomins("http://127.0.0.1:9", "http://127.0.0.1:9");
    http_.Set("/icon.png", eng::FakeResponse::Ok(kPng));
    http_.Set("/screen.png", eng::FakeResponse::Ok(kPng));
  }
  FakeViews views_;
};

// A banner needs only one of its two pictures, while an interstitial needs both. Code 100 means a
// required path is absent, 101 a failed icon and 102 a failed picture. Code 103 covers a failed
// banner picture as well as a reward whose video cannot be had.
TEST_F(LoaderTest, CreativesLoadTheirPicturesOrFailWithTheirCode) {
  struct Case {
    const char* name;
    T kind;
    std::shared_ptr<sdk::RuleCrossData> creative;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"banner with icon and picture", T::_BANNER, Creative("/icon.png", "/screen.png"), "loaded"},
      {"banner with only a picture", T::_BANNER, Creative("", "/screen.png"), "loaded"},
      {"banner with neither", T::_BANNER, Creative("", ""), "failed 100"},
      {"banner picture missing", T::_BANNER, Creative("", "/gone.png"), "failed 103"},
      {"interstitial", T::_INTERSTITIAL, Creative("/icon.png", "/screen.png"), "loaded"},
      {"interstitial without icon path", T::_INTERSTITIAL, Creative("", "/screen.png"), "failed 100"},
      {"icon missing", T::_INTERSTITIAL, Creative("/gone.png", "/screen.png"), "failed 101"},
      {"picture missing", T::_INTERSTITIAL, Creative("/icon.png", "/gone.png"), "failed 102"},
      {"icon path leaving the image host", T::_INTERSTITIAL, Creative("@evil.example/icon.png", "/screen.png"),
       "failed 101"},
      {"reward without a video source", T::_REWARD, Creative("/icon.png", "/screen.png", "/v.mp4"), "failed 103"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The request list is checked at the end of each pass, so it must hold only this case's
    // addresses.
    http_.ClearRequests();
    Listener l;
    std::unique_ptr<sdk::LoaderAdUnit> loader;
    if (c.kind == T::_BANNER) loader = std::make_unique<sdk::LoaderBanner>(&l);
    if (c.kind == T::_INTERSTITIAL) loader = std::make_unique<sdk::LoaderInterstitial>(&l);
    if (c.kind == T::_REWARD) loader = std::make_unique<sdk::LoaderReward>(&l);
    loader->Load(N::_CROSS_PROMOTION, c.creative, 3);
    EXPECT_TRUE(l.log.empty()) << "answers never arrive inside Load";
    // Icon and picture are fetched over several frames; six are enough for every case here to
    // reach its single answer.
    Frames(6);
    EXPECT_EQ(l.log, (std::vector<std::string>{c.result}));
    for (const auto& r : http_.requests()) EXPECT_EQ(r.url.rfind("http://127.0.0.1:9/", 0), 0u) << r.url;
  }
}

// Both Show calls reach the views, but the unit hears "showing" once, so a banner that is shown
// again does not count as a new showing.
TEST_F(LoaderTest, ALoadedBannerTellsItsUnitOfTheFirstShowOnly) {
  Listener l;
  sdk::LoaderBanner loader(&l);
  loader.Load(N::_CROSS_PROMOTION, Creative("", "/screen.png"), 3);
  Frames(6);
  ASSERT_EQ(l.log, (std::vector<std::string>{"loaded"}));
  EXPECT_TRUE(loader.GetScreenOnly());
  // The creative had no icon path, so the icon stays empty even though the load succeeded.
  EXPECT_FALSE(loader.GetIcon());
  EXPECT_EQ(loader.GetTitle(), "Zoo");
  loader.Show(10);
  loader.Show(10);
  EXPECT_EQ(l.log, (std::vector<std::string>{"loaded", "showing"}));
  EXPECT_EQ(views_.calls, (std::vector<std::string>{"banner /click/9", "banner /click/9"}));
  // Destroy has to release the picture and also tell the views to forget the loader, since they
  // were handed a pointer to it in Show.
  loader.Destroy();
  EXPECT_FALSE(loader.GetScreenOnly());
  EXPECT_EQ(views_.calls.back(), "forget");
}

// The video path is joined to the video base address before the source is asked. Only after the
// source hands over a non-null result does the loader report "loaded".
TEST_F(LoaderTest, ARewardedCreativeIsReadyOnceItsVideoArrives) {
  std::string asked;
  sdk::LoaderReward::SetVideoSource([&](const std::string& url, std::function<void(std::shared_ptr<void>)> done) {
    asked = url;
    // The answer is given before the source returns, so the loader has to cope with an immediate
    // callback. The handle is an opaque shared_ptr<void>, which is why an int will do.
    done(std::make_shared<int>(1));
  });
  Listener l;
  sdk::LoaderReward loader(&l);
  loader.Load(N::_CROSS_PROMOTION, Creative("/icon.png", "/screen.png", "/v.mp4"), 3);
  Frames(6);
  EXPECT_EQ(l.log, (std::vector<std::string>{"loaded"}));
  EXPECT_EQ(asked, "http://127.0.0.1:9/v.mp4");
  loader.Show(30);
  EXPECT_EQ(views_.calls.back(), "reward /click/9 30");
}

// Answers still on their way must not reach the listener once their loader is destroyed or has
// started another load. Otherwise the log would gain a second "loaded" from the first loader or a
// "failed 101" from the replaced /gone.png load.
TEST_F(LoaderTest, ANewerLoadOrDestructionSilencesTheOlderAnswers) {
  Listener l;
  {
    // The inner scope destroys this loader while its requests are still pending; no frame has run
    // since Load.
    sdk::LoaderInterstitial gone(&l);
    gone.Load(N::_CROSS_PROMOTION, Creative("/icon.png", "/screen.png"), 3);
  }
  sdk::LoaderInterstitial loader(&l);
  loader.Load(N::_CROSS_PROMOTION, Creative("/gone.png", "/screen.png"), 3);
  loader.Load(N::_CROSS_PROMOTION, Creative("/icon.png", "/screen.png"), 3);
  Frames(6);
  EXPECT_EQ(l.log, (std::vector<std::string>{"loaded"}));
}

// A refused base address leaves the current one in place instead of clearing it. Among the refused
// are plain http to a remote host, another scheme, an address with a query, and text that is no
// address.
TEST_F(AdsTest, BaseAddressesFromTheServerMustBeSafe) {
  sdk::LoaderAdUnit::SetUrlDomins("https://img.example", "https://vid.example");
  for (const char* bad : {"http://img.example", "ftp://img.example", "https://img.example/?token=1", "not a url"}) {
    sdk::LoaderAdUnit::SetUrlDomins(bad, "");
    EXPECT_EQ(sdk::LoaderAdUnit::DomenUrlImage(), "https://img.example") << bad;
  }
  sdk::LoaderAdUnit::SetUrlDomins("", "");
  EXPECT_EQ(sdk::LoaderAdUnit::DomenUrlVideo(), "https://vid.example") << "an empty value keeps the current one";
  EXPECT_EQ(sdk::LoaderAdUnit::JoinAddress("https://img.example", "/a/b.png"), "https://img.example/a/b.png");
  // Glued on as text, this path would change the host to img.example.evil.example, and the next
  // one would change the port. A path may only extend the address after the host.
  EXPECT_EQ(sdk::LoaderAdUnit::JoinAddress("https://img.example", ".evil.example/x"), "");
  EXPECT_EQ(sdk::LoaderAdUnit::JoinAddress("https://img.example", ":8443/x"), "");
}

TEST_F(AdsTest, ScenariosTakeTheirUnitIdsFromTheTestOrLiveTable) {
  for (bool testing : {false, true}) {
    SCOPED_TRACE(testing ? "test table" : "live table");
    // The fixture was already set up before the loop, so each pass tears it down first and starts
    // anew. The settings are changed after SetUp and before CreateQurator.
    TearDown();
    SetUp();
    cfg_.testing = testing;
    // With banner and reward switched off, the interstitial is the only one of the three left to
    // load.
    cfg_.banner = false;
    cfg_.reward = false;
    CreateQurator();
    sdk::Qurator::mi_this()->OnInit(ScenarioText({Queue(1, {Rule(1, 3, -1, 3, 2), Rule(2, 0, 1, 3, 2)})}),
                                    T::_SELECT);
    // No frame is run after OnInit, so the first load has to be asked for during that call. Level
    // 2 picks the high id from whichever table is in use.
    EXPECT_EQ(UnitFor(T::_INTERSTITIAL, N::_ADMOB)->calls,
              (std::vector<std::string>{testing ? "load test-i-hi 2" : "load i-hi 2"}));
    auto* unit = sdk::ScenarioInterstitial::mc_this()->UnitOf(N::_ADMOB);
    EXPECT_EQ(unit->mm_adUnitsId[0], "") << "the low interstitial id is not set";
  }
}

// Fills the table by type and field name, as scene data would, then reads it back. Each id list is
// ordered low, medium, high, so m_bannerHigh lands in the third place and m_interstitialMedium in
// the second.
TEST_F(AdsTest, UnitTablesAreSceneSettings) {
  sdk::RegisterAdsTypes();
  // The second registration is deliberate: registering twice must do no harm.
  sdk::RegisterAdsTypes();
  const eng::ComponentType* type = eng::Types::Find("AdUnitsAndroid");
  ASSERT_NE(type, nullptr);
  auto component = type->create();
  auto* table = dynamic_cast<sdk::AdUnitsAndroid*>(component.get());
  ASSERT_NE(table, nullptr);
  eng::FieldContext ctx;
  ASSERT_TRUE(type->FindField("m_admobAds")->parse(
      *table, nlohmann::json{{"m_AppId", "app-1"}, {"m_bannerHigh", "b3"}, {"m_rewardLow", "r1"}}, ctx))
      << ctx.error;
  ASSERT_TRUE(type->FindField("m_huaweiAds")->parse(*table, nlohmann::json{{"m_interstitialMedium", "h2"}}, ctx));
  EXPECT_EQ(table->GetAdmob().GetAppId(), "app-1");
  EXPECT_EQ(table->ForNetwork(N::_ADMOB)->GetUnitType(T::_BANNER), (sdk::AdUnitIds{"", "", "b3"}));
  EXPECT_EQ(table->ForNetwork(N::_ADMOB)->GetUnitType(T::_REWARD), (sdk::AdUnitIds{"r1", "", ""}));
  EXPECT_EQ(table->ForNetwork(N::_HUADS)->GetUnitType(T::_INTERSTITIAL), (sdk::AdUnitIds{"", "h2", ""}));
  // A kind of ad that the table has no fields for gives three empty ids, whereas a network without
  // a row gives a null pointer, so callers of ForNetwork have to check.
  EXPECT_EQ(table->ForNetwork(N::_ADMOB)->GetUnitType(T::_GAME_TOP), (sdk::AdUnitIds{"", "", ""}));
  EXPECT_EQ(table->ForNetwork(N::_CROSS_PROMOTION), nullptr);
  EXPECT_EQ(table->GetFacebook().GetAppId(), "") << "short tables have no app id";
  // Short tables refuse an app id; unknown members and non-strings are errors.
  EXPECT_FALSE(type->FindField("m_facebookAds")->parse(*table, nlohmann::json{{"m_AppId", "x"}}, ctx));
  // The member name is misspelt on purpose. Refusing it keeps a typing error in scene data from
  // passing unnoticed as an id that was never set.
  EXPECT_FALSE(type->FindField("m_admobAds")->parse(*table, nlohmann::json{{"m_bannerHgh", "x"}}, ctx));
  EXPECT_FALSE(type->FindField("m_admobAds")->parse(*table, nlohmann::json{{"m_bannerHigh", 3}}, ctx));
  // The plain table has no Huawei row.
  sdk::AdUnitsData plain;
  EXPECT_EQ(plain.ForNetwork(N::_HUADS), nullptr);
}

}  // namespace
}  // namespace adstest
