#pragma once
// The game's content rules for `animal_hospital --validate`: calls by name that
// resolve, holders that can slide in, pop-up scale curves that open and close
// fully, and registries that miss no component of their scene.
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace game {

// Registers the rules with eng::SceneChecks (again: replaced, harmless).
void RegisterFrameworkChecks();

// The rules one by one, on a loaded world; each problem is one line naming the
// object path.
void CheckCallsByName(const eng::World& w, std::vector<std::string>& problems);
void CheckSlidingHolders(const eng::World& w, std::vector<std::string>& problems);
void CheckScaleCurves(const eng::World& w, std::vector<std::string>& problems);
void CheckComponentLists(const eng::World& w, std::vector<std::string>& problems);
// Init runs while the game scene is still waking: only cameras created before the
// scene manager are known to Camera::main() then.
void CheckCameraFirst(const eng::World& w, std::vector<std::string>& problems);

}  // namespace game
