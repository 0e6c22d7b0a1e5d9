// The active-time counter with a fixed clock, and the main-thread dispatcher.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "sdk/core/thread_timer.h"
#include "sdk/core/umtd.h"

namespace {

// Plays the banner's side of the timer. The timer asks whether it is on screen, counts showTime
// down through the setter and calls OnTimerFinish() at the end.
class FakeBanner : public sdk::IBannerShowTime {
 public:
  bool showing = true;
  int showTime = 3;
  int finished = 0;
  bool IsShowingNotPaused() const override { return showing; }
  int _showTime() const override { return showTime; }
  void _showTime(int s) override { showTime = s; }
  void OnTimerFinish() override { ++finished; }
};

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::ThreadTimer::ResetForTests();
    sdk::ThreadTimer::Create();
    // The active second is noted beside the reported time, so a test can check both when a report
    // came and what it said.
    timer().SetSessionSender([this](int t) { reports.push_back({timer().m_activeTimeSecond, t}); });
  }
  void TearDown() override { sdk::ThreadTimer::ResetForTests(); }
  sdk::ThreadTimer& timer() { return *sdk::ThreadTimer::mi_this(); }
  std::vector<std::pair<int, int>> reports;  // (active second, reported time)
};

TEST_F(TimerTest, AtMostOneSecondIsCountedPerFrameAndTheRestCarriesOver) {
  // 2.5 s counts one second and leaves 1.5. The empty frame takes the next second out of that rest
  // and leaves 0.5, and 0.5 more makes exactly 1.0, which is not yet enough. These fractions are
  // exact in binary, so the limit is really hit.
  timer().Tick(2.5f);
  EXPECT_EQ(timer().m_activeTimeSecond, 1);
  EXPECT_FLOAT_EQ(timer().m_timeSecOne, 1.5f);
  timer().Tick(0.0f);
  EXPECT_EQ(timer().m_activeTimeSecond, 2);
  EXPECT_FLOAT_EQ(timer().m_timeSecOne, 0.5f);
  timer().Tick(0.5f);
  EXPECT_EQ(timer().m_activeTimeSecond, 2) << "exactly 1.0 is not counted yet";
  timer().Tick(0.001f);
  EXPECT_EQ(timer().m_activeTimeSecond, 3);
}

TEST_F(TimerTest, SessionReportsComeEveryPeriodInStepsOfThePeriod) {
  // A step just above 1.0 counts one second per tick, since 1.0 itself would not count on the
  // first.
  for (int i = 0; i < 40; ++i) timer().Tick(1.01f);
  ASSERT_GE(timer().m_activeTimeSecond, 39);
  std::vector<int> at;
  for (auto [second, reported] : reports) {
    at.push_back(second);
    EXPECT_EQ(reported, second);
  }
  EXPECT_EQ(at, (std::vector<int>{13, 26, 39}));
  // The next report is due at the last one plus the new period, 39 + 20 = 59, and not at 20
  // seconds from this call, which would be 60.
  timer().SetSessionPeriod(20);
  for (int i = 0; i < 20; ++i) timer().Tick(1.01f);
  EXPECT_EQ(reports.back().second, 59) << "the next report adds the new period";
}

TEST_F(TimerTest, PauseFreezesSessionTimeAndBannerShowTime) {
  FakeBanner banner;
  timer().SetBannerREF(&banner);
  timer().OnAppPause(true);
  // A full minute of frames, enough for several session reports and for the banner's 3 seconds if
  // the pause let them through.
  for (int i = 0; i < 600; ++i) timer().Tick(0.1f);
  EXPECT_EQ(timer().m_activeTimeSecond, 0);
  EXPECT_EQ(banner.showTime, 3);
  EXPECT_TRUE(reports.empty());
  timer().OnAppPause(false);
  for (int i = 0; i < 3; ++i) timer().Tick(1.01f);
  // Three counted seconds use up the 3, and the time is then left at -1, which marks a finished
  // show.
  EXPECT_EQ(banner.showTime, -1);
  EXPECT_EQ(banner.finished, 1);
  banner.showing = false;
  banner.showTime = 5;
  timer().Tick(1.01f);
  EXPECT_EQ(banner.showTime, 5) << "a hidden or paused banner keeps its time";
  banner.showing = true;
  timer().BannerFinishTimer();
  timer().Tick(1.01f);
  EXPECT_EQ(banner.finished, 2) << "a finished timer ends the show on the next counted second";
  EXPECT_EQ(timer().GetActiveTimeInSecond(0), timer().m_activeTimeSecond);
  // The argument is added to the count: 3 + 1 + 1 seconds have been counted since the pause, and 4
  // more make 9.
  EXPECT_EQ(timer().GetActiveTimeInSecond(4), 9);
}

TEST_F(TimerTest, TheRoutineCountsScaledFrameTimeAndStopEndsIt) {
  eng::Time::Reset();
  eng::Time::SetFixedFrameTime(0.25f);
  eng::World world;
  auto* go = world.CreateObject("Sdk");
  struct Host : eng::Component { ENG_COMPONENT(Host) };
  auto* host = go->AddComponent<Host>();
  timer().Init(host);
  // At 0.25 s a frame, four frames only reach 1.0, so second n falls on frame 4n + 1. The 13th
  // comes on frame 53 and the 14th would need frame 57; 54 frames lie between.
  for (int i = 0; i < 4 * 13 + 2; ++i) world.Step();
  EXPECT_EQ(timer().m_activeTimeSecond, 13);
  ASSERT_EQ(reports.size(), 1u);
  eng::Time::setTimeScale(0);
  for (int i = 0; i < 40; ++i) world.Step();
  EXPECT_EQ(timer().m_activeTimeSecond, 13) << "a time scale of 0 stops the count";
  eng::Time::setTimeScale(1);
  sdk::ThreadTimer::Stop();
  EXPECT_FALSE(timer().m_isRun);
  for (int i = 0; i < 40; ++i) world.Step();
  EXPECT_EQ(timer().m_activeTimeSecond, 13);
  // The time settings are static, so the fixed step is taken off again for the tests that follow.
  eng::Time::SetFixedFrameTime(0);
}

TEST(UmtdTest, QueuedWorkRunsInOrderOnTheNextDrainIncludingWorkQueuedDuringIt) {
  sdk::UMTD::ClearQueue();
  std::vector<int> order;
  sdk::UMTD::Enqueue([&] {
    order.push_back(1);
    // Queued while the drain is running, so it lands behind 4, which was waiting before the drain
    // began.
    sdk::UMTD::Enqueue([&] { order.push_back(3); });
  });
  std::thread other([&] { sdk::UMTD::Enqueue([&] { order.push_back(2); }); });
  // Joining before anything else is queued fixes the order: 1 is in the queue first, then 2 from
  // the other thread.
  other.join();
  EXPECT_EQ(sdk::UMTD::Instance(), nullptr) << "no dispatcher yet";
  eng::World world;
  auto* d = world.CreateObject("Dispatcher")->AddComponent<sdk::UMTD>();
  EXPECT_EQ(sdk::UMTD::Instance(), d);
  auto* second = world.CreateObject("Second")->AddComponent<sdk::UMTD>();
  EXPECT_EQ(sdk::UMTD::Instance(), d) << "the first to wake stays the instance";
  (void)second;
  std::future<void> done = sdk::UMTD::EnqueueAsync([&] { order.push_back(4); });
  // The exception has to end up in the future and not stop the drain: the work that adds 3 stands
  // behind this one and must still run.
  auto failing = sdk::UMTD::EnqueueAsync([] { throw std::runtime_error("boom"); });
  world.Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3})) << "work queued during the drain runs at its end";
  EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_EQ(sdk::UMTD::Pending(), 0u);
}

}  // namespace
