/*
 * Connects the engine, SDK and game modules present in the build to the app. The header checks
 * below set one macro per module, and those macros decide which component types are registered
 * and, for the engine modules, which systems a world gets. main registers the types first, because
 * validating content and loading scenes come after it, and then builds a WorldSystems beside the
 * world.
 */
#include "app/composition.h"

#include "app/showcase_components.h"
#include "engine/input/input.h"

#if __has_include("engine/render/types.h") && __has_include("engine/render/draw_list.h")
#include "engine/render/draw_list.h"
#include "engine/render/types.h"
// Set only when both headers are found, so the type registration and the system of this module are
// switched on together.
#define APP_HAS_RENDER 1
#endif
#if __has_include("engine/physics/types.h") && __has_include("engine/physics/physics2d.h")
#include "engine/physics/physics2d.h"
#include "engine/physics/types.h"
#define APP_HAS_PHYSICS 1
#endif
#if __has_include("engine/anim/types.h") && __has_include("engine/anim/animator.h")
#include "engine/anim/animator.h"
#include "engine/anim/types.h"
#define APP_HAS_ANIM 1
#endif
#if __has_include("engine/audio/types.h") && __has_include("engine/audio/audio_source.h")
#include "engine/audio/audio_source.h"
#include "engine/audio/types.h"
#define APP_HAS_AUDIO 1
#endif
#if __has_include("engine/render/particles.h")
#include "engine/render/particles.h"
#define APP_HAS_PARTICLES 1
#endif
#if defined(AH_HAS_SDK) && __has_include("sdk/core/zelk_preloader.h")
#include "sdk/core/zelk_preloader.h"
#include "sdk/ui/types.h"
#define APP_HAS_SDK_TYPES 1
#endif
#if defined(AH_HAS_GAME) && __has_include("game/framework/types.h")
#include "game/framework/types.h"
#define APP_HAS_GAME_TYPES 1
#endif

namespace app {

void RegisterAllTypes() {
#ifdef APP_HAS_RENDER
  eng::RegisterRenderTypes();
#endif
#ifdef APP_HAS_PHYSICS
  eng::RegisterPhysicsTypes();
#endif
#ifdef APP_HAS_ANIM
  eng::RegisterAnimTypes();
#endif
#ifdef APP_HAS_AUDIO
  eng::RegisterAudioTypes();
#endif
#ifdef APP_HAS_PARTICLES
  eng::RegisterParticleTypes();
#endif
  RegisterShowcaseTypes();
#ifdef APP_HAS_SDK_TYPES
  sdk::RegisterPreloaderTypes();
  sdk::ui::RegisterViewTypes();
#endif
#ifdef APP_HAS_GAME_TYPES
  game::RegisterGameTypes();
#endif
}

WorldSystems::WorldSystems(eng::World& world) : world_(world) {
  // The order of these calls is the order in which the world receives the systems.
  systems_.push_back(std::make_unique<eng::InputSystem>());
#ifdef APP_HAS_PHYSICS
  systems_.push_back(std::make_unique<eng::PhysicsSystem>(&world));
#endif
#ifdef APP_HAS_ANIM
  systems_.push_back(std::make_unique<eng::AnimatorSystem>(&world));
#endif
#ifdef APP_HAS_PARTICLES
  systems_.push_back(std::make_unique<eng::ParticleSystemManager>(&world));
#endif
#ifdef APP_HAS_RENDER
  systems_.push_back(std::make_unique<eng::RenderSystem>(&world));
#endif
#ifdef APP_HAS_AUDIO
  systems_.push_back(std::make_unique<eng::AudioSystem>(world));
#endif
  // The world gets plain pointers; systems_ keeps the ownership.
  for (auto& s : systems_) world.AddSystem(s.get());
}

WorldSystems::~WorldSystems() {
  // Runs before systems_ is destroyed, so each system is taken out of the world while it still
  // exists. The world must outlive this object, as in main, where it is declared first.
  for (auto& s : systems_) world_.RemoveSystem(s.get());
}

}  // namespace app
