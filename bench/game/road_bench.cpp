// BM_RoadFrameBusy: a busy frame of the road trip: the real road-trip prefab with its
// six layers scrolling, the ambulance looking ahead, 6 obstacles and 2 traffic cars
// (with their look-ahead rays) in play, the recycling and obstacle detectors as trigger
// areas. One iteration is one whole frame of the world (no drawing).
// BM_AidCarFrameDrawn: a frame of the ambulance interior as a child sees it at
// 1920x1080, drawn into the software surface: the real game scene with the giraffe
// from the road on the stretcher, the monitor's trace and beep, the props slid in, a
// vehicle passing the window and the tray of bandages of the first step on screen.
// allocs_per_frame counts the allocations during the timed frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../alloc_counter.h"
#include "engine/anim/types.h"
#include "engine/audio/types.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/types.h"
#include "engine/platform/resources.h"
#include "engine/render/particles.h"
#include "engine/render/screen.h"
#include "engine/render/types.h"
#include "engine/scene/scene.h"
#include "game/framework/m_timer.h"
#include "game/framework/types.h"
#include "game/minigames/road_obstacles.h"
#include "game/minigames/road_trip.h"
#include "game_scene.h"

namespace {

using namespace game;

struct RoadScene {
  std::unique_ptr<eng::World> world = std::make_unique<eng::World>();
  std::unique_ptr<eng::PhysicsSystem> physics;
  RoadTrip_manager* trip = nullptr;
  Road_Items_Randomizer* spawner = nullptr;

  bool Load() {
    eng::RegisterRenderTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterAnimTypes();
    eng::RegisterAudioTypes();
    eng::RegisterParticleTypes();
    RegisterGameTypes();
    eng::Resources::SetRoot(AH_ASSET_DIR);
    eng::Screen::SetSize(2340, 1080);
    eng::Time::SetFixedFrameTime(1.0f / 60);
    eng::Time::Reset();
    physics = std::make_unique<eng::PhysicsSystem>(world.get());
    world->AddSystem(physics.get());
    world->CreateObject("Clock")->AddComponent<mTimer>()->Init();
    eng::SceneLoadResult r = eng::SceneLoader(*world).InstantiatePrefab("prefabs/road_trip.json");
    if (!r.ok() || r.roots.empty()) return false;
    trip = r.roots[0]->GetComponent<RoadTrip_manager>();
    std::vector<GameObj_Base*> all;
    r.roots[0]->GetComponentsInChildren(all, true);
    for (GameObj_Base* g : all) g->Init();
    spawner = trip->m_Item_Randomizer;
    return trip && spawner;
  }

  // The road laid out afresh, driving, with 6 obstacles on the outer lanes and 2 cars
  // ahead of the ambulance on the middle lane (it follows them).
  void Reset() {
    trip->Init_AtStart();
    for (GameObj_Base* g : trip->m_all_GameObj) g->Init_AtStart();
    trip->b_Playing = true;
    trip->m_PlayerCar->gameObject()->SetActive(true);
    trip->m_PlayerCar->m_enabled = trip->m_PlayerCar->b_ray_enable = true;
    trip->m_PlayerCar->i_currentLine = 1;
    int plain = 0, cars = 0;
    for (Road_Obstacle* o : spawner->m_Obstacles) {
      if (o->b_Car && cars < 2) {
        const float x = 0.2f + 0.9f * static_cast<float>(cars++);
        o->Spawn({x, spawner->m_Lines[1]->position().y, 0.2f}, spawner->m_Item_handler, 1);
      } else if (!o->b_Car && plain < 6) {
        const int lane = plain % 2 == 0 ? 0 : 2;
        const float x = -0.4f + 0.5f * static_cast<float>(plain++);
        o->Spawn({x, spawner->m_Lines[lane]->position().y, 0.2f}, spawner->m_Item_handler, lane);
      }
    }
  }
};

void BM_RoadFrameBusy(benchmark::State& state) {
  RoadScene s;
  if (!s.Load()) {
    state.SkipWithError("road prefab did not load");
    return;
  }
  s.Reset();
  for (int i = 0; i < 400; ++i) s.world->Step();  // warm caches and pools (trigger lists grow once)
  s.Reset();
  long long allocs = 0, frames = 0;
  int sinceReset = 0;
  for (auto _ : state) {
    if (++sinceReset == 180) {  // every 3 s the obstacles come back in front
      state.PauseTiming();
      s.Reset();
      sinceReset = 0;
      state.ResumeTiming();
    }
    const long long before = g_allocs.load();
    s.world->Step();
    allocs += g_allocs.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_RoadFrameBusy)->Unit(benchmark::kMicrosecond);

void BM_AidCarFrameDrawn(benchmark::State& state) {
  bench::GameScene g(1920, 1080);
  game::Game_Manager* aid = g.ok ? g.sm->m_Game_AidCar : nullptr;
  if (!aid) {
    state.SkipWithError("the game scene did not load");
    return;
  }
  Global::game_choosed_animal = EAnimal::small_Giraf_2;
  g.sm->SwitchScene(g.sm->m_StartMenu, aid);
  // In, control handed over, and the first step's tray on screen (3 s later).
  if (!g.StepUntil([&] { return g.sm->m_current_manager == aid && g.sm->phase() == Scene_Manager::SwitchPhase::Idle; },
                   1200)) {
    state.SkipWithError("the ambulance interior did not open");
    return;
  }
  for (int i = 0; i < 240; ++i) g.world->Step();
  const long long before = g_allocs.load();
  long long frames = 0;
  for (auto _ : state) {
    g.world->Step();
    ++frames;
  }
  const long long allocs = g_allocs.load() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["draw_ms"] = eng::RenderSystem::LastDrawMs();
}
BENCHMARK(BM_AidCarFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
