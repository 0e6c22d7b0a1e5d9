// Interstitial requests: the decision (period, unit status, switch) and the answer, which
// comes exactly once per request whatever the unit does.
#include <random>

#include "ads_fixture.h"

namespace adstest {
namespace {

// What one request saw, in order.
struct Seen {
  // Holds "before+", "before-" and "closed " followed by the status name, so comparing the whole
  // vector checks order and number of callbacks together.
  std::vector<std::string> log;
  // The callback keeps a pointer to this object, so a Seen must stay at its address until its
  // request has been answered.
  sdk::DL_OnBeforeShowing before() {
    return [this](bool b) { log.push_back(b ? "before+" : "before-"); };
  }
  sdk::DL_OnInterstitialClosed closed() {
    return [this](S s) { log.push_back(std::string("closed ") + sdk::EnumName(s)); };
  }
  size_t Count(const std::string& what) const { return std::count(log.begin(), log.end(), what); }
  // Counts answers whatever their status, which is what the exactly-once checks need.
  size_t Closed() const {
    size_t n = 0;
    for (auto& l : log)
      if (l.rfind("closed", 0) == 0) ++n;
    return n;
  }
};

class InterstitialTest : public AdsTest {
 public:
  // The other two types are off, so only the interstitial scenario is created. Networks answer at
  // once by default, so the hand-over is finished when OnInit returns and the scenario can be
  // fetched. A failed ASSERT here leaves this helper only, not the calling test.
  void Start(const std::vector<std::string>& rules) {
    cfg_.banner = false;
    cfg_.reward = false;
    CreateQurator();
    sdk::Qurator::mi_this()->OnInit(ScenarioText({Queue(1, rules)}), T::_SELECT);
    scenario_ = sdk::ScenarioInterstitial::mc_this();
    ASSERT_NE(scenario_, nullptr);
  }
  FakeUnit* Admob() { return UnitFor(T::_INTERSTITIAL, N::_ADMOB); }
  void Request(Seen& seen) { scenario_->Show(seen.before(), seen.closed()); }
  // The plugin's report sequence of a shown advert that ends normally.
  void EndShow(FakeUnit* u) {
    // The order matters: the showing report comes first, the close next, and the end of the unit
    // last.
    u->listener->OnShowing();
    u->listener->OnClosed();
    u->listener->OnDestroy();
  }
  sdk::ScenarioInterstitial* scenario_ = nullptr;
};

// Only a ready unit calls back inside Show, with "before+". A refusal leaves the log empty until
// the dispatcher runs in the next frame, so callers can't count on an answer when Show returns.
TEST_F(InterstitialTest, TheDecisionAndItsAnswerPerSituation) {
  struct Case {
    const char* name;
    std::function<void(InterstitialTest&)> setup;
    std::vector<std::string> atOnce;    // before the next drain
    std::vector<std::string> answered;  // after it
  };
  const std::vector<Case> cases = {
      {"unit still loading", [](InterstitialTest&) {}, {}, {"closed _LOADING"}},
      {"unit failed", [](InterstitialTest& t) { t.Admob()->listener->OnFailedToLoad(3, "no fill"); }, {},
       {"closed _FAILED"}},
      {"ready: shown at once", [](InterstitialTest& t) { t.Admob()->listener->OnLoaded(); }, {"before+"},
       {"before+"}},
      {"ready but within the period",
       [](InterstitialTest& t) {
         t.Admob()->listener->OnLoaded();
         // The default period is 30 seconds; 29 elapsed seconds are still too few.
         t.scenario_->m_timeShowingLast = t.Now() - 29;
       },
       {}, {"closed _WAIT_PERIOD"}},
      {"ready and the period just passed",
       [](InterstitialTest& t) {
         t.Admob()->listener->OnLoaded();
         // Exactly 30 elapsed seconds count as passed, so the boundary belongs to the allowed
         // side.
         t.scenario_->m_timeShowingLast = t.Now() - 30;
       },
       {"before+"}, {"before+"}},
      {"switched off", [](InterstitialTest& t) {
         // The unit is ready and no show has taken place, so the switch alone causes the refusal.
         // It is read at request time and shares its status with the period.
         t.Admob()->listener->OnLoaded();
         t.cfg_.interstitial = false;
       },
       {}, {"closed _WAIT_PERIOD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp for this test, so each case first tears down and then
    // builds a fresh world. The last case is cleaned up by the framework's own TearDown.
    TearDown();
    SetUp();
    // Rule 1 on AdMob, without a limit, shown for 3 seconds, at price 2. Most tests here use this
    // one rule so that a single unit decides the outcome.
    Start({Rule(1, 3, -1, 3, 2)});
    c.setup(*this);
    Seen seen;
    Request(seen);
    EXPECT_EQ(seen.log, c.atOnce);
    Frame();
    EXPECT_EQ(seen.log, c.answered);
  }
}

TEST_F(InterstitialTest, NoRulesForTheTypeAnswersNull) {
  cfg_.banner = false;
  cfg_.reward = false;
  CreateQurator();
  // The answer is valid but has no queues, so the scenario is created without a list. The request
  // must still be answered, and with a status that differs from a loading unit's.
  sdk::Qurator::mi_this()->OnInit(ScenarioText({}), T::_SELECT);
  Seen seen;
  sdk::ScenarioInterstitial::mc_this()->Show(seen.before(), seen.closed());
  Frame();
  EXPECT_EQ(seen.log, (std::vector<std::string>{"closed _NULL"}));
  EXPECT_TRUE(Sent("/api/init").empty()) << "no list, no renewal";
}

TEST_F(InterstitialTest, AShownAdvertAnswersWhenItEndsAndTheNextUnitLoads) {
  Start({Rule(1, 3, -1, 3, 2)});
  Admob()->listener->OnLoaded();
  Seen seen;
  Request(seen);
  // The 3 is the show time from the rule's "S" value.
  EXPECT_EQ(Admob()->calls.back(), "show 3");
  // Frames alone must not end a show: without a report from the unit, the request stays open until
  // the time-out.
  Frames(3);
  EXPECT_EQ(seen.log, (std::vector<std::string>{"before+"}));
  EndShow(Admob());
  EXPECT_EQ(seen.log, (std::vector<std::string>{"before+"})) << "the answer waits for the next drain";
  Frame();
  EXPECT_EQ(seen.log, (std::vector<std::string>{"before+", "before-", "closed _SHOWED"}));
  // One load came from the start and one from the end of the show; a limit of -1 keeps the rule in
  // use.
  EXPECT_EQ(Admob()->Count("load"), 2u) << "the unlimited rule loads again";
  EXPECT_EQ(Sent("/api/ETShow").size(), 1u);
  // Trace: one request, covered then uncovered, closed with its status.
  EXPECT_EQ(Traced("interstitial_request").size(), 1u);
  auto before = Traced("interstitial_before");
  ASSERT_EQ(before.size(), 2u);
  EXPECT_TRUE(before[0]["showing"].get<bool>());
  EXPECT_FALSE(before[1]["showing"].get<bool>());
  ASSERT_EQ(Traced("interstitial_closed").size(), 1u);
  EXPECT_EQ(Traced("interstitial_closed")[0]["status"], "_SHOWED");
}

TEST_F(InterstitialTest, EveryFailurePathAnswersEachRequestOnce) {
  struct Case {
    const char* name;
    // Runs after both requests have been made, with the first advert on screen.
    std::function<void(InterstitialTest&, FakeUnit*)> afterShow;
    // A wait of 0.1 is a single frame, enough for the dispatcher to deliver the answer. The last
    // case has no report to wait for, so it must pass the show time-out.
    float wait;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"fails after show", [](InterstitialTest&, FakeUnit* u) { u->listener->OnFailedToLoad(0, "gone"); }, 0.1f,
       "closed _FAILED"},
      {"fails after show and then ends",
       [](InterstitialTest&, FakeUnit* u) {
         u->listener->OnFailedToLoad(0, "gone");
         u->listener->OnDestroy();
       },
       0.1f, "closed _FAILED"},
      {"ends without closing", [](InterstitialTest&, FakeUnit* u) { u->listener->OnDestroy(); }, 0.1f,
       "closed _SHOWED"},
      {"ends twice",
       [](InterstitialTest& t, FakeUnit* u) {
         t.EndShow(u);
         u->listener->OnDestroy();
       },
       0.1f, "closed _SHOWED"},
      {"never ends", [](InterstitialTest&, FakeUnit*) {}, sdk::ScenarioInterstitial::kShowTimeout + 0.5f,
       "closed _CLOSED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Start({Rule(1, 3, -1, 3, 2)});
    FakeUnit* u = Admob();
    u->listener->OnLoaded();
    Seen first, overlapping;
    Request(first);
    // The unit is already showing, so this request gets its own refusal and must not take over or
    // disturb the answer owed to the first.
    Request(overlapping);  // while the first is on screen
    c.afterShow(*this, u);
    Seconds(c.wait);
    EXPECT_EQ(first.log, (std::vector<std::string>{"before+", "before-", c.status}));
    // When the show failed or timed out, the scenario itself has to release the advert.
    if (c.status != "closed _SHOWED") EXPECT_EQ(u->Count("destroy"), 1u) << "the advert is released";
    EXPECT_EQ(overlapping.log, (std::vector<std::string>{"closed _WAIT_PERIOD"}));
    // Late reports of that show change nothing.
    EndShow(u);
    // Waits beyond another full time-out, so that a timer left over from the finished show would
    // have fired and produced a second answer.
    Seconds(sdk::ScenarioInterstitial::kShowTimeout + 1.0f);
    EXPECT_EQ(first.Closed(), 1u);
    EXPECT_EQ(overlapping.Closed(), 1u);
    EXPECT_EQ(scenario_->unanswered(), 0u);
  }
}

TEST_F(InterstitialTest, AfterTheTimeOutTheUnitLoadsAgainAndLateReportsAreDropped) {
  Start({Rule(1, 3, -1, 3, 2)});
  FakeUnit* u = Admob();
  u->listener->OnLoaded();
  Seen seen;
  Request(seen);
  // Half a second past the limit leaves room for the time-out to fire and its answer to be
  // dispatched.
  Seconds(sdk::ScenarioInterstitial::kShowTimeout + 0.5f);
  ASSERT_EQ(seen.Closed(), 1u);
  EXPECT_EQ(u->Count("destroy"), 1u) << "the stuck advert is released";
  // The same unit object is used again: one load at the start, one after the release.
  EXPECT_EQ(u->Count("load"), 2u);
  // This report belongs to the old show but arrives during the new load. Taken as an end, it would
  // start a third load or disturb the loading state.
  u->listener->OnDestroy();  // the lost show's late end
  EXPECT_EQ(u->Count("load"), 2u) << "no second load while one runs";
  EXPECT_EQ(scenario_->IsReady(), S::_LOADING);
}

// Many random requests interleaved with random plugin behaviour: every request gets
// exactly one answer, before(false) only after before(true), and before the answer.
TEST_F(InterstitialTest, SoakEveryRequestIsAnsweredExactlyOnce) {
  // A short period lets many requests reach a show; at 30 seconds nearly all of them would be
  // refused.
  cfg_.period = 2;
  // This value is static and shared by the tests, so the end of this test sets it back. At 6
  // seconds, or 60 frames, shows that never end time out many times during the run.
  sdk::ScenarioInterstitial::kShowTimeout = 6.0f;
  // The constant seed makes a failing run repeatable.
  std::mt19937 rng(12345);
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  struct Pending {
    FakeUnit* unit;
    int frame;
    std::string what;
  };
  std::vector<Pending> events;
  int frame = 0;
  // Turns each load or show into one report due 1 to 20 frames later. Out of 100 loads about 60
  // succeed, 30 fail and 10 stay silent; out of 100 shows about 50 end normally and 10 never
  // report. It is set before Start because units copy it on creation.
  unitScript_ = [&](FakeUnit& u, const std::string& call) {
    const int later = frame + 1 + static_cast<int>(rng() % 20);
    if (call.rfind("load", 0) == 0) {
      const int r = rng() % 100;
      events.push_back({&u, later, r < 60 ? "loaded" : r < 90 ? "failed" : "nothing"});
    } else if (call.rfind("show", 0) == 0) {
      const int r = rng() % 100;
      events.push_back({&u, later, r < 50 ? "end" : r < 65 ? "fail" : r < 80 ? "destroy" : r < 90 ? "twice" : "never"});
    }
  };
  // Mixes unlimited and limited rules so that the scenario has to move between units. The third
  // entry names cross-promotion without creatives, which produces no rule.
  Start({Rule(1, 3, -1, 3, 2), Rule(2, 4, 3, 3, 1), Rule(3, 0, 1, 3, 2), Rule(4, 7, -1, 3, 0)});
  // Held by pointer because the callbacks keep the address of their Seen, and a growing vector
  // would move the objects.
  std::vector<std::unique_ptr<Seen>> requests;
  for (frame = 0; frame < 6000; ++frame) {
    // A 4 percent chance over 5000 frames gives about 200 requests. The last 1000 frames, 100
    // seconds, make none, so that open ones can end or time out.
    if (frame < 5000 && chance(4)) {
      requests.push_back(std::make_unique<Seen>());
      Request(*requests.back());
    }
    // Due events are moved out before they are delivered: a listener call can start a new load or
    // show, whose script appends to events and would invalidate a loop over it.
    std::vector<Pending> due;
    for (size_t i = 0; i < events.size();) {
      if (events[i].frame <= frame) {
        due.push_back(events[i]);
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    for (const Pending& p : due) {
      auto* l = p.unit->listener;
      if (p.what == "loaded") l->OnLoaded();
      if (p.what == "failed") l->OnFailedToLoad(static_cast<int>(rng() % 4), "x");
      if (p.what == "end") { l->OnShowing(); l->OnClosed(); l->OnDestroy(); }
      if (p.what == "fail") l->OnFailedToLoad(0, "after show");
      if (p.what == "destroy") l->OnDestroy();
      if (p.what == "twice") { l->OnShowing(); l->OnClosed(); l->OnDestroy(); l->OnDestroy(); l->OnLoaded(); }
    }
    // Stray reports in any state.
    if (chance(1) && !units_.empty()) units_[rng() % units_.size()]->listener->OnDestroy();
    if (chance(1) && !units_.empty()) units_[rng() % units_.size()]->listener->OnLoaded();
    Frame();
  }
  ASSERT_GT(requests.size(), 100u);
  size_t shown = 0;
  for (size_t i = 0; i < requests.size(); ++i) {
    const Seen& s = *requests[i];
    SCOPED_TRACE("request " + std::to_string(i) + ": " + ::testing::PrintToString(s.log));
    ASSERT_EQ(s.Closed(), 1u);
    // A covered screen must be uncovered again, while a refused request has neither entry.
    EXPECT_EQ(s.Count("before+"), s.Count("before-"));
    EXPECT_LE(s.Count("before+"), 1u);
    EXPECT_EQ(s.log.back().rfind("closed", 0), 0u) << "the answer comes last";
    if (s.Count("before+")) {
      EXPECT_EQ(s.log[0], "before+");
      ++shown;
    }
  }
  // Guards against a run that passes because nearly everything was refused.
  EXPECT_GT(shown, 10u);
  EXPECT_EQ(scenario_->unanswered(), 0u);
  sdk::ScenarioInterstitial::kShowTimeout = 60.0f;
}

}  // namespace
}  // namespace adstest
