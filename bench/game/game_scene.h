#pragma once
// The real game scene loaded for a benchmark as the app runs it headless: a software
// surface of the given size, drawn every frame or (drawn false) only fed the lists a
// headless run builds for frames it does not read back, the engine's systems in the
// app's order, the game's types and assets, a fixed frame time of 1/60 s and a fixed
// random seed. `ok` tells whether the scene and its scene manager came up.
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/types.h"
#include "engine/audio/types.h"
#include "engine/backend/backend.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/types.h"
#include "engine/platform/resources.h"
#include "engine/render/draw_list.h"
#include "engine/render/particles.h"
#include "engine/render/types.h"
#include "engine/scene/scene.h"
#include "game/framework/global.h"
#include "game/framework/m_timer.h"
#include "game/framework/scene_manager.h"
#include "game/framework/types.h"

namespace bench {

struct GameScene {
  std::unique_ptr<eng::backend::VideoBackend> video;
  std::unique_ptr<eng::World> world;
  std::vector<std::unique_ptr<eng::System>> systems;
  game::Scene_Manager* sm = nullptr;
  bool ok = false;

  GameScene(int width, int height, bool drawn = true) {
    using namespace eng;
    video = backend::CreateHeadlessVideo(width, height);
    if (video && video->device()) video->device()->SetDrawEveryFrame(drawn);
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterParticleTypes();
    game::RegisterGameTypes();
    Resources::SetRoot(AH_ASSET_DIR);
    Time::Reset();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    Random::InitState(3);
    game::Global::Reset();
    game::mTimer::ResetStatics();
    world = std::make_unique<World>();
    systems.push_back(std::make_unique<InputSystem>());
    systems.push_back(std::make_unique<PhysicsSystem>(world.get()));
    systems.push_back(std::make_unique<AnimatorSystem>(world.get()));
    systems.push_back(std::make_unique<ParticleSystemManager>(world.get()));
    systems.push_back(std::make_unique<RenderSystem>(world.get()));
    for (auto& s : systems) world->AddSystem(s.get());
    if (!LoadScene(*world, "scenes/game.json").ok()) return;
    sm = game::Scene_Manager::insta;
    if (!sm) return;
    for (int i = 0; i < 120; ++i) world->Step();  // start-up: into the start menu
    ok = true;
  }
  ~GameScene() {
    for (auto& s : systems) world->RemoveSystem(s.get());
  }
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  // Steps until `done` holds, at most `limit` frames; false when it never did.
  template <class F> bool StepUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world->Step();
    }
    return done();
  }
};

}  // namespace bench
