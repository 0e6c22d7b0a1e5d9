#pragma once
// Registers the road trip, its obstacles and traffic, and the ambulance interior.
// Calling it again is harmless.
namespace game {
void RegisterRoadTypes();
}  // namespace game
