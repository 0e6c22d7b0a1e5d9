// Banner rotation and pause, renewal timing, and rewarded requests.
#include "ads_fixture.h"

namespace adstest {
namespace {

class ScenarioTest : public AdsTest {
 public:
  // The switches in cfg_ are set before CreateQurator(), and the rules arrive after it through
  // OnInit, as a server's answer would. The type is 0 for banner, 1 for interstitial and 2 for
  // reward; any other number leaves all three switched off.
  void StartOnly(int type, const std::vector<std::string>& rules) {
    cfg_.banner = type == 0;
    cfg_.interstitial = type == 1;
    cfg_.reward = type == 2;
    CreateQurator();
    // The reward data of the answer: no daily limit.
    sdk::Qurator::mi_this()->OnInit(ScenarioText({Queue(type, rules)}, "\"R\":{\"D\":-1},"), T::_SELECT);
  }
};

TEST_F(ScenarioTest, BannerRotatesOnItsShowTimeAndDropsALimitedRule) {
  // Loads answer on the next frame; a shown banner reports that it is on screen.
  unitScript_ = [](FakeUnit& u, const std::string& call) {
    if (call.rfind("load", 0) == 0) sdk::main_thread::Later([&u] { u.listener->OnLoaded(); });
    // Only the first show after a load cycle reports: 1 == 1 + 0 at first, then 2 == 1 + 1 after
    // one destroy. A repeated show without a destroy in between gives no second OnShowing, so it
    // cannot use up the rule's limit.
    if (call.rfind("show", 0) == 0 && u.Count("show") == 1 + u.Count("destroy")) u.listener->OnShowing();
  };
  // The second value of a rule is the network (3 AdMob, 4 Facebook), the third the limit of
  // showings with -1 for none, the fourth the show time in seconds. The first rule may therefore
  // be shown twice before the second gets its turn.
  StartOnly(0, {Rule(1, 3, 2, 5, 2), Rule(2, 4, -1, 3, 2)});
  auto* banner = sdk::ScenarioBanner::mc_this();
  banner->Show();  // asked before anything loaded: shown by itself once loaded
  EXPECT_FALSE(banner->_isShowing());
  Frames(2);
  FakeUnit* admob = UnitFor(T::_BANNER, N::_ADMOB);
  ASSERT_NE(admob, nullptr);
  EXPECT_TRUE(banner->_isShowing());
  EXPECT_EQ(admob->Count("show"), 1u);
  EXPECT_EQ(banner->rules()[0]->GetCountShowingValue(), 1);
  Seconds(4.0f);
  EXPECT_EQ(admob->Count("destroy"), 0u);
  Seconds(2.0f);
  EXPECT_EQ(admob->Count("destroy"), 1u) << "show time of 5 counted seconds is over";
  EXPECT_EQ(admob->Count("load"), 2u) << "the same rule again: limit 2, shown once";
  Frames(2);
  EXPECT_EQ(banner->rules().size(), 1u) << "second showing used the limit up";
  // Six seconds outlast the second showing of 5, so by now the one rule left in the list must have
  // had its unit loaded.
  Seconds(6.0f);
  FakeUnit* facebook = UnitFor(T::_BANNER, N::_FACEBOOK);
  ASSERT_NE(facebook, nullptr);
  EXPECT_EQ(facebook->Count("load"), 1u);
  Frames(2);
  EXPECT_EQ(facebook->Count("show"), 1u);
  EXPECT_GE(Traced("banner").size(), 3u);
}

TEST_F(ScenarioTest, PausedBannerKeepsItsShowTimeAndPausingTwiceIsPausingOnce) {
  unitScript_ = [](FakeUnit& u, const std::string& call) {
    // Only loads are answered here. The showing flag checked below has to come from Show() itself,
    // without an OnShowing from the unit.
    if (call.rfind("load", 0) == 0) sdk::main_thread::Later([&u] { u.listener->OnLoaded(); });
  };
  StartOnly(0, {Rule(1, 3, -1, 5, 2)});
  auto* banner = sdk::ScenarioBanner::mc_this();
  // The load is finished before Show(), the reverse of the rotation test, so Show() finds a ready
  // unit and acts in the same call.
  Frames(2);
  banner->Show();
  FakeUnit* u = UnitFor(T::_BANNER, N::_ADMOB);
  ASSERT_TRUE(banner->_isShowing());
  // A little more than two seconds, because a second is counted only once more than 1.0 s has
  // gathered.
  Seconds(2.05f);
  const int left = banner->_showTime();
  EXPECT_LT(left, 5);
  banner->SetPause(true);
  banner->SetPause(true);
  EXPECT_EQ(u->Count("hide"), 1u);
  EXPECT_TRUE(banner->_isShowing()) << "pausing keeps the showing flag";
  // Four times the whole show time: if the pause did not stop the count, the unit would be
  // destroyed in this stretch.
  Seconds(20.0f);
  EXPECT_EQ(banner->_showTime(), left);
  EXPECT_EQ(u->Count("destroy"), 0u);
  const size_t shows = u->Count("show");
  banner->SetPause(false);
  EXPECT_EQ(u->Count("show"), shows + 1) << "resuming shows again";
  // The extra 1.2 s covers the part of a second that was under way at the pause and the strict
  // "more than 1.0" of the counter. With 3 seconds left the wait is 4.2 s.
  Seconds(static_cast<float>(left) + 1.2f);
  EXPECT_EQ(u->Count("destroy"), 1u);
}

TEST_F(ScenarioTest, AClickEndsTheBannersShowAtTheNextCountedSecond) {
  unitScript_ = [](FakeUnit& u, const std::string& call) {
    if (call.rfind("load", 0) == 0) sdk::main_thread::Later([&u] { u.listener->OnLoaded(); });
  };
  // A show time of 30 keeps the normal end far away: the test runs for about 4.2 s, so only the
  // click can explain the destroy.
  StartOnly(0, {Rule(1, 3, -1, 30, 2)});
  auto* banner = sdk::ScenarioBanner::mc_this();
  Frames(2);
  banner->Show();
  FakeUnit* u = UnitFor(T::_BANNER, N::_ADMOB);
  Seconds(3.0f);
  u->listener->OnClicked();
  EXPECT_EQ(Sent("/api/ETClick").size(), 1u);
  Seconds(1.2f);
  EXPECT_EQ(u->Count("destroy"), 1u);
}

TEST_F(ScenarioTest, AnEmptiedListAlternatesBetweenStoredScenariosAndTheServer) {
  // No curator answer at all: the stored interstitial scenario, and the init not done.
  cfg_.banner = false;
  cfg_.reward = false;
  CreateQurator();
  sdk::Qurator::mi_this()->OnInit("", T::_SELECT);
  auto* s = sdk::ScenarioInterstitial::mc_this();
  // The renewal times checked below count from the creation, not from the moment the list runs
  // empty. The failure comes 10 s later to tell the two apart.
  const int64_t created = Now();
  Seconds(10.0f);
  // The stored scenario has a single rule, so one failed load drops it, empties the list and
  // leaves a renewal waiting.
  UnitFor(T::_INTERSTITIAL, N::_ADMOB)->listener->OnFailedToLoad(3, "no fill");
  EXPECT_TRUE(s->rules().empty());
  EXPECT_TRUE(s->renewalPending());
  // A renewal while one is waiting is refused and reported.
  http_.ClearRequests();
  s->GetNewScenario();
  Frames(2);
  auto reports = Sent("/report");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(*reports[0].Field("Report"), "421: try two scenario me_adUnitType = _INTERSTITIAL");

  Seconds(24.5f);  // 34.5 s after creation: not yet
  EXPECT_TRUE(s->rules().empty());
  Seconds(1.0f);  // 35.5 s: the stored scenario is back
  ASSERT_EQ(s->rules().size(), 1u);
  // The stored scenario was taken at 35 s and is not due again until 35 + 34 = 69 s. The server is
  // due from 55 s, so the next renewal goes there.
  EXPECT_EQ(s->m_timeNextLoadScenarioLocal, created + 35 + 34);
  EXPECT_TRUE(Sent("/api/init").empty());
  UnitFor(T::_INTERSTITIAL, N::_ADMOB)->listener->OnFailedToLoad(3, "no fill");
  Seconds(19.0f);  // 55 s
  // 10 + 24.5 + 1 + 19 makes 54.5 s, plus the few frames run for the report, which is still short
  // of the 55 s mark.
  EXPECT_TRUE(Sent("/api/init").empty());
  Seconds(2.0f);  // the first renewal after 55 s asks the server
  auto init = Sent("/api/init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(*init[0].Field("AdTypeId"), "1");
  // The request is for one type, interstitial, so it carries AdTypeId and no list of types.
  EXPECT_EQ(init[0].Field("AdTypeList"), nullptr);
  EXPECT_EQ(*init[0].Field("ResetQueue"), "1");
}

TEST_F(ScenarioTest, AfterASuccessfulInitTheRenewalAsksForTheTypesScenario) {
  StartOnly(1, {Rule(1, 3, -1, 3, 2)});
  // This flag picks the address: with the init done a renewal goes to /api/gs, without it to
  // /api/init as in the test above.
  ASSERT_TRUE(sdk::Qurator::mi_this()->m_isInitDone);
  auto* s = sdk::ScenarioInterstitial::mc_this();
  // One second in the past makes the server's renewal due at once. The request is then sent from
  // within the failure report, with no frame run in between.
  s->m_timeNextLoadScenarioQurator = Now() - 1;
  UnitFor(T::_INTERSTITIAL, N::_ADMOB)->listener->OnFailedToLoad(3, "no fill");
  auto gs = Sent("/api/gs");
  ASSERT_EQ(gs.size(), 1u);
  EXPECT_EQ(*gs[0].Field("AdTypeId"), "1");
}

// Each answer adds one line to the log, so its size is the number of answers. The callback keeps a
// pointer to this object, which has to stay in place while its request is open.
struct Reward {
  std::vector<std::string> log;
  sdk::DL_OnRewardFinished cb() {
    return [this](bool done, const std::string& k, const std::string& v) {
      log.push_back(std::string(done ? "earned " : "not earned ") + k + "=" + v);
    };
  }
};

TEST_F(ScenarioTest, RewardedRequestsAreAnsweredOnceOnEveryPath) {
  // One row is one request: what is prepared before it, whether it ignores the daily limit, what
  // the unit reports afterwards, and the complete list of answers expected.
  struct Case {
    const char* name;
    std::function<void(ScenarioTest&)> before;  // before the request
    bool ignore;
    std::function<void(ScenarioTest&, FakeUnit*)> after;  // after it
    std::vector<std::string> expected;
  };
  auto loaded = [](ScenarioTest& t) { t.UnitFor(T::_REWARD, N::_ADMOB)->listener->OnLoaded(); };
  const std::vector<Case> cases = {
      {"no unit ready", [](ScenarioTest&) {}, false, [](ScenarioTest&, FakeUnit*) {}, {"not earned k=v"}},
      {"daily limit reached",
       [loaded](ScenarioTest& t) {
         loaded(t);
         // Two of two showings are used, and a next-show time of 0 has long passed, so the count
         // alone refuses. The unit is loaded first so that a missing advert cannot be the reason.
         sdk::dbLocal::mi_this()->SetRewardData(2, 2, 0);
       },
       false, [](ScenarioTest&, FakeUnit*) {}, {"not earned k=v"}},
      {"daily limit ignored",
       [loaded](ScenarioTest& t) {
         loaded(t);
         sdk::dbLocal::mi_this()->SetRewardData(2, 2, 0);
       },
       true,
       [](ScenarioTest&, FakeUnit* u) {
         u->listener->OnShowing();
         u->listener->OnRewarded();
         u->listener->OnClosed();
         u->listener->OnDestroy();
       },
       {"earned k=v"}},
      {"closed without the reward", loaded, false,
       [](ScenarioTest&, FakeUnit* u) {
         u->listener->OnClosed();
         u->listener->OnDestroy();
       },
       {"not earned k=v"}},
      {"fails after show", loaded, false, [](ScenarioTest&, FakeUnit* u) { u->listener->OnFailedToLoad(0, "x"); },
       {"not earned k=v"}},
      {"ends without closing", loaded, false,
       [](ScenarioTest&, FakeUnit* u) {
         // OnClosed never comes, so OnDestroy has to bring the answer, and the reward noted before
         // it must still count.
         u->listener->OnRewarded();
         u->listener->OnDestroy();
       },
       {"earned k=v"}},
      {"never ends", loaded, false,
       [](ScenarioTest& t, FakeUnit*) { t.Seconds(sdk::ScenarioReward::kShowTimeout + 0.5f); }, {"not earned k=v"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest runs SetUp once per test, so each row rebuilds the singletons by hand. Tearing down
    // first keeps the calls paired with gtest's own SetUp before the loop and TearDown after it.
    TearDown();
    SetUp();
    StartOnly(2, {Rule(1, 3, -1, 30, 2)});
    c.before(*this);
    Reward first, second;
    sdk::ScenarioReward::mc_this()->Show(first.cb(), c.ignore, "k", "v");
    // Where the first request is still open, it blocks this one. In the first two rows the first
    // is already refused, and this one is refused for the same cause.
    sdk::ScenarioReward::mc_this()->Show(second.cb(), c.ignore, "k2", "v2");
    EXPECT_EQ(second.log, (std::vector<std::string>{"not earned k2=v2"})) << "one rewarded advert at a time";
    c.after(*this, UnitFor(T::_REWARD, N::_ADMOB));
    Frames(2);
    EXPECT_EQ(first.log, c.expected);
    // Late reports answer nothing more.
    FakeUnit* u = UnitFor(T::_REWARD, N::_ADMOB);
    u->listener->OnRewarded();
    u->listener->OnClosed();
    u->listener->OnDestroy();
    EXPECT_EQ(first.log.size(), 1u);
    EXPECT_FALSE(sdk::ScenarioReward::mc_this()->pending());
  }
}

TEST_F(ScenarioTest, EarnedRewardIsReportedWithTheIgnoreFlag) {
  StartOnly(2, {Rule(4, 3, -1, 30, 2)});
  FakeUnit* u = UnitFor(T::_REWARD, N::_ADMOB);
  u->listener->OnLoaded();
  Reward r;
  sdk::ScenarioReward::mc_this()->Show(r.cb(), true, "a", "b");
  EXPECT_EQ(u->calls.back(), "show 30");
  // The report goes out at the reward itself; the advert has not been closed yet.
  u->listener->OnRewarded();
  auto sent = Sent("/api/ETReward");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(*sent[0].Field("RewardIgnore"), "1");
  EXPECT_EQ(*sent[0].Field("AdNetworkId"), "3");
}

TEST_F(ScenarioTest, RewardTimeToShowingNeverGoesBelowZero) {
  StartOnly(2, {Rule(1, 3, -1, 30, 2)});
  auto* s = sdk::ScenarioReward::mc_this();
  sdk::dbLocal::mi_this()->SetRewardData(5, 0, Now() + 40);
  EXPECT_EQ(s->RewardGetTimeToShowing(), 40);
  // The scenario cuts a passed time to 0, whereas dbLocal's _isRewardTimeOk() gives the negative
  // difference.
  sdk::dbLocal::mi_this()->SetRewardData(5, 0, Now() - 40);
  EXPECT_EQ(s->RewardGetTimeToShowing(), 0);
}

}  // namespace
}  // namespace adstest
