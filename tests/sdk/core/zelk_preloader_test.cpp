/*
 * Checks how the preloader creates the SDK once and answers those who wait for it, and how the
 * offline SDK behaves. Some tests install a creator that holds back or fails its result; the
 * others set none and so get the offline SDK. That one lives as a component in the current world,
 * so a world must exist before IsZelk is called, and it is reached through the facades. Its
 * interstitial answers arrive with a world step, while its dialogs and rewards answer inside the
 * call.
 */
#include "sdk/core/zelk_preloader.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/platform/prefs.h"
#include "sdk/core/facades/offline_zelk.h"
#include "sdk/core/facades/zelk_facades.h"

namespace {

class PreloaderTest : public ::testing::Test {
 protected:
  // The preloader and the facades keep static state that outlives a test, so it is reset both here
  // and in TearDown.
  void SetUp() override {
    sdk::ZelkPreloader::Reset();
    sdk::ZelkFacades::Reset();
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(1.0f / 60);
    prefs_.DeleteAll();
    eng::Prefs::SetInstance(&prefs_);
  }
  // The test body has ended by now, so a world declared in it is already destroyed. The
  // preferences pointer is cleared because prefs_ is about to go too.
  void TearDown() override {
    sdk::ZelkPreloader::Reset();
    sdk::ZelkFacades::Reset();
    eng::Prefs::SetInstance(nullptr);
  }
  eng::Prefs prefs_;
};

TEST_F(PreloaderTest, SecondIsZelkAnswersAtOnceAndCreatesNothing) {
  eng::World world;
  int creations = 0, done = 0;
  // Keeping the callback lets the test decide when creation completes, so the state in between can
  // be checked.
  sdk::DL_OnResult held;
  sdk::ZelkPreloader::SetCreator([&](sdk::DL_OnResult r) {
    ++creations;
    held = r;  // creation completes later
  });
  sdk::ZelkPreloader::IsZelk([&] { ++done; });
  sdk::ZelkPreloader::IsZelk([&] { ++done; });  // asked while creating: waits
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(done, 0);
  held(sdk::EZelkResult::_INSTA);
  EXPECT_EQ(done, 2);
  held(sdk::EZelkResult::_INSTA);  // a second report changes nothing
  EXPECT_EQ(done, 2);
  sdk::ZelkPreloader::IsZelk([&] { ++done; });
  EXPECT_EQ(done, 3);
  EXPECT_EQ(creations, 1);
}

// The creator fails inside the IsZelk call itself. The waiting callback must not be run, as its
// caller would take that for a usable SDK.
TEST_F(PreloaderTest, FailedCreationReportsNothing) {
  int done = 0;
  sdk::ZelkPreloader::SetCreator([](sdk::DL_OnResult r) { r(sdk::EZelkResult::_ERROR); });
  sdk::ZelkPreloader::IsZelk([&] { ++done; });
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(sdk::ZelkPreloader::IsCreated());
}

TEST_F(PreloaderTest, PreloaderStartFadesThenLoadsSceneOne) {
  eng::World world;
  // Starts at -1 so that a load of scene 0 could not be mistaken for no load.
  int loaded = -1;
  sdk::ZelkPreloader::SetSceneLoader([&](int index) { loaded = index; });
  world.CreateObject("Preloader")->AddComponent<sdk::ZelkPreloader>();
  world.Step();
  EXPECT_EQ(loaded, 1);
  ASSERT_NE(sdk::ZelkFacades::Ads(), nullptr);  // the offline SDK was created
  ASSERT_NE(sdk::ZelkFacades::Fader(), nullptr);
}

TEST_F(PreloaderTest, OfflineInterstitialAnsweredOnceOnTheNextFrame) {
  eng::World world;
  eng::trace::CaptureToMemory(true);
  eng::trace::ClearCaptured();
  sdk::ZelkPreloader::IsZelk({});
  sdk::IZelkAds* ads = sdk::ZelkFacades::Ads();
  ASSERT_NE(ads, nullptr);
  world.Step();

  std::vector<sdk::EAdUnitStatus> closed;
  int before = 0;
  // Used both directly and from inside an answer, so each use adds one entry to closed when its
  // turn comes.
  auto request = [&] {
    ads->InterstitialShow([&](bool) { ++before; }, [&](sdk::EAdUnitStatus s) { closed.push_back(s); });
  };
  request();
  request();  // overlapping requests each get their own answer
  EXPECT_TRUE(closed.empty());
  world.Step();
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[0], sdk::EAdUnitStatus::_CLOSED);
  // A request made from inside an answer is answered on the frame after.
  ads->InterstitialShow({}, [&](sdk::EAdUnitStatus s) {
    closed.push_back(s);
    request();
  });
  world.Step();
  EXPECT_EQ(closed.size(), 3u);
  world.Step();
  EXPECT_EQ(closed.size(), 4u);
  // Further frames must not repeat an answer that has already been given.
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_EQ(closed.size(), 4u);
  // The first callback is not run by any of these offline requests; only the closing one is.
  EXPECT_EQ(before, 0);
  ads->InterstitialShow({}, {});  // empty callbacks are skipped
  world.Step();

  int requests = 0, answers = 0;
  for (auto& e : eng::trace::Captured()) {
    if (e["ev"] == "interstitial_request") ++requests;
    if (e["ev"] == "interstitial_closed") ++answers;
  }
  // Two overlapping requests, the outer one, the one made inside its answer and the one with empty
  // callbacks make five. The last is traced although it adds nothing to closed, which stays at
  // four.
  EXPECT_EQ(requests, 5);
  EXPECT_EQ(answers, 5);
  eng::trace::CaptureToMemory(false);
}

TEST_F(PreloaderTest, OfflineSettingsAndDialogs) {
  eng::World world;
  sdk::ZelkPreloader::IsZelk({});
  auto* center = sdk::ZelkFacades::Center();
  ASSERT_NE(center, nullptr);
  EXPECT_TRUE(center->GetMusic());
  EXPECT_TRUE(center->GetSound());
  // The stored value is inverted: 0 means music on, and 1, seen after SetMusic(false), means off.
  EXPECT_EQ(prefs_.GetInt("mk_musicZelkSetting", -1), 0);  // written on first read
  auto* offline = world.FindComponent<sdk::OfflineZelk>();
  ASSERT_NE(offline, nullptr);
  offline->SetMusic(false);
  EXPECT_FALSE(center->GetMusic());
  EXPECT_TRUE(center->GetSound());
  EXPECT_EQ(prefs_.GetInt("mk_musicZelkSetting", -1), 1);

  int finished = 0, shown = 0;
  center->ShowSetting([&](bool) { ++shown; }, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(shown, 0);
  // Starts with a different value, so _ESC can only have come from the callback. The same goes for
  // earned below, which starts as true.
  sdk::EButtonResponse answer = sdk::EButtonResponse::_YES;
  sdk::ZelkFacades::CenterExtra()->AppQuitTry([&](sdk::EButtonResponse r) { answer = r; });
  EXPECT_EQ(answer, sdk::EButtonResponse::_ESC);
  bool earned = true;
  std::string key;
  sdk::ZelkFacades::Ads()->RewardShow([&](bool e, const std::string& k, const std::string&) { earned = e; key = k; },
                                      "coins", "5");
  EXPECT_FALSE(earned);
  EXPECT_EQ(key, "coins");
}

}  // namespace
