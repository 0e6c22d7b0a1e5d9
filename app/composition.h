#pragma once
// Composition of the engine modules for the app: their component types and the
// systems every world of the app runs.
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace app {

// Registers the component types of every engine module, the showcase components and
// the game's types. Harmless to call twice.
void RegisterAllTypes();

// The systems of one world, in frame order: input, physics, animators, particles,
// drawing, audio. Keep it alive as long as the world runs frames.
class WorldSystems {
 public:
  explicit WorldSystems(eng::World& world);
  ~WorldSystems();
  WorldSystems(const WorldSystems&) = delete;
  WorldSystems& operator=(const WorldSystems&) = delete;

 private:
  eng::World& world_;
  std::vector<std::unique_ptr<eng::System>> systems_;
};

}  // namespace app
