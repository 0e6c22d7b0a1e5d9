/*
 * Feeds time steps to the countdown timers and the game clock and compares their fields with
 * worked values. CTimer and CLerpTimer are plain values ticked by hand, while mTimer is a
 * component updated by the world, which publishes its step and pause factor as statics for other
 * components to read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rig.h"

using namespace game;

namespace {

TEST(CTimerTest, FiresOnceOnTheFirstTickPastItsLength) {
  CTimer t(1.0f);
  EXPECT_TRUE(t.active);
  EXPECT_FALSE(t.Tick(1.0f));  // exactly 1 s counted: not yet below 0
  EXPECT_FLOAT_EQ(t.GetCurTime(), 0.0f);
  EXPECT_FLOAT_EQ(t.w, 1.0f);
  EXPECT_TRUE(t.Tick(0.01f));
  EXPECT_FALSE(t.active);
  EXPECT_FALSE(t.Tick(0.01f));  // once only
}

TEST(CTimerTest, StartStates) {
  struct Case {
    const char* what;
    CTimer t;
    bool active;
    float cur, w;
  };
  CTimer negative(-1.0f, false);
  negative.Begin();
  CTimer cont;
  // Length 2 with a quarter done leaves 2 * (1 - 0.25) = 1.5 s to run.
  cont.StartContinue(2, 0.25f);
  CTimer set(3.0f, false);
  set.SetTime(4);
  CTimer stopped(2.0f);
  stopped.Stop();
  Case cases[] = {
      {"not started", CTimer(2.0f, false), false, -1, 0},
      {"default", CTimer(), false, -1, 0},
      {"negative length refused by Begin()", negative, false, -1, 0},
      {"continue a quarter done", cont, true, 1.5f, 0.25f},
      {"set time keeps the run state", set, false, 4, 0},
      {"stopped", stopped, false, -1, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.t.active, c.active) << c.what;
    EXPECT_FLOAT_EQ(c.t.curTime, c.cur) << c.what;
    EXPECT_FLOAT_EQ(c.t.w, c.w) << c.what;
  }
}

TEST(CTimerTest, LengthZeroIsDoneAtOnceAndNeverNaN) {
  // A step of 0 is included because a timer of length zero must fire even when no time passes, and
  // dividing by its length would give NaN.
  for (float dt : {0.0f, 0.016f}) {
    CTimer t(0.0f);
    EXPECT_TRUE(t.Tick(dt)) << dt;
    EXPECT_FLOAT_EQ(t.w, 1.0f);
    EXPECT_FALSE(std::isnan(t.w));
    CLerpTimer l(2, 4, 0);
    EXPECT_TRUE(l.Tick(dt));
    EXPECT_FLOAT_EQ(l.val, 4.0f);
  }
}

TEST(CLerpTimerTest, InterpolatesAndEndsExactlyAtB) {
  CLerpTimer l(2, 4, 1);
  EXPECT_FLOAT_EQ(l.val, 2.0f);
  l.Tick(0.5f);
  EXPECT_FLOAT_EQ(l.val, 3.0f);
  // The value reaches B at exactly 1 s, one tick before the timer reports its end.
  l.Tick(0.5f);
  EXPECT_FLOAT_EQ(l.val, 4.0f);
  EXPECT_TRUE(l.Tick(0.001f));
  EXPECT_FLOAT_EQ(l.val, 4.0f);
  l.Begin();
  EXPECT_FLOAT_EQ(l.val, 2.0f);
  CLerpTimer idle(5, 6, 1, false);
  EXPECT_FALSE(idle.active);
  EXPECT_FALSE(idle.Tick(2));
}

struct Clock : rig::Fixture {
  mTimer* timer = nullptr;
  void SetUp() override {
    rig::Fixture::SetUp();
    timer = world->CreateObject("Clock")->AddComponent<mTimer>();
    timer->Init();
  }
};

TEST_F(Clock, SuspendFadesGameTimeOutAndResumeBringsItBack) {
  Step();
  EXPECT_FLOAT_EQ(mTimer::dt, 0.05f);
  timer->SuspendGame(0.5f);
  Step(5);  // 0.25 of 0.5 s real time
  // The fade runs on real time: 5 ticks are half of 0.5 s, so the factor is 0.5 and the step 0.05
  // * 0.5 = 0.025.
  EXPECT_NEAR(mTimer::timeMultiplierPause, 0.5f, 1e-4f);
  EXPECT_NEAR(mTimer::dt, 0.025f, 1e-5f);
  Step(6);
  EXPECT_FLOAT_EQ(mTimer::timeMultiplierPause, 0.0f);
  EXPECT_FLOAT_EQ(mTimer::dt, 0.0f);
  Step(3);  // the factor keeps its value while no fade runs
  EXPECT_FLOAT_EQ(mTimer::timeMultiplierPause, 0.0f);
  timer->ResumeGame(0.0f);
  Step();
  EXPECT_FLOAT_EQ(mTimer::timeMultiplierPause, 1.0f);
  EXPECT_FLOAT_EQ(mTimer::dt, 0.05f);
  EXPECT_FALSE(std::isnan(mTimer::tt));
}

struct ClockOrder : rig::Fixture {};

TEST_F(ClockOrder, GameClockUpdatesBeforeOtherComponents) {
  struct Reader : eng::Component {
    ENG_COMPONENT(Reader)
   public:
    float seen = -1;
    void Update() override { seen = mTimer::dt; }
  };
  // Created before the clock, yet it reads this frame's value.
  auto* r = world->CreateObject("Reader")->AddComponent<Reader>();
  auto* t = world->CreateObject("Clock")->AddComponent<mTimer>();
  t->Init();
  Step();
  EXPECT_FLOAT_EQ(r->seen, 0.05f);
  // With a fade of length 0 the step drops to 0 within one tick. A reader updated before the clock
  // would still see 0.05 here.
  t->SuspendGame(0);
  Step();
  EXPECT_FLOAT_EQ(r->seen, 0.0f);
}

}  // namespace
