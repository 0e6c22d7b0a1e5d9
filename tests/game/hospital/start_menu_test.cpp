/*
 * Runs the start menu on a small built scene with a fake SDK centre that counts calls and keeps
 * the callbacks it is given, so a test decides when the quit question or the settings screen
 * answers. Start() builds the menu, hangs three buttons and a pulse on it, closes the object batch
 * and steps until the scene is idle; the button tests begin there. They follow the input blocker
 * and the hub's work flag through arrival, leaving, quitting and settings. The last test builds
 * its own street and side panel instead and checks them against several screen widths.
 */
#include <gtest/gtest.h>

#include "game/framework/rig.h"
#include "game/framework/screen_layout.h"
#include "game/hospital/start_menu.h"
#include "game/motion/path_movers.h"
#include "game/hospital/start_menu_types.h"
#include "game/input/buttons.h"
#include "game/motion/time_scale.h"
#include "game/ui/sliding_buttons.h"
#include "sdk/core/facades/zelk_facades.h"

using namespace game;

namespace {

// The SDK centre's quit question and settings screen, answered by the test.
class FakeCenterExtra : public rig::FakeCenter, public sdk::IZelkCenterExtra {
 public:
  // The counters show what the menu asked for; the three callbacks wait until the test fires them.
  int quits = 0, settings = 0;
  sdk::DL_OnButtonResponce pendingQuit;
  sdk::DL_OnBeforeShowing before;
  sdk::DL_OnDone finish;
  void AppQuit() override { ++quits; }
  void ShowSetting(sdk::DL_OnBeforeShowing b, sdk::DL_OnDone f) override {
    ++settings;
    before = std::move(b);
    finish = std::move(f);
  }
  std::string _urlYourSite() override { return {}; }
  void RateApp(sdk::DL_OnButtonResponce) override {}
  void RateAppGotoMarket() override {}
  void OpenSite() override {}
  void MoreGames() override {}
  void SharedLink(const std::string&, const std::string&) override {}
  void SharedImage(const std::string&, const std::string&, const std::string&) override {}
  void CheckPermissionCamera(sdk::DL_OnCheckPermissionCamera) override {}
  // The answer is held back, so the test can look at the input state while the question is still
  // open.
  void AppQuitTry(sdk::DL_OnButtonResponce cb) override { pendingQuit = std::move(cb); }
};

struct StartMenu : rig::SceneFixture {
  StartMenu_manager* sm_menu = nullptr;
  UI_Button_Move *play = nullptr, *zelk = nullptr, *exit = nullptr;
  AsyncScaleXY* pulse = nullptr;
  FakeCenterExtra sdkCenter;

  // The centre has to be published before Start() builds the menu scene. One object serves as both
  // the basic and the extra interface.
  void SetUp() override {
    rig::SceneFixture::SetUp();
    RegisterStartMenuTypes();
    sdk::ZelkFacades::PublishCenter(&sdkCenter, &sdkCenter);
  }
  // The published centre is a member of this fixture, so the facades must let go of it before the
  // fixture is destroyed.
  void TearDown() override {
    sdk::ZelkFacades::Reset();
    rig::SceneFixture::TearDown();
  }
  // Makes a button holder with one child button and lists it in sm->_GOs. With slides false it is
  // on at once; with slides true it has to travel in first. The press time of 0.3 s enters the
  // timing checked in the Play test.
  UI_Button_Move* Holder(const char* name, bool slides) {
    eng::GameObject* go = world->CreateObject(name);
    auto* h = go->AddComponent<UI_Button_Move>();
    h->m_col = go->AddComponent<eng::BoxCollider>();
    h->b_Y = true;
    h->b_startAtEndPos = slides;
    h->anim_curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    auto* button = world->CreateObject("Button", go->transform())->AddComponent<ButtonBase>();
    button->m_timePressed = 0.3f;
    h->m_Buttons = {button};
    sm->_GOs.push_back(h);
    return h;
  }
  // Everything is created and wired before EndBatch(), so the objects start with their references
  // in place. Of the three holders only Play is given the menu as m_GameManager_Complite.
  void Start() {
    Build(false);
    sm_menu = static_cast<StartMenu_manager*>(menu);
    play = Holder("Play", true);
    play->m_GameManager_Complite = menu;
    zelk = Holder("Zelk", false);
    exit = Holder("Exit", false);
    pulse = world->CreateObject("Pulse")->AddComponent<AsyncScaleXY>();
    sm_menu->m_PlayAsyncScale = pulse;
    sm->_GOs.push_back(pulse);
    sm->m_UI_manager->button_Play = play;
    sm->m_UI_manager->button_Zelk = zelk;
    sm->m_UI_manager->button_Exit = exit;
    world->EndBatch();
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  }
};

TEST_F(StartMenu, PlaySlidesInUnblocksAndLeadsToTheWaitingRoomWithOneInterstitial) {
  Start();
  EXPECT_EQ(zelk->e_State, UI_Button_Move::EState::On);  // shown at once
  EXPECT_EQ(exit->e_State, UI_Button_Move::EState::On);
  EXPECT_TRUE(blocker->enabled());  // blocked until Play has arrived
  EXPECT_FALSE(pulse->m_enabled);
  ASSERT_TRUE(StepUntil([&] { return !blocker->enabled(); }, 60));
  EXPECT_EQ(play->e_State, UI_Button_Move::EState::On);
  EXPECT_TRUE(pulse->m_enabled);  // the pulse starts on arrival

  float t0 = Now();
  sm_menu->Play();
  sm_menu->Play();  // a second press while leaving changes nothing
  EXPECT_FALSE(pulse->m_enabled);
  ASSERT_TRUE(StepUntil([&] { return blocker->enabled(); }, 60));
  // With the holder's press time this is 0.3 + 0.7 = 1 s; the second press must neither restart
  // nor shorten it.
  EXPECT_NEAR(Now() - t0, 1.0f, 0.06f);  // press time + (1 - press time)
  EXPECT_FALSE(zelk->m_col->enabled());
  EXPECT_FALSE(exit->m_col->enabled());
  ASSERT_TRUE(StepUntil([&] { return ads.requests == 1; }, 60));
  ads.Answer();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(sm->m_current_manager, reception);
  EXPECT_EQ(ads.requests, 1);
  EXPECT_FALSE(zelk->gameObject()->activeSelf());  // hidden on leaving
  auto sw = rig::Events("scene_switch");
  // Entry 0 is the switch that came before this one. A count of exactly two also shows that the
  // double press led to a single departure.
  ASSERT_EQ(sw.size(), 2u);
  EXPECT_EQ(sw[1]["from"], "StartMenu_manager");
  EXPECT_EQ(sw[1]["to"], "MainMenu_manager");
}

TEST_F(StartMenu, QuitOnlyOnYesAndInputAlwaysComesBack) {
  Start();
  struct Case { sdk::EButtonResponse r; int quits; };
  // _YES comes last, and even then input must return: the fake AppQuit only counts, so the game
  // goes on running after it.
  for (Case c : {Case{sdk::EButtonResponse::_NO, 0}, Case{sdk::EButtonResponse::_ESC, 0},
                 Case{sdk::EButtonResponse::_LAITER, 0}, Case{sdk::EButtonResponse::_YES, 1}}) {
    // The counter adds up over the rounds, so it starts from zero for each answer.
    sdkCenter.quits = 0;
    sm_menu->Exit();
    EXPECT_FALSE(hub->work);
    ASSERT_TRUE(sdkCenter.pendingQuit);
    sdkCenter.pendingQuit(c.r);
    EXPECT_EQ(sdkCenter.quits, c.quits);
    EXPECT_TRUE(hub->work);
  }
}

// The first callback is told true when the screen covers the game and false when it uncovers it;
// the second one reports the end.
TEST_F(StartMenu, SettingsPauseTheGameWhileTheyCoverIt) {
  Start();
  sm_menu->Zelk();
  ASSERT_EQ(sdkCenter.settings, 1);
  sdkCenter.before(true);
  EXPECT_FALSE(hub->work);
  sdkCenter.before(false);
  EXPECT_TRUE(hub->work);
  // Work is switched off by hand so that finish() has something to restore; after before(false) it
  // was already on, and the check would prove nothing.
  hub->work = false;
  sdkCenter.finish();
  EXPECT_TRUE(hub->work);
  sm_menu->Rate();  // does nothing
  EXPECT_EQ(sm->m_current_manager, menu);
}

// A new screen width (a resize, either way and again): the street's path ends sit just
// beyond the new edges and the cars' leg times follow the width from the authored times,
// never compounding; a side panel keeps to its edge.
TEST_F(StartMenu, StreetAndSidePanelsFollowTheScreenEdges) {
  Build(false);
  auto anchor = [&](const char* name, float x) {
    eng::Transform* t = world->CreateObject(name)->transform();
    t->setPosition({x, 0, 0});
    return t;
  };
  // Anchors mark the screen edges in units where half the height is 1, so a 16:9 screen reaches
  // from -1.78 to 1.78.
  sm->m_AnchorLeft = anchor("AnchorLeft", -16.0f / 9.0f);
  sm->m_AnchorRight = anchor("AnchorRight", 16.0f / 9.0f);
  eng::GameObject* street = world->CreateObject("Street");
  auto* cars = street->AddComponent<StartMenu_Car_Randomizer>();
  // How far beyond each edge the path ends belong: 0.6 to the left of the left anchor and 0.6 to
  // the right of the right one.
  cars->m_Offset = {-0.6f, 0.6f, 0};
  eng::Transform* left = anchor("L1", -3);
  eng::Transform* right = anchor("R1", 3);
  cars->m_Left_points = {left};
  cars->m_Right_points = {right};
  eng::GameObject* car = world->CreateObject("Car", street->transform());
  auto* driver = car->AddComponent<Car_Animal>();
  driver->m_MoverDirector = car->AddComponent<MoverDirector>();
  CPoitsForMover leg;
  leg._point1 = left;
  leg._point2 = right;
  leg._moveTime = 3;
  driver->m_MoverDirector->m_Points = {leg};
  cars->m_Cars = {driver};
  eng::GameObject* panelObj = world->CreateObject("Panel");
  auto* panel = panelObj->AddComponent<UI_Panel_for_Items>();
  panelObj->transform()->setPosition({0, 0.4f, 0});
  sm->_GOs.push_back(cars);
  sm->_GOs.push_back(panel);
  world->EndBatch();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  panel->Init_AtStart();  // as its area's start does

  // Half widths: as started, then resized to a square (twice), back, and to a wide phone.
  const float halves[] = {16.0f / 9.0f, 1.0f, 1.0f, 16.0f / 9.0f, 2400.0f / 1080.0f};
  // The first pass makes no relayout and so checks what starting the scene did by itself. The
  // repeated 1.0 and the return to 16:9 would expose times scaled from the last result instead of
  // the authored one.
  for (size_t i = 0; i < std::size(halves); ++i) {
    const float half = halves[i];
    SCOPED_TRACE(half);
    if (i > 0) {
      sm->m_AnchorLeft->setPosition({-half, 0, 0});
      sm->m_AnchorRight->setPosition({half, 0, 0});
      RelayoutScreen(*sm);
    }
    EXPECT_NEAR(left->position().x, -half - 0.6f, 1e-5f);
    EXPECT_NEAR(right->position().x, half + 0.6f, 1e-5f);
    // The authored ends at 3, less the 0.6 offset, stand for a half width of 2.4 with a leg of 3
    // s. A half width of 1 therefore gives 3 * 1 / 2.4 = 1.25 s, and 16:9 gives about 2.22 s.
    EXPECT_NEAR(driver->m_MoverDirector->m_Points[0]._moveTime, 3 * half / 2.4f, 1e-5f);
    EXPECT_NEAR(panelObj->transform()->position().x, half, 1e-5f);
    EXPECT_NEAR(panelObj->transform()->position().y, 0.4f, 1e-5f);
  }
}

}  // namespace
