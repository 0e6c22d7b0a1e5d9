#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/screen.h"

namespace {

using namespace eng;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Time::Reset();
    Time::SetFixedFrameTime(0.1f);
  }
  void TearDown() override { Input::Reset(); }
  // One frame: the clock advances, then the fed events become touches.
  void Frame() {
    Time::BeginFrame();
    Input::Update();
  }
  Touch Only() {
    EXPECT_EQ(Input::touchCount(), 1);
    return Input::GetTouch(0);
  }
};

TEST_F(InputTest, PhasesPositionsAndDeltas) {
  Input::Feed(3, TouchPhase::Began, {10, 20});
  Frame();
  Touch t = Only();
  EXPECT_EQ(t.fingerId, 3);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, (Vec2{10, 20}));
  EXPECT_EQ(t.deltaPosition, (Vec2{0, 0}));
  EXPECT_EQ(t.deltaTime, 0);

  Frame();  // nothing fed: stationary
  EXPECT_EQ(Only().phase, TouchPhase::Stationary);

  Input::Feed(3, TouchPhase::Moved, {12, 25});
  Input::Feed(3, TouchPhase::Moved, {15, 30});  // moves in one frame coalesce
  Frame();
  t = Only();
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, (Vec2{15, 30}));
  EXPECT_EQ(t.deltaPosition, (Vec2{5, 10}));
  EXPECT_NEAR(t.deltaTime, 0.2f, 1e-4f);  // since the touch last changed: it began two frames ago
  EXPECT_EQ(t.rawPosition, (Vec2{10, 20}));
  EXPECT_EQ(t.firstPosition, (Vec2{10, 20}));

  Input::Feed(3, TouchPhase::Ended, {16, 30});
  Frame();
  t = Only();
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.deltaPosition, (Vec2{1, 0}));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
}

TEST_F(InputTest, QuickTapBetweenFramesStillShowsBeganThenEnded) {
  Input::Feed(0, TouchPhase::Began, {5, 5});
  Input::Feed(0, TouchPhase::Moved, {6, 5});
  Input::Feed(0, TouchPhase::Ended, {6, 5});
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Began);
  Frame();
  Touch t = Only();
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.position, (Vec2{6, 5}));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapCountsNearAndSoon) {
  struct Step { float wait; Vec2 at; int expected; } steps[] = {
      {0.0f, {100, 100}, 1},
      {0.0f, {110, 105}, 2},   // soon and near: one more
      {0.0f, {100, 100}, 3},
      {0.0f, {300, 100}, 1},   // far away: a new count
      {0.5f, {300, 100}, 1},   // too late
  };
  for (const auto& s : steps) {
    for (float w = 0; w < s.wait - 1e-4f; w += 0.1f) Frame();
    Input::Feed(1, TouchPhase::Began, s.at);
    Frame();
    EXPECT_EQ(Only().tapCount, s.expected);
    Input::Feed(1, TouchPhase::Ended, s.at);
    Frame();
    EXPECT_EQ(Only().tapCount, s.expected);  // kept through the touch's life
  }
}

TEST_F(InputTest, FingersLimitsAndUnknownEvents) {
  Input::SetMaxTouches(2);
  Input::Feed(0, TouchPhase::Began, {1, 1});
  Input::Feed(1, TouchPhase::Began, {2, 2});
  Input::Feed(2, TouchPhase::Began, {3, 3});  // over the limit: ignored
  Input::Feed(7, TouchPhase::Moved, {3, 3});  // never began: ignored
  Input::Feed(-1, TouchPhase::Began, {3, 3});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  Input::Feed(2, TouchPhase::Ended, {3, 3});
  Input::Feed(1, TouchPhase::Canceled, {2, 2});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, MouseIsFingerZeroAndTouchesDriveTheMouse) {
  Input::FeedMouseButton(0, true, {40, 50});
  Frame();
  EXPECT_EQ(Only().fingerId, 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::FeedMouseMove({45, 50});
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Moved);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Input::FeedMouseButton(0, false, {45, 50});
  Frame();
  EXPECT_EQ(Only().phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frame();
  Input::FeedMouseMove({1, 1});  // hovering is no touch
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);

  // A real finger 0 moves the mouse while the simulation is on.
  Input::Feed(0, TouchPhase::Began, {7, 8});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), (Vec3{7, 8, 0}));
  Input::setSimulateMouseWithTouches(false);
  Input::Feed(0, TouchPhase::Ended, {9, 9});
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));  // not released by the touch any more
}

TEST_F(InputTest, ScriptFractionsScaleToTheScreen) {
  Screen::SetSize(1000, 500);
  Input::FeedNormalized(4, TouchPhase::Began, {0.25f, 0.5f});
  Frame();
  EXPECT_EQ(Only().position, (Vec2{250, 250}));
  Screen::SetSize(1280, 720);
}

}  // namespace

// Touch timing reads the unscaled clock; after days of running it still advances exactly,
// so a double tap and a touch's delta time keep working.
TEST_F(InputTest, TouchTimingStillWorksAfterALongRun) {
  Time::SetFixedFrameTime(1.0f / 60.0f);
  Time::s.unscaledTime = 600000.0;  // past the point where a float clock stops
  Frame();
  const double before = Time::unscaledTime();
  Input::Feed(1, TouchPhase::Began, {50, 50});
  Frame();
  EXPECT_NEAR(Time::unscaledTime() - before, 1.0 / 60.0, 1e-6);
  Frame();
  Input::Feed(1, TouchPhase::Moved, {60, 50});
  Frame();
  EXPECT_NEAR(Only().deltaTime, 2.0f / 60.0f, 1e-4f);
  Input::Feed(1, TouchPhase::Ended, {60, 50});
  Frame();
  Frame();
  Input::Feed(2, TouchPhase::Began, {60, 50});
  Frame();
  EXPECT_EQ(Only().tapCount, 2);  // a second tap at once counts as a double tap
}

TEST(TimeTest, UnscaledClockDoesNotDrift) {
  Time::Reset();
  Time::SetFixedFrameTime(1.0f / 60.0f);
  const int frames = 2'000'000;
  for (int i = 0; i < frames; ++i) Time::BeginFrame();
  const double expected = frames * static_cast<double>(1.0f / 60.0f);
  EXPECT_NEAR(Time::unscaledTime(), expected, expected * 1e-9);
}
