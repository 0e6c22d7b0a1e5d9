/*
 * Checks the SDK views from the outside: creation from the template, layout on screen and
 * orientation changes, button presses, the curtain, and the full-screen layer. Most tests create
 * the views and step once so that the posted orientation work runs, then act and step a chosen
 * number of frames before looking at the outcome. Time is fixed at sixty frames a second, so the
 * frame counts are part of what is tested: shortening or lengthening an animation or a fade can
 * break them.
 */
#include <gtest/gtest.h>

#include "tests/sdk/ui/views_fixture.h"

namespace viewtest {
namespace {

using sdk::ui::EButton;
using sdk::ui::ViewsFullScreens;
using sdk::ui::ZelkViews;

TEST_F(ViewsTest, TemplateMakesTheViewsOnceAndLaysThemOutForTheScreen) {
  ZelkViews::Create();
  ASSERT_NE(Views(), nullptr);
  ZelkViews* first = Views();
  // The second Create must keep the existing instance, which the pointer comparison below proves.
  ZelkViews::Create();
  EXPECT_EQ(Views(), first);
  EXPECT_EQ(Views()->transform()->position().y, 10);
  EXPECT_EQ(sdk::ZelkFacades::Fader(), Curtain());
  ASSERT_NE(sdk::ui::Locales::_this(), nullptr);
  ASSERT_NE(sdk::ui::ViewResources::_this(), nullptr);
  EXPECT_TRUE(sdk::ui::ViewResources::_this()->_rect_180_angle_34_pivol_center());
  EXPECT_FALSE(Curtain()->mh_obj->activeSelf());
  EXPECT_EQ(Views()->layoutCount(), 0);  // the orientation work waits for the main thread
  // This step runs the work that Create posted; the layout count goes from 0 to 1 here and not
  // before.
  Step();
  EXPECT_EQ(Views()->layoutCount(), 1);
  EXPECT_EQ(ZelkViews::_eScreenOrientation(), 3);

  // The views fit the screen at every shape: 2 units high, as wide as the screen.
  const struct {
    int w, h;
  } shapes[] = {{2340, 1080}, {1920, 1080}, {1024, 768}, {1080, 2340}};
  for (auto s : shapes) {
    eng::Screen::SetSize(s.w, s.h);
    Step();
    // 1920x1080 gives 1.778, so the left edge is at -1.778 and the width is 3.556. The tall
    // 1080x2340 gives 0.462 and a width of 0.923. The cast comes before the division, which would
    // otherwise drop the fraction.
    float aspect = static_cast<float>(s.w) / s.h;
    EXPECT_NEAR(Views()->_xLeft(), -aspect, 1e-4) << s.w << "x" << s.h;
    EXPECT_NEAR(Views()->_screenFullSize().x, 2 * aspect, 1e-4);
    EXPECT_NEAR(Curtain()->mh_boxCollider->size().x, 2 * aspect, 1e-4);
    auto* layer = ViewsFullScreens::_instance();
    EXPECT_NEAR(layer->mh_collider_2D->size().x, 2 * aspect, 1e-4);
    EXPECT_NEAR(layer->mh_spRenBackground->size.y, 2, 1e-4);
  }
}

TEST_F(ViewsTest, MissingTemplateLeavesTheSdkWithoutViews) {
  // The path is static, so TearDown sets it back for the tests that follow.
  ZelkViews::SetTemplatePath("sdk/views/no_such_template.json");
  ZelkViews::Create();
  EXPECT_EQ(ZelkViews::_this(), nullptr);
  EXPECT_EQ(sdk::ZelkFacades::Fader(), nullptr);
}

TEST_F(ViewsTest, OnlyAChangeBetweenPortraitAndLandscapeLaysOutAgain) {
  struct Case {
    std::vector<int> reports;
    int layouts;
    int stored;
  };
  // Each row is the reports, the expected layouts and the stored value. 1 and 2 are one shape, 3
  // and 4 the other. In {1, 0, 2, 4} the 1 lays out, 0 is ignored, 2 is stored without a layout
  // and 4 lays out again: two layouts, 4 stored. With no accepted report the stored value stays at
  // its starting 5.
  const Case cases[] = {
      {{1}, 1, 1}, {{1, 2}, 1, 2}, {{1, 3}, 2, 3}, {{3, 4, 3}, 1, 3}, {{0}, 0, 5}, {{5, 9, -1}, 0, 5}, {{1, 0, 2, 4}, 2, 4},
  };
  ZelkViews::Create();
  for (const Case& c : cases) {
    ZelkViews::ResetForTests();  // back to auto-rotation, as at program start
    // Work posted in the previous round must not run against the views of this one.
    sdk::UMTD::ClearQueue();
    world_ = std::make_unique<eng::World>();
    world_->AddSystem(&input_);
    world_->CreateObject("Dispatcher")->AddComponent<sdk::UMTD>();
    eng::GameObject* go = world_->CreateObject("Views");
    auto* views = go->AddComponent<ZelkViews>();
    // These views are built by hand instead of from the template, so the camera has to be set
    // before Init.
    views->mc_camera = world_->CreateObject("Cam", go->transform())->AddComponent<eng::Camera>();
    views->Init();
    sdk::UMTD::ClearQueue();  // drop Init's own report
    for (int o : c.reports) views->ChangeOrientation(o);
    Step();
    EXPECT_EQ(views->layoutCount(), c.layouts) << ::testing::PrintToString(c.reports);
    EXPECT_EQ(ZelkViews::_eScreenOrientation(), c.stored) << ::testing::PrintToString(c.reports);
  }
}

TEST_F(ViewsTest, MashedButtonGivesOnePressAtTheEndOfItsAnimation) {
  ZelkViews::Create();
  Step();
  ProbeView* v = AddView("Probe", {EButton::_YES, EButton::_NO});
  v->Show();
  Step();
  // Five taps on one button, every other frame, and a second finger at once.
  for (int i = 0; i < 5; ++i) {
    // A tap needs two frames, down and up, hence the Step(2) after it. The five taps cover ten
    // frames, and all of them must count as the one press begun by the first.
    TapButton(v, EButton::_YES);
    if (i == 0) TapButton(v, EButton::_NO, 1);
    Step(2);
  }
  Step(10);
  EXPECT_EQ(v->clicks, std::vector<EButton>{EButton::_YES});
  EXPECT_EQ(ButtonOf(v, EButton::_YES)->localScale().x, 1);
  // Once the press is over the button answers again.
  TapButton(v, EButton::_NO);
  Step();
  EXPECT_EQ(v->clicks.size(), 1u);  // the view hears of it only when the animation ends
  // Together with the step above this is 16 frames, enough for the press animation to finish and
  // deliver the click.
  Step(15);
  EXPECT_EQ(v->clicks, (std::vector<EButton>{EButton::_YES, EButton::_NO}));
}

TEST_F(ViewsTest, TapsReachOnlyTheirOwnViewAndNotThroughTheCurtain) {
  ZelkViews::Create();
  Step();
  ProbeView* a = AddView("A", {EButton::_QUIT}, true);
  ProbeView* b = AddView("B", {EButton::_LAITER}, true);
  // Puts B's button half a unit above A's. The colliders are 0.3 high, so they do not overlap and
  // a tap can only belong to one view.
  b->transform()->setLocalPosition({0, 0.5f, 0});
  a->Show();
  b->Show();
  Step();
  TapButton(b, EButton::_LAITER);
  Step();
  EXPECT_TRUE(a->clicks.empty());
  EXPECT_EQ(b->clicks, std::vector<EButton>{EButton::_LAITER});
  // Taps beside any button do nothing.
  Tap({1.5f, 10.8f, 0});
  Step();
  EXPECT_EQ(a->clicks.size() + b->clicks.size(), 1u);
  // While the curtain is up its collider catches the taps.
  Curtain()->StartingTo50(nullptr);
  // Only five frames in, the curtain is still fading, yet its collider must already stop the tap.
  Step(5);
  TapButton(a, EButton::_QUIT);
  Step();
  EXPECT_TRUE(a->clicks.empty());
  // Lets the fade to black finish before the opposite fade is started.
  Step(60);
  Curtain()->StartingFrom50(nullptr);
  Step(60);
  TapButton(a, EButton::_QUIT);
  Step();
  EXPECT_EQ(a->clicks, std::vector<EButton>{EButton::_QUIT});
}

TEST_F(ViewsTest, HidingAViewDuringAPressLeavesItsButtonUsable) {
  ZelkViews::Create();
  Step();
  ProbeView* v = AddView("Probe", {EButton::_YES});
  v->Show();
  Step();
  TapButton(v, EButton::_YES);
  // Three frames are enough to be inside the animation but not to reach its end, so no click has
  // been delivered yet.
  Step(3);
  v->Hide();  // the press animation dies with the object
  Step(20);
  EXPECT_TRUE(v->clicks.empty());
  v->Show();
  Step();
  // The cut-off animation must not leave the button at a shrunken or enlarged scale.
  EXPECT_EQ(ButtonOf(v, EButton::_YES)->localScale().x, 1);
  TapButton(v, EButton::_YES);
  Step(20);
  EXPECT_EQ(v->clicks, std::vector<EButton>{EButton::_YES});
}

TEST_F(ViewsTest, ShowAndHideAreTracedOnceEach) {
  ZelkViews::Create();
  Step();
  ProbeView* v = AddView("Probe", {});
  v->Init();
  EXPECT_TRUE(ViewEvents().empty());  // hidden at creation: not a closing
  v->Show();
  v->Show();
  // Two Show calls count as one open view; a second count would keep the total above zero after
  // Hide.
  EXPECT_EQ(sdk::ui::AView::OpenCount(), 1);
  v->Hide();
  v->Hide();
  EXPECT_EQ(sdk::ui::AView::OpenCount(), 0);
  auto ev = ViewEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0]["name"], "ProbeView");
  EXPECT_EQ(ev[0]["open"], true);
  EXPECT_EQ(ev[1]["open"], false);
}

TEST_F(ViewsTest, CurtainOpeningCannotBeDoubledAndAnEarlyCloseWaits) {
  ZelkViews::Create();
  Step();
  ProbeView* v = AddView("Probe", {});
  v->Init();
  // The callbacks are counted to show that a refused call's callback never runs: each counter must
  // end at 1 although two calls were made.
  int paused = 0, finished = 0;
  EXPECT_TRUE(v->ShowBehindCurtain([&] { ++paused; }));
  EXPECT_FALSE(v->ShowBehindCurtain([&] { ++paused; }));  // mashed: refused
  // Half a second in, the screen is not yet black, so the view must still be hidden.
  Step(30);
  EXPECT_FALSE(v->_isShown());
  EXPECT_TRUE(v->HideBehindCurtain([&] { ++finished; }));  // still opening: waits
  EXPECT_FALSE(v->HideBehindCurtain([&] { ++finished; }));
  Step(25);  // black: shown behind the curtain
  EXPECT_EQ(paused, 1);
  EXPECT_TRUE(v->_isShown());
  // Long enough for the opening to finish, the waiting close to start by itself, and its own fades
  // to end.
  Step(200);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(v->_isShown());
  EXPECT_EQ(v->_curtainState(), sdk::ui::AView::CurtainState::Hidden);
  EXPECT_FALSE(Curtain()->mh_obj->activeSelf());
  auto ev = ViewEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0]["open"], true);
  EXPECT_EQ(ev[1]["open"], false);
  // Opens again afterwards.
  EXPECT_TRUE(v->ShowBehindCurtain(nullptr));
  Step(120);
  EXPECT_TRUE(v->_isShown());
  EXPECT_EQ(v->_curtainState(), sdk::ui::AView::CurtainState::Shown);
}

TEST_F(ViewsTest, CurtainTakenByAnotherFadeDoesNotLockTheView) {
  ZelkViews::Create();
  Step();
  ProbeView* v = AddView("Probe", {});
  v->Init();
  EXPECT_TRUE(v->ShowBehindCurtain(nullptr));
  Step(10);
  Curtain()->StartingTo50(nullptr);  // a scene switch takes the curtain
  // The view's fade was replaced after ten frames. Waiting two seconds shows that its opening
  // state has been given up, since the next call would otherwise be refused.
  Step(120);
  EXPECT_TRUE(v->ShowBehindCurtain(nullptr));
  Step(120);
  EXPECT_TRUE(v->_isShown());
}

TEST_F(ViewsTest, FullScreenLayerBlocksInputAndPausesTheBanner) {
  std::vector<bool> banner;
  sdk::ui::ViewHooks::Get().bannerPause = [&](bool p) { banner.push_back(p); };
  ZelkViews::Create();
  Step();
  auto* layer = ViewsFullScreens::_instance();
  EXPECT_FALSE(layer->mh_collider_2D->enabled());
  EXPECT_FALSE(layer->mh_collider_3D->enabled());
  EXPECT_FALSE(layer->mh_spRenBackground->gameObject()->activeSelf());
  // With true the dark background is shown at the given alpha as well as the colliders being
  // enabled.
  layer->Activated(true, 0.55f);
  EXPECT_TRUE(layer->mh_collider_2D->enabled());
  EXPECT_TRUE(layer->mh_collider_3D->enabled());
  EXPECT_TRUE(layer->mh_spRenBackground->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(layer->mh_spRenBackground->color.a, 0.55f);
  layer->Deactivated();
  // With false the layer still blocks input, but nothing is drawn over the screen.
  layer->Activated(false);
  EXPECT_FALSE(layer->mh_spRenBackground->gameObject()->activeSelf());
  EXPECT_TRUE(layer->mh_collider_2D->enabled());
  layer->Deactivated();
  EXPECT_FALSE(layer->mh_collider_2D->enabled());
  // Each Activated reports true and each Deactivated false, whether or not the background was
  // shown.
  EXPECT_EQ(banner, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ViewsTest, LanguageAndOrientationReachEveryFullScreenView) {
  ZelkViews::Create();
  Step();
  auto* layer = ViewsFullScreens::_instance();
  ProbeView* settings = AddView("Settings", {});
  ProbeView* quit = AddView("Quit", {});
  // The probes take the places of the layer's views before Init, because Init is what initialises
  // the views it holds.
  layer->mc_viewSettings = settings;
  layer->mc_viewAppQuitTry = quit;
  layer->Init();
  EXPECT_EQ(settings->inits, 1);
  EXPECT_FALSE(settings->_isShown());
  Views()->SetLanguage();
  Views()->ChangeOrientation(1);
  Step();
  Views()->ChangeOrientation(2);
  Step();
  EXPECT_EQ(settings->languages, 1);
  EXPECT_EQ(quit->portraits, 1);
  // The first landscape layout ran in the opening Step, before the probes existed, so it is not
  // counted. Reports 1 and 2 are both portrait and give one call.
  EXPECT_EQ(quit->landscapes, 0);
  EXPECT_TRUE(dynamic_cast<sdk::ui::ViewResources*>(sdk::ui::ViewResources::_this())->_isPortrait());
}

}  // namespace
}  // namespace viewtest
