#pragma once
// Registers the sand clock and the finale (balloons and fireworks). Calling it
// again is harmless.
namespace game {
void RegisterShowTypes();
}  // namespace game
