// The curator: init answers, network initialisation before the first hand-over, and the
// rules it builds from a queue.
#include "ads_fixture.h"

namespace adstest {
namespace {

// Banner and interstitial use AdMob and reward uses Facebook, so two networks must answer for
// three types. The "G" part carries global settings and ends with the comma that ScenarioText
// needs.
const std::string kAllAdmobFacebook =
    ScenarioText({Queue(0, {Rule(1, 3, -1, 38, 2)}), Queue(1, {Rule(2, 3, -1, 3, 2)}), Queue(2, {Rule(3, 4, -1, 30, 1)})},
                 "\"G\":{\"SessionPeriod\":20,\"P\":\"https://img.example\"},");

TEST_F(AdsTest, InitAnswerHandsOverOnlyAfterTheLastAwaitedNetworkAnswers) {
  answers_[N::_ADMOB] = Answer::Later;
  answers_[N::_FACEBOOK] = Answer::Later;
  CreateQurator();
  sdk::Qurator::InitReceiver()(kAllAdmobFacebook, std::any(T::_SELECT));
  auto* q = sdk::Qurator::mi_this();
  EXPECT_TRUE(q->m_isInitDone);
  // AdMob serves two of the queues but is initialised once.
  EXPECT_EQ(initCalls_, (std::vector<N>{N::_ADMOB, N::_FACEBOOK}));
  EXPECT_EQ(created_, 0);
  // The rules of all three types are parked here until the last network has answered.
  EXPECT_EQ(q->md_scenarioRulesAdType.size(), 3u);
  // The global settings of the answer are applied first.
  EXPECT_EQ(sdk::dbLocal::mi_this()->_sessionPeriod(), 20);
  EXPECT_EQ(sdk::ThreadTimer::mi_this()->m_sessionSendPeriod, 20);
  EXPECT_EQ(sdk::LoaderAdUnit::DomenUrlImage(), "https://img.example");

  // The answers are given one by one instead of through AnswerLaterInits, to look at the state
  // between them.
  q->OnAddNetworkInit(N::_ADMOB, true);
  EXPECT_EQ(created_, 0) << "Facebook has not answered yet";
  q->OnAddNetworkInit(N::_FACEBOOK, true);
  EXPECT_EQ(created_, 1);
  EXPECT_TRUE(q->md_scenarioRulesAdType.empty());
  ASSERT_NE(sdk::ScenarioBanner::mc_this(), nullptr);
  EXPECT_EQ(sdk::ScenarioBanner::mc_this()->rules().size(), 1u);
  EXPECT_EQ(sdk::ScenarioReward::mc_this()->rules()[0]->GetAdNetworkType(), N::_FACEBOOK);
  // Every scenario starts loading its first rule's unit.
  ASSERT_NE(UnitFor(T::_BANNER, N::_ADMOB), nullptr);
  // Price 2 selects the high-price id from the fixture's table.
  EXPECT_EQ(UnitFor(T::_BANNER, N::_ADMOB)->calls, (std::vector<std::string>{"load b-hi 2"}));
  EXPECT_EQ(UnitFor(T::_INTERSTITIAL, N::_ADMOB)->calls, (std::vector<std::string>{"load i-hi 2"}));
  // A later answer changes nothing more.
  q->OnAddNetworkInit(N::_ADMOB, true);
  // Repeated answers are possible, and a second hand-over would run the start-up callback again.
  EXPECT_EQ(created_, 1);
}

TEST_F(AdsTest, OwnNetworksAreAnsweredAtOnceSoTheHandOverHappensInsideTheInitAnswer) {
  sdk::AdsEnv::Get().networkInit = nullptr;  // the default: own networks answer at once
  CreateQurator();
  // One entry with two creatives, the second with just an id. Each creative becomes a rule of its
  // own, so the list below has two.
  const std::string cross =
      "{\"U\":7,\"A\":0,\"L\":1,\"V\":0,\"S\":5,\"P\":0,\"B\":[{\"Y\":\"ad1\",\"I\":\"/i1\"},{\"Y\":\"ad2\"}]}";
  sdk::Qurator::mi_this()->OnInit(ScenarioText({Queue(1, {cross})}), T::_SELECT);
  EXPECT_EQ(created_, 1);
  ASSERT_NE(sdk::ScenarioInterstitial::mc_this(), nullptr);
  EXPECT_EQ(sdk::ScenarioInterstitial::mc_this()->rules().size(), 2u);
  EXPECT_FALSE(sdk::ScenarioBanner::mc_this()->hasList()) << "no banner queue: the banner waits without a list";
}

TEST_F(AdsTest, EmptyOrBrokenInitAnswerFallsBackToTheStoredScenarios) {
  // An empty text and one that can't be parsed must take the same path. The singletons are reset
  // in each round so that the second text also meets a curator that has handed nothing over.
  for (const std::string answer : {std::string(""), std::string("{not json")}) {
    SCOPED_TRACE(answer);
    sdk::ScenarioBanner::ResetForTests();
    sdk::ScenarioInterstitial::ResetForTests();
    sdk::ScenarioReward::ResetForTests();
    sdk::Qurator::ResetForTests();
    created_ = 0;
    CreateQurator();
    sdk::Qurator::mi_this()->OnInit(answer, T::_SELECT);
    // The hand-over happens even so: this flag tells whether a usable answer arrived, not whether
    // scenarios exist.
    EXPECT_FALSE(sdk::Qurator::mi_this()->m_isInitDone);
    EXPECT_EQ(created_, 1);
    // The stored first-start scenarios: AdMob, unlimited, high price, 38 / 3 / 30 s.
    ASSERT_EQ(sdk::ScenarioBanner::mc_this()->rules().size(), 1u);
    EXPECT_EQ(sdk::ScenarioBanner::mc_this()->rules()[0]->GetShowTime(), 38);
    EXPECT_EQ(sdk::ScenarioInterstitial::mc_this()->rules()[0]->GetShowTime(), 3);
    EXPECT_EQ(sdk::ScenarioReward::mc_this()->rules()[0]->GetShowTime(), 30);
    EXPECT_EQ(sdk::ScenarioReward::mc_this()->rules()[0]->GetCountShowingLimit(), -1);
  }
}

TEST_F(AdsTest, ASilentNetworkCountsAsRefusedAfterTheWaitAndItsRulesStay) {
  answers_[N::_ADMOB] = Answer::Never;
  CreateQurator();
  sdk::Qurator::mi_this()->OnInit(kAllAdmobFacebook, T::_SELECT);
  // Stops half a second before the wait ends; the further second then crosses it. Together the two
  // checks catch a hand-over that comes too early or not at all.
  Seconds(sdk::Qurator::NetworkInitWait() - 0.5f);
  EXPECT_EQ(created_, 0);
  Seconds(1.0f);
  EXPECT_EQ(created_, 1);
  const auto* status = sdk::Qurator::mi_this()->StatusOf(N::_ADMOB);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->value, sdk::Qurator::EAdNetworkInitStatus::_REJECTED);
  // A rejected network keeps its rule in the list, so the scenario, not the curator, deals with
  // units that don't load.
  EXPECT_EQ(sdk::ScenarioBanner::mc_this()->rules().size(), 1u);
}

TEST_F(AdsTest, ARefusedNetworkStillLetsTheHandOverHappenWithItsRules) {
  answers_[N::_ADMOB] = Answer::Refuse;
  CreateQurator();
  sdk::Qurator::mi_this()->OnInit(ScenarioText({Queue(0, {Rule(1, 3, -1, 38, 2)})}), T::_SELECT);
  // The refusal comes inside OnInit, so no frame is needed before the hand-over.
  EXPECT_EQ(created_, 1);
  EXPECT_EQ(sdk::Qurator::mi_this()->StatusOf(N::_ADMOB)->value, sdk::Qurator::EAdNetworkInitStatus::_REJECTED);
  EXPECT_EQ(sdk::ScenarioBanner::mc_this()->rules().size(), 1u);
}

TEST_F(AdsTest, AnOlderPendingListIsNeverReplaced) {
  answers_[N::_ADMOB] = Answer::Later;
  CreateQurator();
  auto* q = sdk::Qurator::mi_this();
  q->OnInit(ScenarioText({Queue(0, {Rule(1, 3, -1, 38, 2)})}), T::_BANNER);
  // The second list has two rules with other ids, so replacing or merging would show in the size
  // or the id checked below.
  q->OnScenarioGet(ScenarioText({Queue(0, {Rule(2, 3, -1, 10, 0), Rule(3, 3, -1, 10, 0)})}), T::_BANNER, false);
  AnswerLaterInits();
  ASSERT_EQ(sdk::ScenarioBanner::mc_this()->rules().size(), 1u);
  EXPECT_EQ(sdk::ScenarioBanner::mc_this()->rules()[0]->GetRuleId(), 1);
}

// Two types renewing while their networks are still starting each get their own rules.
TEST_F(AdsTest, TwoTypesWaitingForNetworksAreEachHandedTheirRules) {
  answers_[N::_ADMOB] = Answer::Later;
  answers_[N::_FACEBOOK] = Answer::Later;
  CreateQurator();
  auto* q = sdk::Qurator::mi_this();
  q->OnInit(ScenarioText({Queue(0, {Rule(1, 3, -1, 38, 2)})}), T::_BANNER);
  // Arrives while the banner rules still wait for AdMob. Had the curator tracked just one waiting
  // type, one of the two lists would be lost.
  q->OnInit(ScenarioText({Queue(1, {Rule(2, 4, -1, 3, 2)})}), T::_INTERSTITIAL);
  EXPECT_EQ(created_, 0);
  AnswerLaterInits();
  // Both types go out in a single hand-over, after the last of the two networks has answered.
  EXPECT_EQ(created_, 1);
  ASSERT_EQ(sdk::ScenarioBanner::mc_this()->rules().size(), 1u);
  EXPECT_EQ(sdk::ScenarioBanner::mc_this()->rules()[0]->GetRuleId(), 1);
  ASSERT_EQ(sdk::ScenarioInterstitial::mc_this()->rules().size(), 1u);
  EXPECT_EQ(sdk::ScenarioInterstitial::mc_this()->rules()[0]->GetRuleId(), 2);
  EXPECT_TRUE(q->md_scenarioRulesAdType.empty()) << "nothing is left behind";
}

TEST_F(AdsTest, RulesAreBuiltFromAQueueEntryByEntry) {
  // Switched off before any rule is built, since the curator checks the switches while it reads
  // the queue.
  cfg_.networks[N::_FACEBOOK] = false;
  struct Case {
    const char* name;
    std::string entry;
    size_t rules;
  };
  const std::vector<Case> cases = {
      {"unlimited", Rule(1, 3, -1, 10, 2), 1},
      {"limit 0 never becomes a rule", Rule(1, 3, 0, 10, 2), 0},
      {"network switched off", Rule(1, 4, -1, 10, 2), 0},
      {"offers network", Rule(1, 9, -1, 10, 2), 0},
      {"unknown network", Rule(1, 42, -1, 10, 2), 0},
      {"negative network", Rule(1, -1, -1, 10, 2), 0},
      {"cross-promotion without creatives", Rule(1, 0, 1, 10, 2), 0},
  };
  for (const Case& c : cases) {
    // Decoding yields an empty result on failure, so it is checked before use. Building rules is a
    // static call and needs no curator.
    auto q = eng::json::Decode<sdk::TQueueAdUnit>(Queue(0, {c.entry}));
    ASSERT_TRUE(q) << c.name;
    EXPECT_EQ(sdk::Qurator::CreateRulesInScenario(*q).size(), c.rules) << c.name;
  }

  auto q = eng::json::Decode<sdk::TQueueAdUnit>(
      Queue(0, {"{\"U\":7,\"A\":0,\"L\":-1,\"V\":4,\"S\":12,\"P\":0,\"B\":[{\"Y\":\"a\",\"C\":\"/c\",\"S\":\"/s\",\"I\":\"/i\","
                "\"V\":\"/v\",\"T\":\"Title\",\"D\":\"Text\"},{\"Y\":\"b\"},{\"Y\":\"c\"}]}",
                Rule(8, 3, 5, 20, 1, 2)}));
  ASSERT_TRUE(q);
  auto rules = sdk::Qurator::CreateRulesInScenario(*q);
  // Three creatives give three rules and the plain entry gives one, in the order of the queue.
  ASSERT_EQ(rules.size(), 4u);
  // These rules do not take everything from their entry: it says limit -1, count 4 and price 0,
  // but each creative gets limit 1, count 0 and price 2. Id and show time are shared.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rules[i]->GetRuleId(), 7);
    EXPECT_EQ(rules[i]->GetShowTime(), 12);
    EXPECT_EQ(rules[i]->GetCountShowingLimit(), 1) << "one showing per creative";
    EXPECT_EQ(rules[i]->GetCountShowingValue(), 0);
    EXPECT_EQ(rules[i]->GetAdUnitPrice(), 2);
  }
  auto data = rules[0]->GetRuleCrossData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->_zelkAdId(), "a");
  EXPECT_EQ(data->_urlClick(), "/c");
  EXPECT_EQ(data->_urlScreen(), "/s");
  EXPECT_EQ(data->_urlIcon(), "/i");
  EXPECT_EQ(data->_urlVideo(), "/v");
  EXPECT_EQ(data->_title(), "Title");
  EXPECT_EQ(data->_description(), "Text");
  EXPECT_EQ(rules[2]->GetRuleCrossData()->_zelkAdId(), "c");
  EXPECT_EQ(rules[3]->GetRuleId(), 8);
  EXPECT_EQ(rules[3]->GetCountShowingLimit(), 5);
  EXPECT_EQ(rules[3]->GetCountShowingValue(), 2);
  EXPECT_EQ(rules[3]->GetAdUnitPrice(), 1);
  // Creative data exists only on rules made from creatives; callers must expect null on the
  // others.
  EXPECT_FALSE(rules[3]->GetRuleCrossData());

  cfg_.networks[N::_CROSS_PROMOTION] = false;
  // The three creative rules vanish and rule 8 remains, from the same decoded queue: the switches
  // are read again on each call.
  EXPECT_EQ(sdk::Qurator::CreateRulesInScenario(*q).size(), 1u) << "cross-promotion switched off";
}

TEST_F(AdsTest, EmptyRewardAnswerIsReportedAndAGoodOneIsStored) {
  CreateQurator();
  sdk::Qurator::mi_this()->OnRewardData("", {});
  // The report goes through the transport's queue, so frames must pass before the fake client has
  // recorded it.
  Frames(2);
  auto reports = Sent("/report");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(*reports[0].Field("Report"), "403: _json.Length = 0");
  sdk::Qurator::mi_this()->OnRewardData("{\"D\":3,\"S\":1,\"N\":5}", {});
  // The preference store is new in each test and the fallback is 0, so a 3 proves that the
  // answer's "D" value was written.
  EXPECT_EQ(prefs_->GetInt("mk_rewardCountPerDayMax", 0), 3);
}

}  // namespace
}  // namespace adstest
