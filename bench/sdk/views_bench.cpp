// The SDK's settings screen open over a busy game picture: one iteration is one whole
// frame of the views' world (input, updates, routines, draw list, submission to the
// headless device, present) at 2340x1080. allocs_per_frame counts the allocations
// (malloc, calloc, realloc) during the timed frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/types.h"
#include "engine/backend/backend.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/types.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/types.h"
#include "sdk/core/umtd.h"
#include "sdk/ui/types.h"
#include "sdk/ui/view_parent_control.h"
#include "sdk/ui/view_settings.h"
#include "sdk/ui/zelk_views.h"

// Called once before and once after the timed loop, and only the difference is used, so
// allocations made by the setup do not count.
long long BenchAllocations();

namespace {

using namespace eng;

// Builds the whole scene in its constructor and leaves the settings open; open() tells whether
// that worked. The world, Prefs and Device are handed plain pointers to members of this struct, so
// the destructor has to undo them in a set order.
struct SettingsOverGame {
  std::unique_ptr<backend::VideoBackend> video;
  std::unique_ptr<World> world;
  std::vector<std::unique_ptr<System>> systems;
  Prefs prefs;
  DesktopDevice device;

  SettingsOverGame() {
    video = backend::CreateHeadlessVideo(2340, 1080);
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterAnimTypes();
    sdk::ui::RegisterViewTypes();
    Time::Reset();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    Screen::SetSize(2340, 1080);
    Prefs::SetInstance(&prefs);
    Device::SetInstance(&device);
    world = std::make_unique<World>();
    systems.push_back(std::make_unique<InputSystem>());
    systems.push_back(std::make_unique<PhysicsSystem>(world.get()));
    systems.push_back(std::make_unique<RenderSystem>(world.get()));
    // The world gets raw pointers while the vector keeps ownership, so the systems must live as
    // long as the world uses them.
    for (auto& s : systems) world->AddSystem(s.get());
    world->CreateObject("Dispatcher")->AddComponent<sdk::UMTD>();
    // The game underneath: its camera and a street of pictures.
    GameObject* cam = world->CreateObject("Main Camera");
    cam->transform()->setPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 1;
    const char* art[] = {"art/emoji/hospital.svg", "art/emoji/ambulance.svg", "art/emoji/deciduous-tree.svg",
                         "art/emoji/house.svg", "art/emoji/cloud.svg", "art/emoji/taxi.svg"};
    for (int i = 0; i < 120; ++i) {
      GameObject* go = world->CreateObject("Street" + std::to_string(i));
      // Twenty pictures to a row, six rows: picture 0 is at (-2.1, -0.9) and picture 119, column
      // 19 of row 5, at about (2.08, 0.6).
      go->transform()->setPosition({-2.1f + (i % 20) * 0.22f, -0.9f + (i / 20) * 0.3f, 0});
      auto* sr = go->AddComponent<SpriteRenderer>();
      sr->sprite = Sprite::Create(Texture::Load(art[i % 6]), {0.5f, 0.5f}, 400);
    }
    sdk::ui::ZelkViews::Create();
    world->Step();
    // Open the settings past the gate.
    auto* settings = sdk::ui::ViewSettings::_instance();
    auto* gate = sdk::ui::ViewParentControl::_instance();
    // Leaving here means Show is not called, and the benchmark skips itself when open() finds no
    // shown settings.
    if (!settings || !gate) return;
    settings->Show(nullptr, nullptr);
    // The wait ends after 120 frames (2 s at 60 Hz) even if the gate is still animating, so the
    // setup cannot hang.
    for (int i = 0; i < 120 && gate->_isAnimating(); ++i) world->Step();
    // The gate's own expected answer is handed back to it, so its random question needs no solving
    // here.
    gate->OnAnswer(gate->_rndAnswer());
    // At most 600 frames, 10 s of game time, for the curtain to reach Shown.
    for (int i = 0; i < 600 && settings->_curtainState() != sdk::ui::AView::CurtainState::Shown; ++i) world->Step();
  }
  // The world goes first, while its systems, the preferences and the device still exist. The two
  // instances are then cleared before the members they point to are destroyed.
  ~SettingsOverGame() {
    world.reset();
    sdk::ui::ZelkViews::ResetForTests();
    Prefs::SetInstance(nullptr);
    Device::SetInstance(nullptr);
  }
  bool open() const {
    auto* s = sdk::ui::ViewSettings::_instance();
    return s && s->_isShown();
  }
};

void BM_ViewSettingsOverGame(benchmark::State& state) {
  SettingsOverGame scene;
  if (!scene.open()) {
    state.SkipWithError("the settings did not open");
    return;
  }
  // Two seconds of untimed frames, so that what is allocated on first use stays out of the count.
  for (int i = 0; i < 120; ++i) scene.world->Step();
  long long before = BenchAllocations();
  long long frames = 0;
  for (auto _ : state) {
    scene.world->Step();
    ++frames;
  }
  long long allocs = BenchAllocations() - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_ViewSettingsOverGame)->Unit(benchmark::kMillisecond);

}  // namespace
