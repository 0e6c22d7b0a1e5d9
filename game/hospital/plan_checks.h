#pragma once
// The content rules of treatment plans, checked by `animal_hospital --validate` on
// every loaded scene: each plan can be handed out by the cabinet and finish.
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace game {

// The problems of every patient's plan in the world (one line each, naming the file
// and the object).
std::vector<std::string> CheckPlans(const eng::World& world, const std::string& file);
// Adds the plan rules to the scene checks.
void RegisterPlanChecks();

}  // namespace game
