// Ten minutes of game time of up to three random fingers over the practice scene:
// afterwards every instrument is at rest or working, none is attached to the drag
// controller, and the instruments did land on their marks along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/resources.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/m_timer.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sdk_link.h"
#include "game/framework/types.h"
#include "game/input/practice_area.h"
#include "game/input/types.h"

#include "engine/audio/types.h"
#include "engine/physics/types.h"
#include "engine/render/types.h"

namespace {

struct Finger {
  bool down = false;
  int frames = 0;
  eng::Vec2 p, v;
};

TEST(TouchSoak, TenMinutesOfThreeRandomFingersLeaveNothingStuck) {
  eng::RegisterRenderTypes();
  eng::RegisterPhysicsTypes();
  eng::RegisterAudioTypes();
  game::RegisterGameTypes();
  game::RegisterInputGameTypes();
  game::SdkLink::Set(nullptr);  // stand-alone: the SDK counts as created at once
  game::Global::Reset();
  game::mTimer::ResetStatics();
  eng::Resources::SetRoot(AH_ASSET_DIR);
  eng::Screen::SetSize(1280, 720);
  eng::Time::SetFixedFrameTime(1.0f / 30);
  eng::Time::Reset();
  eng::Input::Reset();
  eng::Random::InitState(11);

  eng::World world;
  eng::InputSystem input;
  world.AddSystem(&input);
  eng::SceneLoader loader(world);
  eng::SceneLoadResult r = loader.LoadFile("scenes/touch_fixture.json");
  ASSERT_TRUE(r.ok()) << r.Summary();

  std::vector<game::Target_Drop_Item*> items;
  world.FindComponents(items, true);
  ASSERT_EQ(items.size(), 3u);
  auto* ctrl = world.FindComponent<game::TouchItemControl>(true);
  ASSERT_NE(ctrl, nullptr);
  eng::trace::CaptureToMemory(true);
  eng::trace::ClearCaptured();

  // A seeded source of its own, so the game's random source is left alone. Fingers
  // go down mostly on instruments and marks, wander, and lift after a while; now
  // and then a touch is lost (the hub switched off while it ends).
  std::mt19937 rng(20240611);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  Finger fingers[3];
  const eng::Vec2 hot[] = {{1155, 540}, {1155, 360}, {1155, 180}, {370, 378}, {586, 234}};
  const int frames = 10 * 60 * 30;
  game::InputClass* hub = game::InputClass::insta;
  ASSERT_NE(hub, nullptr);
  int lostEnds = 0;
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < 3; ++i) {
      Finger& fi = fingers[i];
      if (!fi.down) {
        if (uni(0, 1) < 0.04f) {
          fi.down = true;
          fi.frames = static_cast<int>(uni(2, 60));
          fi.p = uni(0, 1) < 0.7f ? hot[static_cast<int>(uni(0, 4.99f))] : eng::Vec2{uni(0, 1280), uni(0, 720)};
          fi.v = {uni(-25, 10), uni(-8, 8)};
          if (fi.p.x > 1000 && uni(0, 1) < 0.5f) {  // aimed at a mark, arriving as it lifts
            eng::Vec2 to = hot[uni(0, 1) < 0.5f ? 3 : 4];
            fi.v = (to - fi.p) / static_cast<float>(fi.frames);
          }
          eng::Input::Feed(i, eng::TouchPhase::Began, fi.p);
        }
        continue;
      }
      if (--fi.frames <= 0) {
        fi.down = false;
        bool lose = uni(0, 1) < 0.05f;
        if (lose) {
          ++lostEnds;
          hub->SetWork(false);
        }
        eng::Input::Feed(i, uni(0, 1) < 0.1f ? eng::TouchPhase::Canceled : eng::TouchPhase::Ended, fi.p);
        if (lose) {
          world.Step();
          world.Step();
          hub->SetWork(true);
        }
        continue;
      }
      fi.p = {std::clamp(fi.p.x + fi.v.x, 0.0f, 1279.0f), std::clamp(fi.p.y + fi.v.y, 0.0f, 719.0f)};
      eng::Input::Feed(i, eng::TouchPhase::Moved, fi.p);
    }
    world.Step();
  }
  for (auto& fi : fingers)
    if (fi.down) eng::Input::Feed(static_cast<int>(&fi - fingers), eng::TouchPhase::Ended, fi.p);
  for (int f = 0; f < 30 * 8; ++f) world.Step();  // long enough for every flight and work

  EXPECT_GT(lostEnds, 0);
  EXPECT_FALSE(ctrl->holding());
  EXPECT_EQ(ctrl->transform()->childCount(), 0);
  for (auto* it : items) {
    SCOPED_TRACE(it->gameObject()->name());
    EXPECT_TRUE(it->gameObject()->activeInHierarchy());
    EXPECT_NE(it->transform()->parent(), ctrl->transform());
    bool atRest = it->b_mayTaken && !it->moving() && it->transform()->position() == it->m_Resp_Point;
    EXPECT_TRUE(atRest || it->working());
    EXPECT_EQ(it->transform()->localScale(), it->v_default_scale);
  }
  int done = 0;
  for (auto& e : eng::trace::Captured())
    if (e["ev"] == "job_done") ++done;
  EXPECT_GT(done, 5);  // the fingers did land instruments on their marks
  eng::trace::CaptureToMemory(false);
  eng::trace::ClearCaptured();
  eng::Input::Reset();
  eng::Resources::SetRoot("");
}

}  // namespace
