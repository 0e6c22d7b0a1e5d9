// Decoding and applying the servers' answers, and the reports their failures send.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/platform/fake_http.h"
#include "engine/platform/prefs.h"
#include "sdk/core/db_local.h"
#include "sdk/core/dev_info.h"
#include "sdk/core/routine_host.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/sdk_hooks.h"
#include "sdk/net/answers.h"
#include "sdk/net/net_request.h"

namespace {

using sdk::EAdUnitType;

// Sets up only what the decoders touch: preferences, the local store, the hooks and a request
// queue. The SDK itself is not started, so tests call the Parse functions directly and read the
// effects.
class AnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Prefs::SetInstance(&prefs_);
    eng::FakeResponse never;
    // The report address would answer only after 1073741824 polls, so failure reports stay in the
    // queue where Reports can read them.
    never.delayPolls = 1 << 30;
    http_.Set("/report", never);
    eng::Http::SetInstance(&http_);
    sdk::SdkConfig::SetOverride({{"servers", {{"crash_report", "http://127.0.0.1:9"}}}});
    host_ = world_.CreateObject("Sdk")->AddComponent<sdk::RoutineHostComponent>();
    sdk::SdkHooks::Reset();
    // The preferences instance is already set above, as the store keeps its values there. The
    // request queue comes last because it needs the host component.
    sdk::dbLocal::ResetForTests();
    sdk::dbLocal::Create();
    sdk::NetRequest::ResetForTests();
    sdk::NetRequest::Create(host_, "?id=a&token=t");
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, with the instances that the others use going last.
    sdk::NetRequest::ResetForTests();
    sdk::dbLocal::ResetForTests();
    sdk::SdkHooks::Reset();
    sdk::SdkConfig::SetOverride(nullptr);
    eng::Http::SetInstance(nullptr);
    eng::Prefs::SetInstance(nullptr);
  }
  // (Details, Report) of every crash report queued so far.
  std::vector<std::pair<std::string, std::string>> Reports() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : sdk::NetRequest::Instance()->ml_netOthers)
      out.emplace_back(*r->Field("Details"), r->Field("Report") ? *r->Field("Report") : "");
    return out;
  }
  eng::Prefs prefs_;
  eng::FakeHttp http_;
  eng::World world_;
  sdk::RoutineHostComponent* host_ = nullptr;
};

TEST_F(AnswersTest, InitAnswerStoresRewardAndGlobalSettings) {
  // Starts at a value other than the expected one, so _TEEN proves that the hook was called with
  // the answer's CR of 1.
  sdk::EContentRating rating = sdk::EContentRating::_CHILDREN;
  sdk::CrossPromotionSizes sizes;
  sdk::SdkHooks::Get().setContentRating = [&](sdk::EContentRating r) { rating = r; };
  sdk::SdkHooks::Get().setCrossPromotionSizes = [&](const sdk::CrossPromotionSizes& s) { sizes = s; };
  // The answer mixes stored values, an empty address, a period below the minimum and an unknown
  // member. The period 5 is raised to 10, and the unknown member does not make decoding fail.
  ASSERT_TRUE(sdk::TQurator_Init::Parse(
      R"({"G":{"P":"https://img.example","RD":"","SessionPeriod":5,"CR":1,"Banner_Screen_W":0.9,"Inter_Icon_H":0.2,"Unknown":3},
          "R":{"D":4,"S":2,"N":1800000000},"E":""})"));
  auto* db = sdk::dbLocal::mi_this();
  EXPECT_EQ(db->_domenUrlImage(), "https://img.example");
  EXPECT_EQ(db->_domenUrlClick(), "") << "an empty address is not stored";
  EXPECT_EQ(db->_sessionPeriod(), 10) << "stored as at least 10";
  EXPECT_EQ(prefs_.GetInt("mk_rewardCountPerDayMax"), 4);
  EXPECT_EQ(prefs_.GetInt("mk_rewardCountShowing24"), 2);
  EXPECT_EQ(prefs_.GetInt("mk_rewardNextShowAvailable"), 1800000000);
  EXPECT_EQ(rating, sdk::EContentRating::_TEEN);
  EXPECT_FLOAT_EQ(sizes.bannerScreenW, 0.9f);
  EXPECT_FLOAT_EQ(sizes.interIconH, 0.2f);
  EXPECT_FLOAT_EQ(sizes.bannerScreenH, 0.0f) << "absent members read as zero";
}

TEST_F(AnswersTest, InitAnswerWithAnErrorTextStoresNothingButCountsAsDecoded) {
  ASSERT_TRUE(sdk::TQurator_Init::Parse(R"({"G":{"SessionPeriod":40,"P":"https://x"},"R":{"D":9},"E":"maintenance"})"));
  // 13 and -1 are the values from before the answer; 40 and 9 would mean that it had been applied
  // in spite of its error text.
  EXPECT_EQ(sdk::dbLocal::mi_this()->_sessionPeriod(), 13);
  EXPECT_EQ(sdk::dbLocal::mi_this()->_domenUrlImage(), "");
  EXPECT_EQ(prefs_.GetInt("mk_rewardCountPerDayMax"), -1);
  // An array and a text are valid JSON but not an object, so they fail just like broken input. An
  // object without members is accepted, since each member may be missing.
  for (const char* bad : {"", "not json", "[1,2]", "\"text\""}) EXPECT_FALSE(sdk::TQurator_Init::Parse(bad)) << bad;
  EXPECT_TRUE(sdk::TQurator_Init::Parse("{}"));
  EXPECT_TRUE(Reports().empty()) << "the init decoder reports nothing itself";
}

TEST_F(AnswersTest, RewardRateAndEventAnswersAndTheirFailureReports) {
  EXPECT_TRUE(sdk::TQurator_Reward::Parse(R"({"I":true,"D":1,"S":1,"N":1})"));
  EXPECT_EQ(prefs_.GetInt("mk_rewardCountPerDayMax"), -1) << "an ignored record changes nothing";
  EXPECT_TRUE(sdk::TQurator_Reward::Parse(R"({"D":2,"S":1})"));
  EXPECT_EQ(prefs_.GetInt("mk_rewardCountPerDayMax"), 2);
  // N is missing from the record and is stored as 0. The default of -1 given here shows that the 0
  // was really written.
  EXPECT_EQ(prefs_.GetInt("mk_rewardNextShowAvailable", -1), 0);
  EXPECT_FALSE(sdk::TQurator_Reward::Parse("{broken"));

  EXPECT_EQ(sdk::TRate::LastQuestionId(), -1);
  sdk::TRate::Parse(R"({"Q":12})", {});
  EXPECT_EQ(sdk::TRate::LastQuestionId(), 12);
  // A failed answer leaves the last question id alone, so 12 is still there.
  sdk::TRate::Parse("nope", {});
  EXPECT_EQ(sdk::TRate::LastQuestionId(), 12);

  EXPECT_EQ(sdk::TEvents::Parse(R"({"Result":4})"), 4);
  EXPECT_EQ(sdk::TEvents::Parse(R"({"result":4})"), 0) << "names are case-sensitive";
  // Empty input gives 0, the same as an object without the expected name, but only the empty input
  // is reported.
  EXPECT_EQ(sdk::TEvents::Parse(""), 0);

  auto reports = Reports();
  // One report each for the broken reward, rate and event answers. The ignored reward record and
  // the wrongly spelled event name add none.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].first, "U_SDK: TQurator_Reward: Parse: ???");
  EXPECT_EQ(reports[0].second.rfind("401: ", 0), 0u);
  EXPECT_EQ(reports[1].first, "U_SDK: TRate: Parse: ???");
  EXPECT_EQ(reports[2].first, "U_SDK: TEvents: Parse: ???");
}

// A member of the wrong type is a decoding failure: reported, and the stored reward data
// stays as it was (read as 0 it would block rewards for the day).
TEST_F(AnswersTest, WrongTypedMembersAreDecodingFailuresThatChangeNothing) {
  // Stores known values first, so each bad record below can be shown to leave them unchanged.
  ASSERT_TRUE(sdk::TQurator_Reward::Parse(R"({"D":3,"S":1,"N":1800000000})"));
  // The cases are a text, an array, 2 to the power 63 (one more than a signed 64-bit number
  // holds), a huge floating-point number and a text for a yes/no member. The first also has a
  // valid S of 0, yet the stored 1 must stay: a record is applied whole or not at all.
  for (const char* bad : {R"({"D":"5","S":0})", R"({"D":5,"S":[1]})", R"({"N":9223372036854775808})",
                          R"({"D":1e300})", R"({"I":"yes"})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(sdk::TQurator_Reward::Parse(bad));
    EXPECT_EQ(prefs_.GetInt("mk_rewardCountPerDayMax"), 3);
    EXPECT_EQ(prefs_.GetInt("mk_rewardCountShowing24"), 1);
    EXPECT_EQ(prefs_.GetInt("mk_rewardNextShowAvailable"), 1800000000);
  }
  EXPECT_EQ(Reports().size(), 5u);
  EXPECT_NE(Reports()[0].second.find("\"D\""), std::string::npos) << "the report names the member";
  // The same within an init answer: nothing of it is applied.
  EXPECT_FALSE(sdk::TQurator_Init::Parse(R"({"G":{"SessionPeriod":40},"R":{"D":"5"},"E":""})"));
  EXPECT_EQ(sdk::dbLocal::mi_this()->_sessionPeriod(), 13);
  EXPECT_EQ(prefs_.GetInt("mk_rewardCountPerDayMax"), 3);
}

// The answer lists types 2, 0, 3 and 1. Type 2 is dropped by the switch and type 3 although the
// hook allows it, which leaves 0 and 1 in the order they arrived.
TEST_F(AnswersTest, ScenarioQueuesAreFilteredByTypeAndSwitch) {
  sdk::SdkHooks::Get().isTypeInUse = [](EAdUnitType::E t) { return t != EAdUnitType::E::_REWARD; };
  const std::string json =
      R"({"Q":[{"A":2,"R":[{"U":1}]},{"A":0,"R":[{"U":2,"A":0,"L":1,"S":20,"P":2,"B":[{"Y":"7","C":"/c","S":"/s"}]}]},
              {"A":3,"R":[{"U":3}]},{"A":1,"R":[{"U":4,"A":3,"L":-1,"V":2,"S":3,"P":1,"T":"t","I":"i","R":5,"C":"c"}]}]})";
  auto queues = sdk::TQurator_Scenario::ParseScenario(EAdUnitType::E::_SELECT, json, false);
  ASSERT_EQ(queues.size(), 2u);
  EXPECT_EQ(queues[0].A, 0);
  ASSERT_EQ(queues[0].R.size(), 1u);
  ASSERT_EQ(queues[0].R[0].B.size(), 1u);
  EXPECT_EQ(queues[0].R[0].B[0].Y, "7");
  // A member missing from the answer reads as empty text.
  EXPECT_EQ(queues[0].R[0].B[0].V, "");
  EXPECT_EQ(queues[1].A, 1);
  const auto& r = queues[1].R[0];
  // Comparing all the numbers as one tuple catches members that have been swapped; each value is
  // checked against the member of that name in the answer.
  EXPECT_EQ(std::make_tuple(r.U, r.A, r.L, r.V, r.S, r.P, r.R), std::make_tuple(4, 3, -1, 2, 3, 1, 5));
  EXPECT_TRUE(Reports().empty());
}

// The type asked for does not narrow the fallback: a banner request gets the stored banner and
// reward queues alike. Interstitials are missing because the hook switches them off.
TEST_F(AnswersTest, AnUndecodableScenarioFallsBackToEveryStoredScenarioAndIsReported) {
  sdk::SdkHooks::Get().isTypeInUse = [](EAdUnitType::E t) { return t != EAdUnitType::E::_INTERSTITIAL; };
  struct Case { EAdUnitType::E type; bool isDefault; size_t queues; bool report; };
  // Only the first case passes broken text, so only it is reported; the others ask for the stored
  // scenario outright. _GAME_TOP gives no queues even then.
  const Case cases[] = {
      {EAdUnitType::E::_BANNER, false, 2, true},
      {EAdUnitType::E::_SELECT, true, 2, false},
      {EAdUnitType::E::_REWARD, true, 2, false},
      {EAdUnitType::E::_GAME_TOP, true, 0, false},
  };
  for (const Case& c : cases) {
    // Reports pile up over the cases, so each case compares the count before and after.
    auto before = Reports().size();
    auto queues = sdk::TQurator_Scenario::ParseScenario(c.type, c.isDefault ? "" : "{bad json", c.isDefault);
    ASSERT_EQ(queues.size(), c.queues) << sdk::EAdUnitType::EnumName(c.type);
    // With no queues expected there is nothing to index, so the content checks are skipped.
    if (c.queues) {
      EXPECT_EQ(queues[0].A, 0);
      EXPECT_EQ(queues[0].R[0].S, 38);
      EXPECT_EQ(queues[1].A, 2);
      EXPECT_EQ(queues[1].R[0].S, 30);
    }
    EXPECT_EQ(Reports().size() - before, c.report ? 1u : 0u);
  }
  auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "U_SDK: TQurator_Scenario: ParseScenario : _BANNER: ???");
  const std::string& text = reports[0].second;
  EXPECT_EQ(text.rfind("402: ", 0), 0u) << text;
  // The report carries the length of the refused text: "{bad json" has nine characters.
  EXPECT_NE(text.find(" :: _json.count = 9"), std::string::npos) << text;
}

// These mappings are static and need no world or instances, hence a plain test without the
// fixture. Numbers outside an enum must give the error value or a default.
TEST(EnumsTest, MappingsAndTexts) {
  using T = EAdUnitType;
  using N = sdk::EAdNetworkType;
  EXPECT_EQ(T::GetName(-1), T::E::_ERROR);
  EXPECT_EQ(T::GetName(4), T::E::_GAME_LIST);
  // _SELECT is a valid type with a negative index, so a negative number alone does not mean an
  // error; -1 does.
  EXPECT_EQ(T::GetIndex(T::E::_SELECT), -2);
  EXPECT_EQ(T::GetString(T::E::_INTERSTITIAL), "Interstitial");
  EXPECT_EQ(T::GetString(static_cast<T::E>(-1)), "Error");
  EXPECT_EQ(T::GetString(T::E::_GAME_TOP), "gametop");
  EXPECT_EQ(N::GetName(10), N::E::_ERROR);
  EXPECT_EQ(N::GetString(N::E::_ADMOB), "admob");
  EXPECT_EQ(N::GetString(static_cast<N::E>(-3)), "error");
  EXPECT_EQ(N::EnumName(N::E::_IRON_SOURCE), "_IRON_SOURCE");
  EXPECT_EQ(sdk::Commands::GetValue(static_cast<sdk::Commands::E>(99)), "");
  // An unknown command falls into the ordinary queue lane.
  EXPECT_EQ(sdk::Commands::LaneOf(static_cast<sdk::Commands::E>(99)), sdk::Lane::Queue);
  EXPECT_EQ(sdk::Commands::GetValue(sdk::Commands::E::_QURATOR_RESERVE), "");
}

}  // namespace
