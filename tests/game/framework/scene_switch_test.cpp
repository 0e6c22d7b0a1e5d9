#include <gtest/gtest.h>

#include <algorithm>

#include "game/motion/visual_toolkit.h"
#include "rig.h"

using namespace game;
using rig::Events;

namespace {

struct SceneSwitch : rig::SceneFixture {
  // Runs the start-up switch to its end (the start menu in control).
  void Start() {
    Build();
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  }
  // Switches and answers the interstitial as soon as it is asked for.
  void SwitchAndAnswer(Game_Manager* from, Game_Manager* to) {
    sm->SwitchScene(from, to);
    ASSERT_TRUE(StepUntil([&] { return !ads.pending.empty(); }));
    ads.Answer();
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  }
};

TEST_F(SceneSwitch, StartUpFadesIntoTheStartMenuWithoutInterstitial) {
  Build();
  // At once: opaque overlay, start menu entered, its track asked for, touches blocked.
  EXPECT_EQ(sm->m_current_manager, menu);
  EXPECT_TRUE(menu->gameObject()->activeSelf());
  for (Game_Manager* m : {reception, road, cabinet, aid}) EXPECT_FALSE(m->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(fade->alpha(), 1.0f);
  EXPECT_EQ(fader.from50, 1);
  EXPECT_EQ(ads.banners, 1);
  EXPECT_EQ(hub->inits, 1);
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));

  auto names = std::vector<std::string>{};
  for (auto& e : eng::trace::Captured()) names.push_back(e["ev"]);
  EXPECT_EQ(names, (std::vector<std::string>{"touch_block", "scene_switch", "scene_enter", "music", "scene_control"}));
  EXPECT_EQ(Events("touch_block")[0]["on"], true);  // the blocker the scene starts with
  auto sw = Events("scene_switch")[0];
  EXPECT_EQ(sw["to"], "StartMenu_manager");
  EXPECT_EQ(Events("scene_enter")[0]["scene"], "StartMenu_manager");
  EXPECT_EQ(Events("music")[0]["track"], "startMenu");
  double enter = Events("scene_enter")[0]["t"], control = Events("scene_control")[0]["t"];
  EXPECT_GE(control - enter, 1.0);   // fadeStartEnd
  EXPECT_LE(control - enter, 1.06);  // fires on the first tick past the length
  EXPECT_EQ(ads.requests, 0);
  EXPECT_FALSE(sm->b_first_init);
  EXPECT_FLOAT_EQ(fade->alpha(), 0.0f);
  EXPECT_FALSE(fade->m_render->enabled());
  EXPECT_FALSE(back->gameObject()->activeSelf());  // hidden in the start menu
  EXPECT_EQ(back->receiver, menu);
  EXPECT_EQ(camera->transform()->position(), (eng::Vec3{0, 0, -10}));
}

TEST_F(SceneSwitch, LaterSwitchRunsFourStepsWithOneInterstitial) {
  Start();
  sm->BlockControlCollider(false);
  eng::trace::ClearCaptured();
  float t0 = Now();
  sm->SwitchScene(menu, reception);
  EXPECT_TRUE(blocker->enabled());  // touches blocked from the start of the switch

  // Fade out over 0.75 s, then dark with one open request.
  ASSERT_TRUE(StepUntil([&] { return ads.requests == 1; }));
  EXPECT_NEAR(Now() - t0, 0.75f, 0.06f);
  EXPECT_FLOAT_EQ(fade->alpha(), 1.0f);
  EXPECT_FALSE(menu->gameObject()->activeSelf());
  EXPECT_EQ(Events("scene_exit").at(0)["scene"], "StartMenu_manager");
  EXPECT_TRUE(back->gameObject()->activeSelf());

  // Black for as long as the advert keeps the request open.
  Step(40);
  EXPECT_EQ(ads.requests, 1);
  EXPECT_FLOAT_EQ(fade->alpha(), 1.0f);
  EXPECT_FALSE(reception->gameObject()->activeSelf());
  EXPECT_TRUE(blocker->enabled());

  // The advert covers the screen: the input hub stops, and works again when closed.
  ads.before(true);
  EXPECT_FALSE(hub->work);
  ads.before(false);
  ads.Answer(2);  // a second answer to the same request is ignored
  EXPECT_TRUE(hub->work);
  EXPECT_EQ(sm->m_current_manager, reception);
  EXPECT_EQ(Events("scene_enter").size(), 1u);
  EXPECT_TRUE(Events("scene_control").empty());
  float tEnter = Now();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_NEAR(Now() - tEnter, 0.75f, 0.06f);
  EXPECT_EQ(Events("scene_control").at(0)["scene"], "MainMenu_manager");
  EXPECT_FLOAT_EQ(fade->alpha(), 0.0f);
  EXPECT_FALSE(blocker->enabled());  // the waiting room hands touches back once in control
  EXPECT_EQ(ads.requests, 1);
  // The trace tells each change of the blocker once: on at the switch, off in control.
  auto blocks = Events("touch_block");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0]["on"], true);
  EXPECT_EQ(blocks[0]["f"], Events("scene_switch").at(0)["f"]);
  EXPECT_EQ(blocks[1]["on"], false);
  // Switching it to what it already is traces nothing.
  eng::trace::ClearCaptured();
  sm->BlockControlCollider(false);
  EXPECT_TRUE(Events("touch_block").empty());
}

TEST_F(SceneSwitch, SwitchWhileDarkRetargetsWithoutSecondRequest) {
  Start();
  sm->SwitchScene(menu, reception);
  ASSERT_TRUE(StepUntil([&] { return ads.requests == 1; }));
  eng::trace::ClearCaptured();
  sm->SwitchScene(menu, cabinet);
  Step(30);
  EXPECT_EQ(ads.requests, 1);
  ads.Answer();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  auto enters = Events("scene_enter");
  ASSERT_EQ(enters.size(), 1u);
  EXPECT_EQ(enters[0]["scene"], "Cabinet_manager");
  EXPECT_FALSE(reception->gameObject()->activeSelf());
  EXPECT_EQ(ads.requests, 1);
}

// The back button belongs to the area entered: a retarget while dark decides again.
struct Retarget : SceneSwitch {
  void Run(Game_Manager* first, Game_Manager* then) {
    Start();
    sm->SwitchScene(menu, first);
    ASSERT_TRUE(StepUntil([&] { return ads.requests == 1; }));
    EXPECT_EQ(back->gameObject()->activeSelf(), first != menu);
    sm->SwitchScene(menu, then);
    EXPECT_EQ(back->gameObject()->activeSelf(), then != menu);
    ads.Answer();
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
    EXPECT_EQ(back->gameObject()->activeSelf(), then != menu);
  }
};
TEST_F(Retarget, ToTheStartMenuHidesTheBackButton) { Run(reception, menu); }
TEST_F(Retarget, AwayFromTheStartMenuShowsIt) { Run(menu, cabinet); }

// The component lists are read from the scene when it loads: whatever was listed
// by hand, every game object, screen correction and area is found, inactive ones
// included, and each area holds the game objects below it.
TEST_F(SceneSwitch, ComponentListsAreCollectedWhenTheSceneLoads) {
  Build(false);
  eng::GameObject* seat = world->CreateObject("Seat", reception->transform());
  seat->SetActive(false);
  auto* blinker = seat->AddComponent<SinColorBlinker>();
  // A game object beside the area manager, on its own object, comes before those below it.
  auto* beside = reception->gameObject()->AddComponent<SinColorBlinker>();
  auto* corr = world->CreateObject("Edge")->AddComponent<xCorrection>();
  sm->_GOs = {snd};  // a hand list that misses most
  sm->_scenes = {menu};
  reception->m_all_GameObj = {};
  world->EndBatch();
  auto has = [](const auto& v, const auto* x) { return std::find(v.begin(), v.end(), x) != v.end(); };
  EXPECT_TRUE(has(sm->_GOs, blinker));
  EXPECT_TRUE(has(sm->_GOs, back));
  EXPECT_TRUE(has(sm->_GOs, timer));
  EXPECT_FALSE(has(sm->_GOs, menu));  // areas are initialised once, as areas
  EXPECT_EQ(sm->_scenes, (std::vector<Game_Manager*>{menu, reception, road, cabinet, aid}));
  EXPECT_EQ(sm->_corr, (std::vector<xCorrection*>{corr}));
  EXPECT_EQ(reception->m_all_GameObj, (std::vector<GameObj_Base*>{beside, blinker}));
  auto at = [&](const GameObj_Base* x) { return std::find(sm->_GOs.begin(), sm->_GOs.end(), x) - sm->_GOs.begin(); };
  EXPECT_LT(at(beside), at(blinker));  // depth first, in the scene's order
  EXPECT_TRUE(menu->m_all_GameObj.empty());
}

TEST_F(SceneSwitch, SwitchWhileFadingOutReplacesThePair) {
  Start();
  sm->SwitchScene(menu, reception);
  Step(3);
  sm->SwitchScene(menu, road);
  ASSERT_TRUE(StepUntil([&] { return ads.requests == 1; }));
  ads.Answer();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(sm->m_current_manager, road);
  EXPECT_EQ(ads.requests, 1);
}

TEST_F(SceneSwitch, MusicChangesOnlyWithTheTrack) {
  Start();
  eng::AudioSource* music = snd->m_Music;
  ASSERT_TRUE(StepUntil([&] { return music->isClipPlaying(); }));
  EXPECT_EQ(music->clip(), menuTrack);
  EXPECT_FLOAT_EQ(music->volume(), Global::f_Music_volume);

  // A new track: the old one fades out while the screen darkens; the picked clip
  // starts at the end of the rise, at full music volume.
  sm->SwitchScene(menu, cabinet);
  EXPECT_TRUE(sm->IsRoutineRunning("IMusicFade"));
  ASSERT_TRUE(StepUntil([&] { return ads.requests == 1; }));
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  eng::trace::ClearCaptured();
  ads.Answer();
  EXPECT_EQ(Events("music").at(0)["track"], "game1");
  EXPECT_EQ(music->clip(), gameTrack);
  EXPECT_FALSE(music->isClipPlaying());
  float tStart = Now();
  ASSERT_TRUE(StepUntil([&] { return music->isClipPlaying(); }));
  EXPECT_NEAR(Now() - tStart, snd->time_fade_music, 0.06f);
  EXPECT_FLOAT_EQ(music->volume(), Global::f_Music_volume);
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));

  // Same track (game1 after game1): no fade, no restart.
  eng::trace::ClearCaptured();
  sm->SwitchScene(cabinet, aid);
  EXPECT_FALSE(sm->IsRoutineRunning("IMusicFade"));
  ASSERT_TRUE(StepUntil([&] { return ads.requests == 2; }));
  ads.Answer();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_TRUE(Events("music").empty());
  EXPECT_TRUE(music->isClipPlaying());
  EXPECT_FLOAT_EQ(music->volume(), Global::f_Music_volume);
}

TEST_F(SceneSwitch, BackButtonShownOutsideTheStartMenu) {
  Start();
  EXPECT_FALSE(back->gameObject()->activeSelf());
  for (Game_Manager* to : {reception, road, cabinet, aid, menu}) {
    SwitchAndAnswer(sm->m_current_manager, to);
    EXPECT_EQ(back->gameObject()->activeSelf(), to != menu) << to->TypeName();
    EXPECT_EQ(back->receiver, to);
  }
}

TEST_F(SceneSwitch, BackButtonWaitsThenSwitchesToTheBackArea) {
  Start();
  SwitchAndAnswer(menu, reception);
  SwitchAndAnswer(reception, cabinet);
  sm->BlockControlCollider(false);
  eng::trace::ClearCaptured();
  float pressed = Now();
  cabinet->BackButton();
  EXPECT_TRUE(blocker->enabled());
  ASSERT_TRUE(StepUntil([&] { return !Events("scene_switch").empty(); }));
  EXPECT_NEAR(Now() - pressed, cabinet->time_back, 0.051f);
  EXPECT_EQ(Events("scene_switch")[0]["from"], "Cabinet_manager");
  EXPECT_EQ(Events("scene_switch")[0]["to"], "MainMenu_manager");
  ASSERT_TRUE(StepUntil([&] { return !ads.pending.empty(); }));
  ads.Answer();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(sm->m_current_manager, reception);
}

TEST_F(SceneSwitch, StandAloneWithoutSdkStillSwitches) {
  SdkLink::Set(nullptr);  // no SDK: adverts count as not used
  Start();
  sm->SwitchScene(menu, reception);
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  EXPECT_EQ(sm->m_current_manager, reception);
  EXPECT_EQ(ads.requests, 0);
}

struct Jobs : rig::Fixture {};

TEST_F(Jobs, CounterFollowsTheCurrentJobOnly) {
  auto* m = world->CreateObject("Area")->AddComponent<Cabinet_manager>();
  struct Case {
    std::vector<std::string> done;
    int left;
  } cases[] = {
      {{"job_candy"}, 3},                                                 // another job
      {{"job_bints", "job_bints", "job_bints"}, 0},                       // exactly zero
      {{"job_bints", "job_bints", "job_bints", "job_bints"}, -1},         // no lower bound
      {{"job_bints", "Job_bints", "job_bints "}, 2},                      // exact comparison
  };
  for (auto& c : cases) {
    m->SetJob(Global::job_Bints, 3);
    for (auto& d : c.done) m->JobComplited(d);
    EXPECT_EQ(m->m_JobCounter, c.left);
    EXPECT_EQ(m->GetJob(), "job_bints");
  }
  auto set = Events("job_set");
  ASSERT_FALSE(set.empty());
  EXPECT_EQ(set[0]["name"], "job_bints");
  EXPECT_EQ(set[0]["count"], 3);
  auto done = Events("job_done");
  ASSERT_FALSE(done.empty());
  EXPECT_EQ(done.back()["left"], 2);
}

TEST_F(Jobs, EnteringAnAreaResetsItsJobAndItsObjects) {
  struct Counter : GameObj_Base {
    ENG_COMPONENT(Counter)
   public:
    int resets = 0;
    void Init_AtStart() override { ++resets; }
  };
  struct PlainArea : Game_Manager {
    ENG_COMPONENT(PlainArea)
  };
  auto* m = world->CreateObject("Area")->AddComponent<PlainArea>();
  auto* c = world->CreateObject("Thing", m->transform())->AddComponent<Counter>();
  m->m_all_GameObj = {c, nullptr};
  m->SetJob("job_x", 2);
  m->b_Playing = true;
  m->Init_AtStart();
  EXPECT_EQ(m->m_JobCounter, 0);
  EXPECT_EQ(m->GetJob(), "");
  EXPECT_FALSE(m->b_Playing);
  EXPECT_EQ(c->resets, 1);
}

}  // namespace
