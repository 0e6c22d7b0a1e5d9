// The local store's keys and first-creation defaults, the device information and the
// SDK settings file.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/platform/fake_http.h"
#include "engine/platform/prefs.h"
#include "tests/engine/platform/temp_dir.h"
#include "sdk/core/db_local.h"
#include "sdk/core/dev_info.h"
#include "sdk/core/routine_host.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/thread_timer.h"
#include "sdk/net/net_request.h"

namespace {

// The preferences and the device are members put in place as the global instances, so each test
// begins with an empty store and a fixed clock. The SDK singletons work on them and are reset at
// both ends of a test.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Prefs::SetInstance(&prefs_);
    // The device clock is set in milliseconds while the store works in seconds, so this is the
    // 1'700'000'000 used as "now" in the reward cases.
    device_.SetFixedTime(1'700'000'000'000);
    eng::Device::SetInstance(&device_);
    sdk::dbLocal::ResetForTests();
  }
  void TearDown() override {
    // The singletons go first, while the store and device they use are still installed. The global
    // pointers are cleared last, as the members behind them end with the fixture.
    sdk::dbLocal::ResetForTests();
    sdk::DevInfo::ResetForTests();
    sdk::NetRequest::ResetForTests();
    eng::Prefs::SetInstance(nullptr);
    eng::Device::SetInstance(nullptr);
    eng::Http::SetInstance(nullptr);
  }
  // The cast from the interface reaches the properties of the concrete store. The tests call it
  // only after dbLocal::Create().
  sdk::dbLocal& db() { return *static_cast<sdk::dbLocal*>(sdk::dbLocal::mi_this()); }
  eng::Prefs prefs_;
  eng::DesktopDevice device_;
};

TEST_F(StoreTest, FirstCreationWritesEveryDefaultByteForByte) {
  sdk::dbLocal::Create();
  // The second argument is what an absent key reads as. Getting 0 and not -7 proves that the
  // marker was really written.
  EXPECT_EQ(prefs_.GetInt("zelk_dbLocal_6.1.1", -7), 0);
  EXPECT_EQ(prefs_.GetInt("mk_sessionPeriod"), 13);
  EXPECT_EQ(prefs_.GetInt("mk_videoVolume"), 21);
  EXPECT_EQ(prefs_.GetString("mk_scenarioRules_Banner"), R"({"A":0,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":38,"P":2}]})");
  EXPECT_EQ(prefs_.GetString("mk_scenarioRules_Interstitial"),
            R"({"A":1,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":3,"P":2}]})");
  EXPECT_EQ(prefs_.GetString("mk_scenarioRules_Reward"), R"({"A":2,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":30,"P":2}]})");
  EXPECT_EQ(prefs_.GetInt("mk_rewardCountPerDayMax"), -1);
  EXPECT_EQ(prefs_.GetInt("mk_rewardCountShowing24"), 55);
  EXPECT_EQ(prefs_.GetInt("mk_rewardNextShowAvailable", -1), 0);
  // The marker, session period and volume, three scenario texts and three reward values make nine.
  EXPECT_EQ(prefs_.size(), 9u) << "nothing else is written";
  // No first-start key is among the nine: its absence is what means a first start.
  EXPECT_TRUE(db()._firstStart());
  EXPECT_TRUE(db()._isRewardAvailable()) << "no daily limit";
}

// A first start killed part-way must not leave the marker without the defaults: they are
// written in one save with the marker, and a store already damaged that way (the marker,
// nothing else) gets the missing defaults back while what it holds stays.
TEST_F(StoreTest, FirstStartDefaultsAndTheMarkerAreSavedTogether) {
  eng::test::TempDir dir;
  eng::Prefs file;
  file.Open(dir.path());
  eng::Prefs::SetInstance(&file);
  sdk::dbLocal::Create();
  EXPECT_EQ(file.saveCount(), 1u);
  // A second Prefs opened on the same directory sees only what reached the disk, not what the
  // first one holds in memory.
  eng::Prefs reread;
  reread.Open(dir.path());
  EXPECT_EQ(reread.size(), 9u) << "marker and every default on disk after the one save";

  eng::Prefs damaged;
  damaged.SetInt("zelk_dbLocal_6.1.1", 0);
  // 30 differs from the first-creation value of 13, so the check below can tell a kept value from
  // one that was filled in again.
  damaged.SetInt("mk_sessionPeriod", 30);
  eng::Prefs::SetInstance(&damaged);
  sdk::dbLocal::ResetForTests();
  sdk::dbLocal::Create();
  EXPECT_EQ(damaged.GetInt("mk_sessionPeriod"), 30);
  EXPECT_EQ(damaged.GetInt("mk_videoVolume"), 21);
  EXPECT_EQ(damaged.GetString("mk_scenarioRules_Interstitial"), R"({"A":1,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":3,"P":2}]})");
  // Reading with 7 for an absent key shows that -1 was stored and is not just a fallback.
  EXPECT_EQ(damaged.GetInt("mk_rewardCountPerDayMax", 7), -1);
  EXPECT_EQ(damaged.size(), 9u);
  // file and damaged are locals that end with this test, so the global pointer goes back to the
  // fixture's store before TearDown uses it.
  eng::Prefs::SetInstance(&prefs_);
}

TEST_F(StoreTest, ALaterCreationRewritesNothing) {
  sdk::dbLocal::Create();
  db()._sessionPeriod(30);
  db().SetScenarioRules(sdk::EAdUnitType::E::_BANNER, R"({"A":0,"R":[]})");
  db().SetRewardData(4, 1, 99);
  // Reset and Create() over the same preferences stand for the next start of the app. The marker
  // is found, and the values set above, all different from the defaults, must survive.
  sdk::dbLocal::ResetForTests();
  sdk::dbLocal::Create();
  EXPECT_EQ(db()._sessionPeriod(), 30);
  EXPECT_EQ(db().GetScenarioRules(sdk::EAdUnitType::E::_BANNER), R"({"A":0,"R":[]})");
  EXPECT_EQ(prefs_.GetInt("mk_rewardCountPerDayMax"), 4);
}

TEST_F(StoreTest, AbsentKeysReadAsTheirDefaults) {
  sdk::dbLocal::Create();
  // With the marker and all values gone, the getters fall back on their own defaults, which are
  // not those of the first creation: the period reads 10 where 13 was written, and a scenario
  // reads as an empty text.
  prefs_.DeleteAll();
  EXPECT_EQ(db()._sessionPeriod(), 10);
  EXPECT_EQ(db()._videoVolume(), 21);
  EXPECT_EQ(db()._clientID(), "");
  EXPECT_EQ(db()._domenUrlImage(), "");
  EXPECT_EQ(db().GetScenarioRules(sdk::EAdUnitType::E::_REWARD), "");
  EXPECT_TRUE(db()._isRewardAvailable());
}

TEST_F(StoreTest, PropertyRules) {
  sdk::dbLocal::Create();
  struct Period { int written, stored; };
  // Periods below 10 are raised to 10 when written, negative ones included; 10 itself and larger
  // values are stored as they are.
  for (Period p : {Period{5, 10}, Period{-3, 10}, Period{10, 10}, Period{30, 30}}) {
    db()._sessionPeriod(p.written);
    EXPECT_EQ(prefs_.GetInt("mk_sessionPeriod"), p.stored) << p.written;
  }
  // Even writing true stores 0, so the first start cannot be brought back through this property.
  db()._firstStart(true);
  EXPECT_FALSE(db()._firstStart()) << "any value ends the first start";
  EXPECT_EQ(prefs_.GetInt("mk_isFirstStart", 5), 0);
  db().SetScenarioRules(sdk::EAdUnitType::E::_INTERSTITIAL, "");
  EXPECT_EQ(db().GetScenarioRules(sdk::EAdUnitType::E::_INTERSTITIAL),
            R"({"A":1,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":3,"P":2}]})")
      << "an empty text is ignored";
}

TEST_F(StoreTest, RewardAvailabilityAndTimeLeft) {
  sdk::dbLocal::Create();
  const int64_t now = 1'700'000'000;
  // timeOk is the next time minus now, so a positive value is the wait left in seconds. With a
  // limit, a reward needs count < perDay and a next time not after now: 3, 2 and now + 60 gives 60
  // and is refused. A limit of -1 skips both conditions.
  struct Case { const char* name; int perDay, count; int64_t next; bool available; int timeOk; };
  const Case cases[] = {
      {"no limit", -1, 99, now + 500, true, 500},
      {"limit reached", 3, 3, now - 10, false, -10},
      {"under the limit, time passed", 3, 2, now - 1, true, -1},
      {"under the limit, time now", 3, 2, now, true, 0},
      {"under the limit, too early", 3, 2, now + 60, false, 60},
  };
  for (const Case& c : cases) {
    db().SetRewardData(c.perDay, c.count, c.next);
    EXPECT_EQ(db()._isRewardAvailable(), c.available) << c.name;
    EXPECT_EQ(db()._isRewardTimeOk(), c.timeOk) << c.name;
  }
}

TEST_F(StoreTest, TimesPast2038StayCorrectInternally) {
  sdk::dbLocal::Create();
  // 2'200'000'000 seconds is above 2'147'483'647, the largest signed 32-bit value, so a time
  // narrowed on its way would come out negative.
  device_.SetFixedTime(int64_t{2'200'000'000} * 1000);  // the year 2039
  EXPECT_EQ(sdk::ThreadTimer::GetUnixTimeStampSeconds(), 2'200'000'000);
  db().SetRewardData(3, 1, 0);
  EXPECT_TRUE(db()._isRewardAvailable());
  // 0 - 2'200'000'000 does not fit in 32 bits, and plain truncation would turn it into
  // +2'094'967'296, a wait of decades. The sign has to survive.
  EXPECT_LT(db()._isRewardTimeOk(), 0) << "a next-show time of 0 lies in the past";
}

TEST_F(StoreTest, DeviceLanguageTable) {
  using L = eng::SystemLanguage;
  // The codes are the SDK's own mix: CZ, DK, JP and UA look like countries, SL and SV like
  // languages. Languages without a code of their own give EN, among them plain Chinese, while
  // ChineseTraditional gives ZH.
  const std::pair<L, const char*> cases[] = {
      {L::Hindi, "EN"},      {L::Unknown, "EN"},      {L::Portuguese, "PT"},        {L::Czech, "CZ"},
      {L::Danish, "DK"},     {L::Japanese, "JP"},     {L::Ukrainian, "UA"},         {L::Basque, "EN"},
      {L::Chinese, "EN"},    {L::ChineseTraditional, "ZH"}, {L::SerboCroatian, "HR"}, {L::Slovenian, "SL"},
      {L::Swedish, "SV"},    {L::Estonian, "EE"},     {L::Greek, "GR"},             {L::Lithuanian, "EN"},
  };
  sdk::DevInfo::Create("com.studio.test", sdk::EStoreType::_HUAWEI);
  for (auto [lang, code] : cases) {
    // DevInfo was created before the loop, so the language has to be read from the device at each
    // call and not kept from creation.
    device_.SetSystemLanguage(lang);
    EXPECT_EQ(sdk::DevInfo::mi_this()->_DEVICE_LANGUAGE(), code) << eng::SystemLanguageName(lang);
  }
  EXPECT_EQ(sdk::DevInfo::mi_this()->_STORE_TYPE(), "1");
  // The value held until OnCreate brings the real version.
  EXPECT_EQ(sdk::DevInfo::mi_this()->_OPERATING_SYSTEM_VERSION(), "-987");
}

TEST_F(StoreTest, ClientIdFallsBackToTheStoredOneAndReportsWhenThereIsNone) {
  eng::FakeHttp http;
  eng::Http::SetInstance(&http);
  // The shipped settings name no server, so the crash report role gets an address here for the
  // report expected below.
  sdk::SdkConfig::SetOverride({{"servers", {{"crash_report", "http://127.0.0.1:9"}}}});
  eng::World world;
  auto* host = world.CreateObject("Sdk")->AddComponent<sdk::RoutineHostComponent>();
  sdk::NetRequest::Create(host, "?id=a&token=t");
  sdk::dbLocal::Create();
  sdk::DevInfo::Create("p", sdk::EStoreType::_GOOGLE_PLAY);
  auto* info = sdk::DevInfo::mi_this();

  info->OnCreate(2, std::string("id-1"), std::nullopt, std::string("7"));
  EXPECT_EQ(info->_CLIENT_ID(), "id-1");
  EXPECT_EQ(prefs_.GetString("mk_clientID"), "id-1");
  EXPECT_EQ(info->_OPERATING_SYSTEM_VERSION(), "") << "a missing version becomes empty";
  EXPECT_EQ(info->_CLIENT_TYPE(), 2);

  // An id that is absent now but known from an earlier start is no error: the stored one is taken
  // and no report is made.
  info->OnCreate(1, std::nullopt, std::string("14"), std::nullopt);
  EXPECT_EQ(info->_CLIENT_ID(), "id-1") << "the stored id is used";
  EXPECT_EQ(sdk::NetRequest::Instance()->ml_netOthers.size(), 0u);

  // With the stored id gone and an empty one passed in, nothing is left to fall back on. The id in
  // memory becomes empty too and does not stay "id-1".
  prefs_.DeleteKey("mk_clientID");
  info->OnCreate(1, std::string(""), std::string("14"), std::string("7"));
  EXPECT_EQ(info->_CLIENT_ID(), "");
  ASSERT_EQ(sdk::NetRequest::Instance()->ml_netOthers.size(), 1u);
  const auto& report = *sdk::NetRequest::Instance()->ml_netOthers.front();
  EXPECT_EQ(*report.Field("Details"), "U_SDK: DevInfo: OnCreate: ???");
  EXPECT_EQ(*report.Field("Report"), "401: _clientId.Length = 0");
  EXPECT_EQ(report.Field("GAID"), nullptr) << "no client id: no field";
  // Done here and not left to TearDown, because the host's world and the fake http are locals that
  // are gone by then. The override is static as well, and TearDown does not clear it.
  sdk::NetRequest::ResetForTests();
  sdk::SdkConfig::SetOverride(nullptr);
}

TEST(SdkConfigTest, AddressesAreCheckedAndTheOverrideWinsMemberByMember) {
  sdk::ServerAddresses s;
  s.session = "https://session.example";
  // Apply() merges into the given addresses and takes the "servers" block either under "sdk", as
  // here, or at the top level, as below.
  EXPECT_TRUE(sdk::SdkConfig::Apply(
      {{"sdk", {{"servers", {{"curator", "https://curator.example/"}, {"events", "https://eNN.example"}}}}}}, s));
  EXPECT_EQ(s.curator, "https://curator.example") << "a trailing slash is dropped";
  EXPECT_EQ(s.events, "https://eNN.example");
  EXPECT_EQ(s.session, "https://session.example") << "members not named stay";
  // Refused are plain http to an outside host, an address with a query, another scheme and a text
  // that is no address. Plain http passes only in the loopback case further down.
  const char* refused[] = {"http://curator.example", "https://c.example/x?token=1", "ftp://x", "not an address"};
  for (const char* bad : refused) {
    sdk::ServerAddresses t;
    // The old address is set so that the check can show it being cleared: a refused entry does not
    // fall back on the previous server.
    t.curator = "https://old.example";
    EXPECT_FALSE(sdk::SdkConfig::Apply({{"servers", {{"curator", bad}}}}, t)) << bad;
    EXPECT_EQ(t.curator, "") << bad << ": a refused address leaves the role offline";
  }
  sdk::ServerAddresses l;
  EXPECT_TRUE(sdk::SdkConfig::Apply({{"servers", {{"curator", "http://127.0.0.1:8787"}}}}, l));
  EXPECT_EQ(l.curator, "http://127.0.0.1:8787");
}

TEST(SdkConfigTest, TheShippedSettingsNameNoServer) {
  sdk::SdkConfig::SetOverride(nullptr);
  const auto& s = sdk::SdkConfig::Servers();
  for (const std::string* a : {&s.curator, &s.staticInit, &s.session, &s.event, &s.crashReport, &s.events})
    EXPECT_EQ(*a, "");
  sdk::SetConfigOverride({{"servers", {{"session", "https://s.example"}}}});
  EXPECT_EQ(sdk::SdkConfig::Servers().session, "https://s.example");
  sdk::SdkConfig::SetOverride(nullptr);
}

}  // namespace
