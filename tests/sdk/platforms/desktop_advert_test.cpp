// The desktop plugin's full-screen test advert: opens with the unit, a tap on its close
// button closes the unit, a tap elsewhere does not.
#include "sdk/platforms/desktop_advert.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "sdk/core/umtd.h"
#include "sdk/platforms/client.h"
#include "sdk/platforms/desktop_plugin.h"
#include "sdk/platforms/main_thread.h"
#include "tests/sdk/platforms/logging_unit.h"

namespace {

using N = sdk::EAdNetworkType::E;

using Unit = sdktest::LoggingUnit;

class DesktopAdvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::main_thread::Mark();
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(0.1f);
    eng::Screen::SetSize(1280, 720);
    eng::Input::Reset();
    plugin_.config().neverClose = true;  // a person closes it
    eng::JavaBridge::SetInstance(&plugin_);
    sdk::UMTD::ClearQueue();
    eng::trace::CaptureToMemory(true);
    eng::trace::ClearCaptured();
    world_.CreateObject("Dispatcher")->AddComponent<sdk::UMTD>();
    auto* sdkObject = world_.CreateObject("Sdk");
    sdkObject->AddComponent<sdk::DesktopPluginPump>()->plugin = &plugin_;
    screen_ = sdkObject->AddComponent<sdk::DesktopAdvertScreen>();
    screen_->plugin = &plugin_;
  }
  void TearDown() override {
    sdk::UMTD::ClearQueue();
    eng::Input::Reset();
    eng::trace::CaptureToMemory(false);
    eng::JavaBridge::SetInstance(nullptr);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      eng::Input::Update();
      world_.Step();
    }
  }
  void Tap(eng::Vec2 at) {
    eng::Input::Feed(0, eng::TouchPhase::Began, at);
    Step();
    eng::Input::Feed(0, eng::TouchPhase::Ended, at);
    Step();
  }
  // Loads and shows a full-screen unit; true once the advert is on screen.
  bool ShowUnit(sdk::ClientAdUnitType& client, bool reward) {
    if (reward) client.CreateReward(N::_ADMOB);
    else client.CreateInterstitial(N::_ADMOB);
    client.Load("unit-id", sdk::EAdUnitPrice::_HIGH);
    Step(8);
    client.Show(3);
    Step(2);
    return screen_->isOpen();
  }
  int ViewEvents(bool open) const {
    int n = 0;
    for (auto& e : eng::trace::Captured())
      if (e.value("ev", "") == "view" && e.value("name", "") == sdk::DesktopAdvertScreen::kTraceName &&
          e.value("open", !open) == open)
        ++n;
    return n;
  }

  eng::World world_;
  sdk::DesktopPlugin plugin_;
  sdk::DesktopAdvertScreen* screen_ = nullptr;
};

TEST_F(DesktopAdvertTest, TapOnCloseClosesTheAdvertAndOnlyThere) {
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  ASSERT_TRUE(ShowUnit(client, false));
  EXPECT_EQ(ViewEvents(true), 1);
  ASSERT_NE(screen_->root(), nullptr);
  EXPECT_TRUE(screen_->root()->activeSelf());
  const eng::Rect button = screen_->CloseButtonScreenRect();
  ASSERT_GT(button.w, 100.0f);  // big enough for a child's finger
  ASSERT_GT(button.h, 60.0f);

  Tap({button.xMax() + 150, button.yMax() + 150});  // beside the button
  EXPECT_TRUE(screen_->isOpen());
  Tap(button.center());
  Step(2);
  EXPECT_FALSE(screen_->isOpen());
  EXPECT_FALSE(screen_->root()->activeSelf());
  EXPECT_EQ(ViewEvents(false), 1);
  EXPECT_EQ(unit.log, (std::vector<std::string>{"loaded", "showing", "closed", "destroy"}));
}

TEST_F(DesktopAdvertTest, RewardClosedByAPersonIsEarnedAsConfigured) {
  for (bool earned : {true, false}) {
    SCOPED_TRACE(earned);
    plugin_.config().rewardEarned = earned;
    Unit unit;
    sdk::ClientAdUnitType client(&unit);
    ASSERT_TRUE(ShowUnit(client, true));
    Tap(screen_->CloseButtonScreenRect().center());
    Step(2);
    EXPECT_FALSE(screen_->isOpen());
    std::vector<std::string> expected{"loaded", "showing"};
    if (earned) expected.push_back("rewarded");
    expected.insert(expected.end(), {"closed", "destroy"});
    EXPECT_EQ(unit.log, expected);
  }
}

TEST_F(DesktopAdvertTest, CountsDownWithARingOfDotsAndClosesByItself) {
  plugin_.config().neverClose = false;
  plugin_.config().showTime = 2.0f;
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  ASSERT_TRUE(ShowUnit(client, false));
  const int all = sdk::DesktopAdvertScreen::kRingDots;
  EXPECT_GE(screen_->ringDotsLit(), all - 2);  // opened a frame or two ago
  Step(9);                                     // about half the show time later
  EXPECT_NEAR(screen_->ringDotsLit(), all / 2, 2);
  // The drawn ring says the same: lit dots are opaque, the rest faint.
  std::vector<eng::SpriteRenderer*> sprites;
  screen_->root()->GetComponentsInChildren(sprites);
  int opaque = 0, faint = 0;
  for (auto* s : sprites)
    if (s->gameObject()->name() == "RingDot") (s->color.a > 0.9f ? opaque : faint) += 1;
  EXPECT_EQ(opaque, screen_->ringDotsLit());
  EXPECT_EQ(opaque + faint, all);
  Step(12);
  EXPECT_FALSE(screen_->isOpen());
  EXPECT_EQ(unit.log, (std::vector<std::string>{"loaded", "showing", "closed", "destroy"}));
}

TEST_F(DesktopAdvertTest, ShowsPicturesAndNothingToRead) {
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  ASSERT_TRUE(ShowUnit(client, false));
  std::vector<eng::TextLabel*> labels;
  screen_->root()->GetComponentsInChildren(labels);
  EXPECT_TRUE(labels.empty());
  std::vector<eng::SpriteRenderer*> sprites;
  screen_->root()->GetComponentsInChildren(sprites);
  int pictures = 0;
  for (auto* s : sprites)
    if (s->sprite && s->sprite->texture && s->sprite->texture->path().find("art/emoji/") != std::string::npos) ++pictures;
  EXPECT_GE(pictures, 3);  // the bear, the balloon, the star and the cross
  // Waiting for a person, the ring stays full.
  Step(30);
  EXPECT_EQ(screen_->ringDotsLit(), sdk::DesktopAdvertScreen::kRingDots);
}

TEST_F(DesktopAdvertTest, TheCloseButtonStaysOnScreenOnEveryShape) {
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  ASSERT_TRUE(ShowUnit(client, false));
  for (auto [w, h] : {std::pair{1280, 720}, {800, 800}, {720, 1280}, {2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    eng::Screen::SetSize(w, h);
    Step();
    const eng::Rect b = screen_->CloseButtonScreenRect();
    EXPECT_GE(b.x, 0);
    EXPECT_GE(b.y, 0);
    EXPECT_LE(b.xMax(), w);
    EXPECT_LE(b.yMax(), h);
    EXPECT_GT(b.w, 0.15f * h);  // big enough for a child's finger
  }
  eng::Screen::SetSize(1280, 720);
}

}  // namespace
