// A busy frame of the engine, and the app's start up to its first drawn frame.
//
// BM_FrameBusy: 2,000 sprites, 300 colliders, 200 running routines, 50 animators and
// 10 particle emitters; one iteration is one whole frame (input, fixed steps, updates,
// routines, animators, draw list, submission to the headless device, present, audio).
// The counter allocs_per_frame counts global operator new calls during the timed frames.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/types.h"
#include "engine/backend/backend.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/types.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/particles.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/types.h"

// ---- allocation counting for the whole benchmark binary
namespace {
std::atomic<long long> g_allocs{0};
}
void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace eng;

// Moves its object a little every frame, forever.
class Drifter : public Component {
  ENG_COMPONENT(Drifter)
 public:
  void OnEnable() override { StartRoutine(Drift(), "Drift"); }

 private:
  Routine Drift() {
    float phase = 0;
    for (;;) {
      phase += Time::deltaTime();
      transform()->Translate({phase > 1 ? -0.001f : 0.001f, 0, 0});
      if (phase > 2) phase = 0;
      co_await NextFrame();
    }
  }
};

struct BusyScene {
  std::unique_ptr<backend::VideoBackend> video;
  std::unique_ptr<World> world;
  std::vector<std::unique_ptr<System>> systems;

  BusyScene() {
    video = backend::CreateHeadlessVideo(320, 180);
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterAnimTypes();
    RegisterParticleTypes();
    Time::Reset();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    world = std::make_unique<World>();
    systems.push_back(std::make_unique<InputSystem>());
    systems.push_back(std::make_unique<PhysicsSystem>(world.get()));
    systems.push_back(std::make_unique<AnimatorSystem>(world.get()));
    systems.push_back(std::make_unique<ParticleSystemManager>(world.get()));
    systems.push_back(std::make_unique<RenderSystem>(world.get()));
    for (auto& s : systems) world->AddSystem(s.get());

    Image img;
    img.width = img.height = 16;
    img.rgba.assign(16 * 16 * 4, 255);
    auto sprite = Sprite::Create(Texture::FromImage(img, "bench"));

    world->BeginBatch();
    GameObject* cam = world->CreateObject("Camera");
    cam->transform()->setPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 5;

    std::string error;
    auto controller = AnimatorController::FromJson(
        nlohmann::json::parse(R"({"states": [
          {"name": "A", "clip": {"length": 1, "loop": true, "tracks": [{"property": "scale.x", "keys": [[0, 1], [1, 2]]}]}},
          {"name": "B", "clip": {"length": 1, "loop": true, "tracks": [{"property": "rotation.z", "keys": [[0, 0], [1, 90]]}]}}],
          "transitions": [{"from": "A", "to": "B", "exitTime": 1}, {"from": "B", "to": "A", "exitTime": 1}]})"),
        "bench", error);

    for (int i = 0; i < 2000; ++i) {
      GameObject* go = world->CreateObject("S" + std::to_string(i));
      go->transform()->setPosition({-8.0f + (i % 80) * 0.2f, -4.5f + (i / 80) * 0.36f, 0});
      auto* sr = go->AddComponent<SpriteRenderer>();
      sr->sprite = sprite;
      sr->sortingOrder = i % 7;
      if (i < 300) go->AddComponent<BoxCollider2D>()->setSize({0.15f, 0.15f});
      if (i >= 300 && i < 500) go->AddComponent<Drifter>();
      if (i >= 500 && i < 550 && controller) go->AddComponent<Animator>()->SetController(controller);
    }
    for (int i = 0; i < 10; ++i) {
      GameObject* go = world->CreateObject("E" + std::to_string(i));
      go->transform()->setPosition({-4.0f + i, 0, 0});
      auto* ps = go->AddComponent<ParticleSystem>();
      ps->rateOverTime = 60;
      ps->startLifetime = ParticleRange(1.0f);
      ps->maxParticles = 100;
      ps->sprite = sprite;
    }
    world->EndBatch();
  }
};

void BM_FrameBusy(benchmark::State& state) {
  BusyScene scene;
  // Warm up: pools, caches and the draw list reach their steady size.
  for (int i = 0; i < 120; ++i) scene.world->Step();
  long long before = g_allocs.load();
  long long frames = 0;
  for (auto _ : state) {
    scene.world->Step();
    ++frames;
  }
  long long allocs = g_allocs.load() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
  state.counters["routines"] = static_cast<double>(scene.world->routineCount());
}
BENCHMARK(BM_FrameBusy)->Unit(benchmark::kMillisecond);

// The whole app, headless: process start, services, scene load, one drawn frame, exit.
void BM_AppStartToFirstFrame(benchmark::State& state) {
#ifdef AH_APP_PATH
  std::string data = (std::filesystem::temp_directory_path() / "ah_bench_data").string();
  std::string cmd = std::string("\"") + AH_APP_PATH + "\" --headless --frames 1 --data-dir \"" + data + "\" >/dev/null 2>&1";
  for (auto _ : state) {
    int rc = std::system(cmd.c_str());
    if (rc != 0) {
      state.SkipWithError("the app failed");
      break;
    }
  }
#else
  state.SkipWithError("built without the app");
#endif
}
BENCHMARK(BM_AppStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
