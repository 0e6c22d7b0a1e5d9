#pragma once
// The real game scene for a game benchmark, as a child sees it at 1920x1080: every
// system of the app (input, physics, animators, particles, draw list), a headless
// video device that draws into its software surface when asked, fixed 60 Hz frames
// and a seeded random source; the scene is loaded and has run two seconds.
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

namespace benchgame {

struct GameWorld {
  std::unique_ptr<eng::backend::VideoBackend> video;
  std::unique_ptr<eng::World> world;
  std::vector<std::unique_ptr<eng::System>> systems;
  game::Scene_Manager* sm = nullptr;  // none when the scene did not load

  explicit GameWorld(bool drawn) {
    using namespace eng;
    video = backend::CreateHeadlessVideo(1920, 1080);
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
    for (int i = 0; i < 120; ++i) world->Step();
  }
  ~GameWorld() {
    for (auto& s : systems) world->RemoveSystem(s.get());
  }
  // Steps until pred holds, at most `frames` frames.
  template <class F> bool Until(F pred, int frames) {
    for (int i = 0; i < frames && !pred(); ++i) world->Step();
    return pred();
  }
};

}  // namespace benchgame
