// The desktop plugin's full-screen test advert: opens with the unit, a tap on its close
// button closes the unit, a tap elsewhere does not. Its banner: a strip of pictures in the
// banner's place while a banner unit is on screen.
#include "sdk/platforms/desktop_advert.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "sdk/core/umtd.h"
#include "sdk/platforms/client.h"
#include "sdk/platforms/desktop_plugin.h"
#include "sdk/platforms/main_thread.h"
#include "tests/sdk/platforms/logging_unit.h"
#include "tests/sdk/platforms/plugin_world.h"

namespace {

using N = sdk::EAdNetworkType::E;

using Unit = sdktest::LoggingUnit;

// Drives ad units through the SDK client against the desktop plugin and checks what the two drawn
// components, the full-screen advert and the banner strip, do in response. Time moves by frames of
// 0.1 s: a test loads and shows a unit, steps the world until the plugin has answered, then
// compares the component's state, the captured trace and the unit's log. The touch input, screen
// size and trace capture are global, so the fixtures set them up before a test and put them back
// after it. The banner fixture builds on the advert one, so both components sit on the same object
// there.
class DesktopAdvertTest : public sdktest::PluginWorldTest {
 protected:
  // The base set-up comes first because it creates the "Sdk" object that Find looks up here. The
  // plugin pointer is set before the first frame is stepped, so the component does not run a frame
  // without it.
  void SetUp() override {
    PluginWorldTest::SetUp();
    eng::Screen::SetSize(1280, 720);
    eng::Input::Reset();
    plugin_.config().neverClose = true;  // a person closes it
    eng::trace::CaptureToMemory(true);
    eng::trace::ClearCaptured();
    screen_ = world_.Find("Sdk")->AddComponent<sdk::DesktopAdvertScreen>();
    screen_->plugin = &plugin_;
  }
  // Capture is a global switch and touches are global state, so both are put back here, or the
  // next test would start with them.
  void TearDown() override {
    eng::Input::Reset();
    eng::trace::CaptureToMemory(false);
    PluginWorldTest::TearDown();
  }
  // Input is updated before the world in every frame, so a touch fed just before Step is what the
  // components see in that same frame.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      eng::Input::Update();
      world_.Step();
    }
  }
  // Began and Ended go into separate frames: the press is seen in one update and the release in
  // the next, as with a real finger.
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
    // Eight frames are 0.8 s, enough for the load to be answered at the default delay. Showing
    // before that would find nothing loaded and the advert would not open.
    Step(8);
    client.Show(3);
    Step(2);
    return screen_->isOpen();
  }
  // Counts trace events of the advert's view with the given open flag. An event without an "open"
  // field falls back to the opposite of what is asked for, so it is not counted in either
  // direction.
  int ViewEvents(bool open) const {
    int n = 0;
    for (auto& e : eng::trace::Captured())
      if (e.value("ev", "") == "view" && e.value("name", "") == sdk::DesktopAdvertScreen::kTraceName &&
          e.value("open", !open) == open)
        ++n;
    return n;
  }

  sdk::DesktopAdvertScreen* screen_ = nullptr;
};

TEST_F(DesktopAdvertTest, TapOnCloseClosesTheAdvertAndOnlyThere) {
  // The unit is declared before the client in these tests because the client holds its address:
  // locals are destroyed in reverse order, so the client goes first.
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  ASSERT_TRUE(ShowUnit(client, false));
  EXPECT_EQ(ViewEvents(true), 1);
  ASSERT_NE(screen_->root(), nullptr);
  EXPECT_TRUE(screen_->root()->activeSelf());
  const eng::Rect button = screen_->CloseButtonScreenRect();
  ASSERT_GT(button.w, 100.0f);  // big enough for a child's finger
  ASSERT_GT(button.h, 60.0f);

  // The tap lands 150 pixels past the button's upper right corner, well outside its rectangle, and
  // must leave the advert open.
  Tap({button.xMax() + 150, button.yMax() + 150});  // beside the button
  EXPECT_TRUE(screen_->isOpen());
  Tap(button.center());
  Step(2);
  EXPECT_FALSE(screen_->isOpen());
  // The root is still there after closing and merely inactive, so the pointer may be read again.
  EXPECT_FALSE(screen_->root()->activeSelf());
  EXPECT_EQ(ViewEvents(false), 1);
  EXPECT_EQ(unit.log, (std::vector<std::string>{"loaded", "showing", "closed", "destroy"}));
}

TEST_F(DesktopAdvertTest, RewardClosedByAPersonIsEarnedAsConfigured) {
  // Both rounds use the same screen component, so the second one also proves that the advert opens
  // again after it has been closed.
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
    // The reward is reported between "showing" and "closed"; with rewardEarned off the rest of the
    // sequence is the same.
    if (earned) expected.push_back("rewarded");
    expected.insert(expected.end(), {"closed", "destroy"});
    EXPECT_EQ(unit.log, expected);
  }
}

TEST_F(DesktopAdvertTest, CountsDownWithARingOfDotsAndClosesByItself) {
  // Overrides the fixture's setting, so that the advert ends by its own clock: 2 s are 20 frames.
  plugin_.config().neverClose = false;
  plugin_.config().showTime = 2.0f;
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  ASSERT_TRUE(ShowUnit(client, false));
  const int all = sdk::DesktopAdvertScreen::kRingDots;
  EXPECT_GE(screen_->ringDotsLit(), all - 2);  // opened a frame or two ago
  // With the two frames stepped inside ShowUnit this makes 11 of the 20 frames, a little over
  // half, hence the tolerance of two dots around the middle.
  Step(9);                                     // about half the show time later
  EXPECT_NEAR(screen_->ringDotsLit(), all / 2, 2);
  // The drawn ring says the same: lit dots are opaque, the rest faint.
  std::vector<eng::SpriteRenderer*> sprites;
  screen_->root()->GetComponentsInChildren(sprites);
  int opaque = 0, faint = 0;
  for (auto* s : sprites)
    if (s->gameObject()->name() == "RingDot") (s->color.a > 0.9f ? opaque : faint) += 1;
  // Compares the count the component reports with what is really drawn, so a ring that is counted
  // but not repainted fails here.
  EXPECT_EQ(opaque, screen_->ringDotsLit());
  EXPECT_EQ(opaque + faint, all);
  // Now 23 frames have passed since the show, 2.3 s against a show time of 2 s, so the advert must
  // have closed with no tap.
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
  // Three seconds have gone by with neverClose still on from the fixture; a ring that emptied
  // would promise an end that does not come.
  EXPECT_EQ(screen_->ringDotsLit(), sdk::DesktopAdvertScreen::kRingDots);
}

TEST_F(DesktopAdvertTest, TheCloseButtonStaysOnScreenOnEveryShape) {
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  ASSERT_TRUE(ShowUnit(client, false));
  for (auto [w, h] : {std::pair{1280, 720}, {800, 800}, {720, 1280}, {2400, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    eng::Screen::SetSize(w, h);
    // One frame is enough for the layout to follow the new screen size; the rectangle is read
    // after it.
    Step();
    const eng::Rect b = screen_->CloseButtonScreenRect();
    EXPECT_GE(b.x, 0);
    EXPECT_GE(b.y, 0);
    EXPECT_LE(b.xMax(), w);
    EXPECT_LE(b.yMax(), h);
    // The width is measured against the screen's height: at 1280x720 it must exceed 108 pixels, at
    // 720x1280 it must exceed 192.
    EXPECT_GT(b.w, 0.15f * h);  // big enough for a child's finger
  }
  eng::Screen::SetSize(1280, 720);
}

// Adds the banner strip to the object that already carries the full-screen advert, so a test can
// also see that a banner does not open the advert.
class DesktopBannerTest : public DesktopAdvertTest {
 protected:
  void SetUp() override {
    DesktopAdvertTest::SetUp();
    strip_ = world_.Find("Sdk")->AddComponent<sdk::DesktopBannerStrip>();
    strip_->plugin = &plugin_;
  }
  void TearDown() override {
    eng::Screen::SetSize(1280, 720);
    DesktopAdvertTest::TearDown();
  }
  // A banner unit loaded and put on screen.
  void ShowBanner(sdk::ClientAdUnitType& client) {
    client.CreateBanner(N::_ADMOB);
    client.Load("banner-id", sdk::EAdUnitPrice::_HIGH);
    Step(8);
    client.Show(0);
    Step(2);
  }
  // The same count as ViewEvents, for the strip's trace name; a missing "open" field again counts
  // for neither direction.
  int StripEvents(bool open) const {
    int n = 0;
    for (auto& e : eng::trace::Captured())
      if (e.value("ev", "") == "view" && e.value("name", "") == sdk::DesktopBannerStrip::kTraceName &&
          e.value("open", !open) == open)
        ++n;
    return n;
  }
  sdk::DesktopBannerStrip* strip_ = nullptr;
};

TEST_F(DesktopBannerTest, TheStripShowsExactlyWhileABannerIsOnScreenThroughItsRotations) {
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  client.CreateBanner(N::_ADMOB);
  // One row of the script: a call on the client and whether the strip must be open once things
  // have settled. The rows share one unit and build on each other, so their order matters.
  struct Step_ {
    const char* what;
    std::function<void()> act;
    bool open;
  };
  const std::vector<Step_> steps = {
      {"loaded, not shown yet", [&] { client.Load("banner-id", sdk::EAdUnitPrice::_HIGH); }, false},
      {"shown", [&] { client.Show(0); }, true},
      {"hidden", [&] { client.Hide(); }, false},
      {"shown again", [&] { client.Show(0); }, true},
      {"destroyed at the end of a rotation", [&] { client.Destroy(); }, false},
      {"loading for the next rotation", [&] { client.Load("banner-id", sdk::EAdUnitPrice::_HIGH); }, false},
      {"the next rotation shown", [&] { client.Show(0); }, true},
      {"loading again while shown", [&] { client.Load("banner-id", sdk::EAdUnitPrice::_HIGH); }, false},
      {"and shown", [&] { client.Show(0); }, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    Step(8);  // longer than a load takes
    EXPECT_EQ(strip_->isOpen(), s.open);
    // The strip's objects do not exist until a banner is first shown, so a null root is accepted
    // in the rows that expect a closed strip.
    if (strip_->root()) {
      EXPECT_EQ(strip_->root()->activeSelf(), s.open);
    } else {
      EXPECT_FALSE(s.open) << "built at the first show";
    }
  }
  // Hiding leaves no report in the log, which is why "showing" stands twice in a row. Loading over
  // a shown banner gives "loaded" without a "destroy" before it.
  EXPECT_EQ(unit.log, (std::vector<std::string>{"loaded", "showing", "showing", "destroy", "loaded", "showing",
                                                "loaded", "showing"}));
  // The strip opens in the four rows that call Show and closes at the hide, the destroy and the
  // load while shown. The last row leaves it open, so there is one close fewer.
  EXPECT_EQ(StripEvents(true), 4);
  EXPECT_EQ(StripEvents(false), 3);
  EXPECT_FALSE(screen_->isOpen()) << "a banner is not the full-screen advert";
}

TEST_F(DesktopBannerTest, ABannerThatDoesNotFillDrawsNothing) {
  // With no fill the load fails, and the Show that ShowBanner still calls afterwards must not open
  // the strip.
  plugin_.config().fill = 0;
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  ShowBanner(client);
  EXPECT_FALSE(strip_->isOpen());
  EXPECT_EQ(StripEvents(true), 0);
}

// In the banner's place and size on every screen shape: the full width, the plugin's banner
// height, against the edge the unit's gravity names; its pictures inside it, nothing to read.
TEST_F(DesktopBannerTest, TheStripFillsTheBannersPlaceWithPictures) {
  plugin_.config().bannerHeightPixels = 150;
  Unit unit;
  sdk::ClientAdUnitType client(&unit);
  ShowBanner(client);
  ASSERT_TRUE(strip_->isOpen());
  struct Case {
    int w, h;
    sdk::EGravity gravity;
  };
  for (const Case c : {Case{1920, 1080, sdk::EGravity::BOTTOM}, Case{2048, 1536, sdk::EGravity::BOTTOM},
                       Case{2400, 1080, sdk::EGravity::BOTTOM_LEFT}, Case{720, 1280, sdk::EGravity::BOTTOM},
                       Case{1920, 1080, sdk::EGravity::TOP}, Case{2048, 1536, sdk::EGravity::TOP_RIGHT}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + sdk::EnumName(c.gravity));
    // Size and gravity change while the banner stays on screen, so the strip has to follow them
    // within a frame, without being shown again.
    eng::Screen::SetSize(c.w, c.h);
    client.SetGravity(c.gravity);
    Step();
    const eng::Rect r = strip_->ScreenRect();
    const bool top = c.gravity == sdk::EGravity::TOP || c.gravity == sdk::EGravity::TOP_RIGHT;
    EXPECT_NEAR(r.x, 0, 1);
    EXPECT_NEAR(r.w, c.w, 1);
    EXPECT_NEAR(r.h, 150, 1);
    // Screen y grows upwards from the bottom edge: a top banner on a screen 1080 high starts at
    // 930, a bottom one at 0.
    EXPECT_NEAR(r.y, top ? c.h - 150 : 0, 1);

    std::vector<eng::Camera*> cameras;
    strip_->root()->GetComponentsInChildren(cameras);
    // The check is fatal because cameras[0] is used below to turn world positions into pixels.
    ASSERT_EQ(cameras.size(), 1u);
    std::vector<eng::SpriteRenderer*> sprites;
    strip_->root()->GetComponentsInChildren(sprites, false);
    int pictures = 0, skies = 0;
    for (auto* s : sprites) {
      // A sprite that has no emoji picture is taken for the sky. The count after the loop allows
      // exactly one, so a stray plain sprite would be noticed.
      if (!s->sprite || !s->sprite->texture || s->sprite->texture->path().find("art/emoji/") == std::string::npos) {
        // The sky behind the pictures covers the whole strip (not a sliver in its middle).
        const eng::Bounds b = s->bounds();
        const eng::Vec3 lo = cameras[0]->WorldToScreenPoint(b.min()), hi = cameras[0]->WorldToScreenPoint(b.max());
        EXPECT_LE(lo.x, r.x + 1);
        EXPECT_GE(hi.x, r.x + r.w - 1);
        EXPECT_LE(lo.y, r.y + 1);
        EXPECT_GE(hi.y, r.y + r.h - 1);
        ++skies;
        continue;
      }
      ++pictures;
      // The picture's centre is tested, not its edges, so a picture may reach over the strip's
      // border.
      const eng::Vec3 at = cameras[0]->WorldToScreenPoint(s->transform()->position());
      EXPECT_TRUE(r.Contains({at.x, at.y})) << at.x << "," << at.y;
    }
    EXPECT_EQ(pictures, strip_->picturesShown());
    EXPECT_EQ(skies, 1);
    EXPECT_GE(pictures, c.w > c.h ? 6 : 3) << "a row of pictures along the strip";
    std::vector<eng::TextLabel*> labels;
    strip_->root()->GetComponentsInChildren(labels);
    EXPECT_TRUE(labels.empty());
  }
}

}  // namespace
