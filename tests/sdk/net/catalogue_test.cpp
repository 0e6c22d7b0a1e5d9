// The exact form of every request the catalogue composes, as the server receives it.
#include "loopback_fixture.h"

#include <algorithm>

namespace sdktest {
namespace {

using sdk::EAdNetworkType;
using sdk::EAdUnitType;

// Sends each kind of request through NetRequest and compares what the loopback server captured
// with a table: path, query, Accept-Encoding and form fields. The expected lists start from these
// four leading fields, whose values mirror the identity the fixture sets up, and small builders
// append the rest in wire order, because ExpectFields compares by position. Sending is
// asynchronous, so a test sends, waits for the request count, settles and only then reads the
// capture. The tests of rating and test mode skip the network and inspect the composed list
// directly.
const Fields kDefaults = {{"Bundle", "com.studio.test"}, {"GAID", "gaid-1"}, {"GaidType", "3"}, {"OSint", "0"}};

// Takes the first list by value, so appending never changes kDefaults. Nothing is sorted or
// merged: a repeated name would stay twice and fail the size check.
Fields Concat(Fields a, const Fields& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Expected fields of the init and scenario requests. H and W are the fixture's 1080 by 1920
// screen, height first. ResetQueue is "1" because the table's calls pass true as their last
// argument; false gives "0". YOB and Gender are absent, which holds for the hooks as the fixture
// resets them.
Fields Curator(const std::string& typeId) {
  return Concat(kDefaults, {{"Test", "0"},
                            {"SDKVerC", "6.1.3.4"},
                            {"BundleVer", "42"},
                            {"H", "1920"},
                            {"W", "1080"},
                            {"ScreenOrientation", "1"},
                            {"Lang", "EN"},
                            {"OSV", "13"},
                            {"Make", "Pixel"},
                            {"Model", "P7"},
                            {"AdTypeId", typeId},
                            {"ResetQueue", "1"}});
}

// Expected fields shared by the ad events and the rate result; callers append what one event adds.
// T is a changing number, so "*" accepts any run of digits.
Fields Envelope(const std::string& network, const std::string& price, const std::string& adId,
                const std::string& type) {
  Fields f = Concat(kDefaults, {{"AdNetworkId", network}, {"AdPriceLevel", price}});
  // An empty ad id leaves the field out instead of sending it empty. With "101" the list has 4 + 2
  // + 1 + 4 = 11 fields, with "" it has 10.
  if (!adId.empty()) f.push_back({"ZelkAdId", adId});
  return Concat(f, {{"BundleVer", "42"}, {"AdTypeId", type}, {"T", "*"}, {"SDKVerC", "6.1.3.4"}});
}

// One row of the table: send must cause exactly one request, since the loop checks for a capture
// of size one.
struct Case {
  const char* name;
  std::function<void(sdk::NetRequest&)> send;
  const char* path;
  Fields fields;
  // "gzip" for the init and scenario rows, whose answers may come compressed; "" for the others.
  const char* acceptEncoding;
};

TEST_F(LoopbackTest, EveryRequestHasItsPathFieldsInOrderAndTheAccountQuery) {
  const std::vector<Case> cases = {
      {"init", [](sdk::NetRequest& n) { n.QuratorInit({}, EAdUnitType::E::_SELECT, "0,1,2", true); }, "/api/init",
       Concat(Curator("-2"), {{"AdTypeList", "0,1,2"}}), "gzip"},
      {"init without types",
       [](sdk::NetRequest& n) { n.QuratorInit({}, EAdUnitType::E::_INTERSTITIAL, "", true); }, "/api/init",
       Curator("1"), "gzip"},
      {"scenario", [](sdk::NetRequest& n) { n.QuratorScenarioGet({}, EAdUnitType::E::_REWARD, true); }, "/api/gs",
       Curator("2"), "gzip"},
      {"install", [](sdk::NetRequest& n) { n.OnInstallRefferer("utm_source=shop"); }, "/api/install",
       Concat(kDefaults, {{"SDKVerC", "6.1.3.4"}, {"UtmRaw", "utm_source=shop"}}), ""},
      {"install without referrer", [](sdk::NetRequest& n) { n.OnInstallRefferer(""); }, "/api/install",
       Concat(kDefaults, {{"SDKVerC", "6.1.3.4"}}), ""},
      {"session", [](sdk::NetRequest& n) { n.SendSessionTime(26); }, "/api/session",
       Concat(kDefaults, {{"OSV", "13"}, {"BundleVer", "42"}, {"TimerSec", "26"}, {"SDKVerC", "6.1.3.4"}}), ""},
      {"loaded",
       [](sdk::NetRequest& n) { n.SendEventLoaded(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 2, ""); },
       "/api/ETAdLoaded", Envelope("3", "2", "", "0"), ""},
      {"load failed",
       [](sdk::NetRequest& n) {
         n.SendEventLoadFailed(EAdNetworkType::E::_CROSS_PROMOTION, EAdUnitType::E::_INTERSTITIAL, 1, "101", 3);
       },
       "/api/ETLoadFailed", Concat(Envelope("0", "1", "101", "1"), {{"ErrorType", "3"}}), ""},
      {"showing",
       [](sdk::NetRequest& n) { n.SendEventShowing(EAdNetworkType::E::_FACEBOOK, EAdUnitType::E::_REWARD, 0, 17, ""); },
       "/api/ETShow", Concat(Envelope("4", "0", "", "2"), {{"RuleId", "17"}}), ""},
      {"show error",
       [](sdk::NetRequest& n) {
         // Here the price level and ad id come before the unit type, unlike in the loaded and
         // click calls; the fields on the wire keep the common order.
         n.SendEventShowingError(EAdNetworkType::E::_APPLOVIN, 2, "", EAdUnitType::E::_BANNER, "no view");
       },
       "/api/ETShowError", Concat(Envelope("7", "2", "", "0"), {{"Error", "no view"}}), ""},
      {"click",
       [](sdk::NetRequest& n) {
         // The numbers are price level 2, then rule 5, which arrives as RuleId after the common
         // fields.
         n.SendEventClick(EAdNetworkType::E::_CROSS_PROMOTION, EAdUnitType::E::_BANNER, 2, 5, "102");
       },
       "/api/ETClick", Concat(Envelope("0", "2", "102", "0"), {{"RuleId", "5"}}), ""},
      {"rewarded",
       [](sdk::NetRequest& n) { n.SendEventRewarded({}, EAdNetworkType::E::_ADMOB, 2, 9, "", true); },
       "/api/ETReward", Concat(Envelope("3", "2", "", "2"), {{"RuleId", "9"}, {"RewardIgnore", "1"}}), ""},
      {"rate before any answer",
       [](sdk::NetRequest& n) { n.SendRateAppResult({}, sdk::EButtonResponse::_LAITER); }, "/api/ETRateApp",
       Concat(Envelope("0", "2", "", "0"), {{"RuleId", "-1"}}), ""},
      {"crash report", [](sdk::NetRequest& n) { n.SendCrashReport("details", "a&b&c"); }, "/report",
       Concat(kDefaults, {{"SDKVerC", "6.1.3.4"},
                          {"OSV", "13"},
                          {"Make", "Pixel"},
                          {"Model", "P7"},
                          {"BundleVer", "42"},
                          {"Details", "details"},
                          {"Report", "a$b$c"},
                          {"T", "*"}}),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the earlier rows would stay in the capture, and the size check below would fail
    // from the second row on.
    server_.ClearCapture();
    c.send(net());
    ASSERT_TRUE(WaitRequests(1));
    // Lets the answer be handled before the next row sends, and gives an unwanted second request
    // time to show up in the size check.
    Settle();
    auto got = server_.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].path, c.path);
    // The query is the account string given to Create. Only the name of the token is compared, and
    // no further parameter may appear.
    ASSERT_EQ(got[0].query.size(), 2u);
    EXPECT_EQ(got[0].query[0], (std::pair<std::string, std::string>{"id", "acc7"}));
    EXPECT_EQ(got[0].query[1].first, "token");
    EXPECT_EQ(got[0].acceptEncoding, c.acceptEncoding);
    ExpectFields(got[0].fields, c.fields, c.name);
  }
}

TEST_F(LoopbackTest, YearOfBirthAndGenderAreSentOnlyOutsideTheChildrenRating) {
  struct Rating { sdk::EContentRating rating; bool sends; };
  for (Rating r : {Rating{sdk::EContentRating::_CHILDREN, false}, Rating{sdk::EContentRating::_TEEN, true},
                   Rating{sdk::EContentRating::_ADULT, true}}) {
    // The hook outlives this pass of the loop, so it captures the rating by value. TearDown resets
    // the hooks.
    sdk::SdkHooks::Get().contentRating = [r] { return r.rating; };
    auto f = sdk::NetRequest::GetPostInitOrGs(EAdUnitType::E::_BANNER, false);
    const bool hasYob = std::any_of(f.begin(), f.end(), [](auto& x) { return x.name == "YOB"; });
    EXPECT_EQ(hasYob, r.sends) << sdk::EnumName(r.rating);
    if (r.sends) {
      ASSERT_GE(f.size(), 2u);
      // The pair goes at the very end, after ResetQueue, so the position of the other fields is
      // the same for each rating.
      EXPECT_EQ(f[f.size() - 2].name, "YOB");
      EXPECT_EQ(f[f.size() - 2].value, "0");
      EXPECT_EQ(f.back().name, "Gender");
      EXPECT_EQ(f.back().value, "O");
    }
    EXPECT_EQ(std::find_if(f.begin(), f.end(), [](auto& x) { return x.name == "ResetQueue"; })->value, "0");
  }
}

TEST_F(LoopbackTest, TestModeAndAMissingClientIdChangeTheCuratorFields) {
  sdk::SdkHooks::Get().isTesting = [] { return true; };
  // An empty id must remove the GAID field, not send it blank. The fixture creates DevInfo afresh
  // for each test, so the change stays here.
  sdk::DevInfo::mi_this()->m_clientId = "";
  auto f = sdk::NetRequest::GetPostInitOrGs(EAdUnitType::E::_SELECT, true);
  EXPECT_EQ(std::count_if(f.begin(), f.end(), [](auto& x) { return x.name == "GAID"; }), 0);
  EXPECT_EQ(std::find_if(f.begin(), f.end(), [](auto& x) { return x.name == "Test"; })->value, "1");
}

TEST_F(LoopbackTest, CrashReportsCarryTheirDetailsAndNeverTheToken) {
  net().CrashError("Qurator", "OnRewardData", "403", "_json.Length = 0");
  // The token appears twice, once inside the account query and once alone, so removing only one
  // form would fail the search below.
  net().CrashWarn("ZSDK", "OnAddNetworkInit", "", std::string("fetch ") + kAuth + " failed & " + kToken);
  ASSERT_TRUE(WaitRequests(2));
  Settle();
  auto got = server_.RequestsTo("/report");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(*got[0].Field("Details"), "U_SDK: Qurator: OnRewardData: ???");
  EXPECT_EQ(*got[0].Field("Report"), "403: _json.Length = 0");
  EXPECT_EQ(*got[1].Field("Details"), "U_SDK: ZSDK: OnAddNetworkInit: !!!");
  const std::string report = *got[1].Field("Report");
  EXPECT_EQ(report.find(kToken), std::string::npos) << report;
  EXPECT_EQ(report.rfind("fetch ", 0), 0u) << "an empty code adds no separator: " << report;
  // An ampersand in the text is replaced by a dollar sign, as "a&b&c" becomes "a$b$c" in the table
  // above.
  EXPECT_NE(report.find("$"), std::string::npos);
}

TEST_F(LoopbackTest, RateResultCarriesTheQuestionOfTheLastRateAnswer) {
  // Parse is the receiver of the answer, and running it is what stores the question id that the
  // next request reads.
  net().SendRateAppResult(sdk::TRate::Parse, sdk::EButtonResponse::_YES);
  ASSERT_TRUE(WaitRequests(1));
  Settle();
  EXPECT_EQ(sdk::TRate::LastQuestionId(), 1);  // the development server's answer
  net().SendRateAppResult({}, sdk::EButtonResponse::_NO);
  ASSERT_TRUE(WaitRequests(2));
  Settle();
  auto got = server_.RequestsTo("/api/ETRateApp");
  ASSERT_EQ(got.size(), 2u);
  // Before any answer the same field is "-1", as the table's rate row shows.
  EXPECT_EQ(*got[1].Field("RuleId"), "1");
  EXPECT_EQ(*got[1].Field("AdPriceLevel"), "1");
}

TEST_F(LoopbackTest, ValuesThatLookLikeFormSyntaxArriveIntact) {
  const std::string tricky = "line\r\n--boundary\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n\"quoted\" \\ end";
  sdk::DevInfo::mi_this()->m_bundle_code = tricky;
  net().SendSessionTime(13);
  ASSERT_TRUE(WaitRequests(1));
  Settle();
  auto got = server_.RequestsTo("/api/session");
  ASSERT_EQ(got.size(), 1u);
  ASSERT_NE(got[0].Field("BundleVer"), nullptr);
  EXPECT_EQ(*got[0].Field("BundleVer"), tricky);
  // Four default fields plus OSV, BundleVer, TimerSec and SDKVerC. A value that broke out of its
  // form part would change this count.
  EXPECT_EQ(got[0].fields.size(), 8u);
}

TEST_F(LoopbackTest, TraceAndLogCarryThePathOnly) {
  std::vector<std::string> lines;
  // Debug lets the most detailed lines reach the sink, so they are searched for the token too.
  eng::log::SetMinLevel(eng::LogLevel::Debug);
  eng::log::SetSink([&](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
  net().SendSessionTime(13);
  net().QuratorInit({}, EAdUnitType::E::_SELECT, "0", true);
  ASSERT_TRUE(WaitRequests(2));
  Settle();
  // The sink writes into the local vector by reference, so it is removed before that vector goes
  // away.
  eng::log::SetSink(nullptr);
  eng::log::SetMinLevel(eng::LogLevel::Info);
  auto requests = Traced("http_request");
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0]["cmd"], "_SESSION_TIME");
  EXPECT_EQ(requests[0]["path"], "/api/session");
  auto results = Traced("http_result");
  ASSERT_GE(results.size(), 2u);
  EXPECT_TRUE(results[0]["ok"].get<bool>());
  EXPECT_EQ(results[0]["status"], 200);
  // Searches every captured event, not only the two kinds picked out above.
  for (const auto& e : eng::trace::Captured()) EXPECT_EQ(e.dump().find(kToken), std::string::npos) << e.dump();
  for (const auto& l : lines) EXPECT_EQ(l.find(kToken), std::string::npos) << l;
}

}  // namespace
}  // namespace sdktest
