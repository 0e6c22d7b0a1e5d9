// The frames users see, and the app's start up to its first drawn frame.
//
// BM_FrameBusy: 2,000 sprites (a third of them nested three deep under moving,
// turning parents) of 20 textures, 300 colliders with 100 point queries a frame, 200
// running routines, 50 animators and 10 particle emitters, at 1920x1080; one iteration
// is one whole frame (input, fixed steps, updates, routines, animators, draw list,
// drawing, present, audio). Argument 1 draws every frame into the software surface, 0
// only builds and submits the lists (what a headless run does with frames it does not
// read back). allocs_per_frame counts every malloc, calloc and realloc of the process
// (operator new included, since it calls malloc) during the timed frames.
// BM_StartMenuDrawn and BM_WaitingRoomDrawn run the app headless at 1920x1080, drawing
// every frame, and report the median draw and frame times of its frame_stats;
// BM_Screenshot and BM_AppStartToStartMenuDrawn time a screenshot and the launch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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

// ---- allocation counting for the whole benchmark binary, at malloc
#include "bench/alloc_counter.h"
// Allocations so far (the other benchmarks of this program read it too).
long long BenchAllocations() { return g_allocs.load(); }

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

// Turns its object a little every frame.
class Turner : public Component {
  ENG_COMPONENT(Turner)
 public:
  void Update() override { transform()->Rotate(20.0f * Time::deltaTime()); }
};

// 100 point queries a frame over the colliders.
class Prober : public Component {
  ENG_COMPONENT(Prober)
 public:
  int hits = 0;
  void Update() override {
    for (int i = 0; i < 100; ++i) {
      Vec2 p{-8.0f + (i % 20) * 0.8f + phase_, -4.5f + (i / 20) * 1.8f};
      hits += Physics2D::OverlapPoint(p) != nullptr;
    }
    phase_ = phase_ > 0.5f ? 0 : phase_ + 0.01f;
  }

 private:
  float phase_ = 0;
};

// A disc of one colour with a soft rim, w x w texels.
Image Disc(int w, uint8_t r, uint8_t g, uint8_t b) {
  Image img;
  img.width = img.height = w;
  img.rgba.resize(static_cast<size_t>(w) * w * 4);
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < w; ++x) {
      float dx = x + 0.5f - w * 0.5f, dy = y + 0.5f - w * 0.5f;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(w * 0.5f - d, 0.0f, 1.0f);
      uint8_t* p = img.at(x, y);
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = static_cast<uint8_t>(a * 255);
    }
  return img;
}

struct BusyScene {
  std::unique_ptr<backend::VideoBackend> video;
  std::unique_ptr<World> world;
  std::vector<std::unique_ptr<System>> systems;

  BusyScene(int width, int height, bool drawn) {
    video = backend::CreateHeadlessVideo(width, height);
    if (video && video->device()) video->device()->SetDrawEveryFrame(drawn);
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

    // 20 textures, each drawn at about its own size (108 px a unit on screen).
    std::vector<SpriteRef> sprites;
    for (int i = 0; i < 20; ++i)
      sprites.push_back(Sprite::Create(
          Texture::FromImage(Disc(40, static_cast<uint8_t>(40 + i * 10), static_cast<uint8_t>(200 - i * 7), static_cast<uint8_t>(90 + i * 5)),
                             "bench" + std::to_string(i)),
          {0.5f, 0.5f}, 108.0f));

    world->BeginBatch();
    GameObject* cam = world->CreateObject("Camera");
    cam->transform()->setPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 5;
    world->CreateObject("Prober")->AddComponent<Prober>();

    std::string error;
    auto controller = AnimatorController::FromJson(
        nlohmann::json::parse(R"({"states": [
          {"name": "A", "clip": {"length": 1, "loop": true, "tracks": [{"property": "scale.x", "keys": [[0, 1], [1, 2]]}]}},
          {"name": "B", "clip": {"length": 1, "loop": true, "tracks": [{"property": "rotation.z", "keys": [[0, 0], [1, 90]]}]}}],
          "transitions": [{"from": "A", "to": "B", "exitTime": 1}, {"from": "B", "to": "A", "exitTime": 1}]})"),
        "bench", error);

    // Every third sprite hangs under two moving parents (three transforms deep).
    Transform* parent = nullptr;
    for (int i = 0; i < 2000; ++i) {
      Vec3 at{-8.0f + (i % 80) * 0.2f, -4.5f + (i / 80) * 0.36f, 0};
      GameObject* go = nullptr;
      if (i % 3 == 0) {
        GameObject* top = world->CreateObject("G" + std::to_string(i));
        top->transform()->setPosition(at);
        top->AddComponent<Drifter>();
        GameObject* mid = world->CreateObject("M" + std::to_string(i), top->transform());
        mid->transform()->setLocalPosition({0.05f, 0, 0});
        mid->AddComponent<Turner>();
        parent = mid->transform();
        go = world->CreateObject("S" + std::to_string(i), parent);
        go->transform()->setLocalPosition({0.05f, 0.05f, 0});
      } else {
        go = world->CreateObject("S" + std::to_string(i));
        go->transform()->setPosition(at);
      }
      auto* sr = go->AddComponent<SpriteRenderer>();
      sr->sprite = sprites[i % sprites.size()];
      sr->sortingOrder = i % 7;
      if (i % 5 == 1 && i < 1500) go->AddComponent<BoxCollider2D>()->setSize({0.15f, 0.15f});
      if (i % 10 == 2) go->AddComponent<Drifter>();
      if (i % 40 == 4 && controller) go->AddComponent<Animator>()->SetController(controller);
    }
    for (int i = 0; i < 10; ++i) {
      GameObject* go = world->CreateObject("E" + std::to_string(i));
      go->transform()->setPosition({-4.0f + i, 0, 0});
      auto* ps = go->AddComponent<ParticleSystem>();
      ps->rateOverTime = 60;
      ps->startLifetime = ParticleRange(1.0f);
      ps->maxParticles = 100;
      ps->sprite = sprites[i];
    }
    world->EndBatch();
  }
};

void BM_FrameBusy(benchmark::State& state) {
  BusyScene scene(1920, 1080, state.range(0) != 0);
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
  state.counters["draw_ms"] = RenderSystem::LastDrawMs();
}
BENCHMARK(BM_FrameBusy)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef AH_APP_PATH
// Runs the app headless and returns the values of `fields` in the last trace line of
// event `event` (frame_stats by default; empty when the run failed).
std::vector<double> AppFrameStats(const std::string& args, const std::vector<std::string>& fields,
                                  const std::string& event = "frame_stats") {
  std::string trace = (std::filesystem::temp_directory_path() / "ah_bench_trace.jsonl").string();
  std::string data = (std::filesystem::temp_directory_path() / "ah_bench_data").string();
  std::string cmd = std::string("\"") + AH_APP_PATH + "\" --headless " + args + " --trace \"" + trace + "\" --data-dir \"" +
                    data + "\" >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  FILE* f = std::fopen(trace.c_str(), "r");
  if (!f) return {};
  std::vector<double> values(fields.size(), -1);
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    std::string l(line);
    if (l.find("\"ev\":\"" + event + "\"") == std::string::npos) continue;
    for (size_t k = 0; k < fields.size(); ++k) {
      std::string key = "\"" + fields[k] + "\":";
      size_t at = l.find(key);
      if (at != std::string::npos) values[k] = std::atof(l.c_str() + at + key.size());
    }
  }
  std::fclose(f);
  return values;
}

// The start menu at 1920x1080, every frame drawn: 6 s of it after the start-up.
void BM_StartMenuDrawn(benchmark::State& state) {
  for (auto _ : state) {
    auto v = AppFrameStats("--size 1920x1080 --draw-every-frame --frames 360",
                           {"draw_median_ms", "median_ms", "max_ms", "draw_max_ms"});
    if (v.size() != 4 || v[0] < 0) {
      state.SkipWithError("the app failed");
      break;
    }
    state.counters["draw_median_ms"] = v[0];
    state.counters["frame_median_ms"] = v[1];
    state.counters["frame_max_ms"] = v[2];
    state.counters["draw_max_ms"] = v[3];
  }
}
BENCHMARK(BM_StartMenuDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);

// A screenshot of the start menu at 1920x1080 (frames not read back are not drawn):
// screenshot_ms is what the frame that takes it costs beyond an ordinary frame, apart
// from encoding the PNG file (encode_ms); read_ms is the read-back itself (drawing the
// frame included). The second of two screenshots is timed: the first frame read back
// in a run also waits for the pictures the workers are still decoding (the fast clock
// reaches 3 s of the start menu a quarter of a second after launch).
void BM_Screenshot(benchmark::State& state) {
  std::string shot = (std::filesystem::temp_directory_path() / "ah_bench_shot.png").string();
  for (auto _ : state) {
    auto v = AppFrameStats("--size 1920x1080 --frames 260 --screenshot 3:\"" + shot + "\" --screenshot 4:\"" + shot + "\"",
                           {"frame_ms", "read_ms", "encode_ms"}, "screenshot");
    auto frames = AppFrameStats("--size 1920x1080 --frames 260", {"median_ms"});
    if (v.size() != 3 || v[0] < 0 || frames.empty() || frames[0] < 0) {
      state.SkipWithError("the app failed");
      break;
    }
    state.counters["screenshot_ms"] = v[0] - v[2] - frames[0];
    state.counters["read_ms"] = v[1];
    state.counters["encode_ms"] = v[2];
  }
  std::filesystem::remove(shot);
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond)->Iterations(1);

// Launch to the first drawn frame of the start menu, every frame drawn at 1920x1080:
// the frame the start menu is entered in is read from a first run's trace, then whole
// runs up to the frame after it are timed (process start to exit).
void BM_AppStartToStartMenuDrawn(benchmark::State& state) {
  auto entered = AppFrameStats("--size 1920x1080 --frames 200", {"f"}, "scene_enter");
  if (entered.empty() || entered[0] < 0) {
    state.SkipWithError("the app failed or never entered a scene");
    return;
  }
  int frames = static_cast<int>(entered[0]) + 2;
  std::string data = (std::filesystem::temp_directory_path() / "ah_bench_data").string();
  std::string cmd = std::string("\"") + AH_APP_PATH + "\" --headless --size 1920x1080 --draw-every-frame --frames " +
                    std::to_string(frames) + " --data-dir \"" + data + "\" >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("the app failed");
      break;
    }
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_AppStartToStartMenuDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif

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
