/*
 * Checks the timer and the closing show on stepped game time: a sand clock whose two transforms
 * slide between set heights, and a finale that sends up balloons and fireworks from fixed pools.
 * The fixtures build on each other, one registering the types and fixing the frame length, the
 * next adding a camera and an empty finale. A finale test fills the pools through Pool, starts a
 * show or a single balloon, then steps frames or sends gestures and reads the outcome from the
 * objects' active flags.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider2d.h"
#include "engine/render/screen.h"
#include "game/framework/rig.h"
#include "game/minigames/finale.h"
#include "game/motion/time_scale.h"
#include "game/minigames/sand_clock.h"
#include "game/minigames/show_types.h"

using namespace game;

namespace {

struct Show : rig::Fixture {
  void SetUp() override {
    rig::Fixture::SetUp();
    RegisterShowTypes();
    // Each frame lasts 0.1 s, so Step(5) is half a second; the frame counts and tolerances below
    // depend on this.
    eng::Time::SetFixedFrameTime(0.1f);
    eng::Time::Reset();
  }
};

TEST_F(Show, SandClockRunsStopsAndRefills) {
  auto* clock = world->CreateObject("Clock")->AddComponent<Sand_Clock>();
  clock->m_MasksUp = world->CreateObject("Mask", clock->transform())->transform();
  clock->m_DownSand = world->CreateObject("Sand", clock->transform())->transform();
  // Each pair holds the start and end height: the mask sinks from 0 to -1 while the sand rises
  // from -2 to -1.
  clock->v_Y_mask_offset = {0, -1};
  clock->v_Y_sand_offset = {-2, -1};
  clock->Init();
  clock->InitPos();
  clock->StartClock(1.0f);
  EXPECT_TRUE(clock->SandIsFlow());
  Step(5);
  clock->StopClock();
  float mask = clock->m_MasksUp->localPosition().y;
  // Five frames of a 1 s run is halfway, so about -0.5; the tolerance allows for one frame more or
  // less.
  EXPECT_NEAR(mask, -0.5f, 0.11f);
  Step(5);
  EXPECT_FLOAT_EQ(clock->m_MasksUp->localPosition().y, mask);  // stopped: the sand stays
  EXPECT_FALSE(clock->SandIsFlow());
  clock->InitPos();
  EXPECT_FLOAT_EQ(clock->m_MasksUp->localPosition().y, 0);
  EXPECT_FLOAT_EQ(clock->m_DownSand->localPosition().y, -2);

  clock->StartClock(0);  // no time: empty at once, no division by zero
  EXPECT_FLOAT_EQ(clock->m_MasksUp->localPosition().y, -1);
  EXPECT_FLOAT_EQ(clock->m_DownSand->localPosition().y, -1);
  EXPECT_FALSE(clock->SandIsFlow());
}

struct Finale : Show {
  Game_LevelEndSalut* f = nullptr;
  eng::Camera* cam = nullptr;
  std::vector<Baloon_Final*> pool;
  void SetUp() override {
    Show::SetUp();
    eng::Screen::SetSize(1000, 500);
    eng::GameObject* camGo = world->CreateObject("Cam");
    camGo->setTag("MainCamera");
    camGo->transform()->setPosition({0, 0, -10});
    cam = camGo->AddComponent<eng::Camera>();
    f = world->CreateObject("Finale")->AddComponent<Game_LevelEndSalut>();
  }
  // Call once per test before any show or gesture, since SetUp leaves the finale without objects.
  // The pool must be assigned before the finale's Init, and everything is hidden at the end so
  // that Flying counts from zero.
  void Pool(int balloons, float flight, int fireworks = 0) {
    for (int i = 0; i < balloons; ++i) {
      eng::GameObject* go = world->CreateObject("B" + std::to_string(i), f->transform());
      go->setLayer(eng::Layers::Balloons);
      go->setTag("GameController");
      auto* b = go->AddComponent<Baloon_Final>();
      b->f_time_move = flight;
      go->AddComponent<eng::CircleCollider2D>()->setRadius(0.2f);
      b->Init();
      pool.push_back(b);
    }
    f->m_Baloons = pool;
    for (int i = 0; i < fireworks; ++i) f->m_ParticlesGo.push_back(world->CreateObject("P" + std::to_string(i), f->transform()));
    f->Init();
    f->m_Camera = cam;
    f->Off_Objects();
  }
  int Flying() const {
    int n = 0;
    for (auto* b : pool) n += b->gameObject()->activeSelf();
    return n;
  }
};

TEST_F(Finale, SmallPoolGivesFewerBalloonsWithoutWaitingForTheMissing) {
  Pool(3, 10.0f, 2);  // balloons fly longer than the whole show
  f->SpawnEffect(0.25f, 15, 5);
  EXPECT_EQ(Flying(), 1);
  Step(10);
  EXPECT_EQ(Flying(), 3);
  // At 0.25 s a turn, fifteen turns would still be running after this 1 s.
  EXPECT_FALSE(f->IsRoutineRunning("IBaloonsMove"));  // the twelve missing turns took no time
  for (auto* b : pool) {
    // The factor 2 matches the width to height ratio of the 1000 by 500 screen.
    EXPECT_GE(b->transform()->position().x, -0.85f * 2 - 1e-4f);
    EXPECT_LE(b->transform()->position().x, 0.85f * 2 + 1e-4f);
  }
  int shown = 0;
  for (auto* p : f->m_ParticlesGo) shown += p->activeSelf();
  EXPECT_EQ(shown, 2);
}

TEST_F(Finale, LandedBalloonsAreReused) {
  Pool(3, 0.5f);
  f->SpawnEffect(0.25f, 15, 0);
  int frames = 0;
  // The cap of 100 frames, 10 s of game time, keeps a routine that never ends from hanging the
  // test.
  while (f->IsRoutineRunning("IBaloonsMove") && frames < 100) {
    Step();
    ++frames;
    EXPECT_LE(Flying(), 3);
  }
  // Fifteen launches have fourteen gaps between them, and 14 * 0.25 s = 3.5 s.
  EXPECT_GE(frames * 0.1f, 3.5f);  // all fifteen turns found a balloon and waited
}

// A firework object is reused: its flash, which hid itself after its show, comes
// back with it every time.
TEST_F(Finale, AReusedFireworkFlashesAgain) {
  Pool(0, 1.0f, 1);
  eng::GameObject* fw = f->m_ParticlesGo[0];
  fw->AddComponent<Obj_Disabler_by_Time>()->f_Time_Off = 0.6f;
  eng::GameObject* flash = world->CreateObject("Flash", fw->transform());
  flash->AddComponent<Obj_Disabler_by_Time>()->f_Time_Off = 0.2f;
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    f->SpawnEffect(0.25f, 0, 1);
    EXPECT_TRUE(fw->activeSelf());
    // Checks the flash's own flag as well as its parent's: in the second round the flash had
    // switched itself off, so showing the firework alone would leave it hidden.
    EXPECT_TRUE(flash->activeInHierarchy());
    Step(4);
    EXPECT_FALSE(flash->activeSelf());  // the flash is over, the sparks go on
    EXPECT_TRUE(fw->activeSelf());
    Step(5);
    EXPECT_FALSE(fw->activeSelf());
  }
}

TEST_F(Finale, TapPopsTheBalloonUnderTheFingerOnly) {
  Pool(1, 100.0f);
  Baloon_Final* b = pool[0];
  b->StartMove({0.5f, 0.5f, 0});
  // StartMove shows the balloon and sets it flying; with its routines stopped, it stays where the
  // next line puts it.
  b->StopAllRoutines();  // hold it still
  b->transform()->setPosition({0.5f, 0.5f, 0});
  eng::Vec3 s = cam->WorldToScreenPoint({0.5f, 0.5f, 0});
  auto gesture = [&](eng::Vec2 start, eng::Vec2 end) {
    CGesture g;
    g.startPoint = start;
    g.endPoint = end;
    g.phase = 3;
    g.SetType();
    f->OnGesture(g);
  };
  gesture({s.x + 200, s.y}, {s.x, s.y});  // a swipe ending on it
  EXPECT_TRUE(b->gameObject()->activeSelf());
  gesture({10, 10}, {10, 10});  // a tap elsewhere
  EXPECT_TRUE(b->gameObject()->activeSelf());
  b->gameObject()->setTag("Untagged");
  gesture({s.x, s.y}, {s.x, s.y});  // not a balloon of the finale
  EXPECT_TRUE(b->gameObject()->activeSelf());
  b->gameObject()->setTag("GameController");
  // A drift of 3 pixels still counts as a tap. This case comes last because it hides the balloon
  // the earlier ones need.
  gesture({s.x, s.y}, {s.x + 3, s.y});
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

}  // namespace
