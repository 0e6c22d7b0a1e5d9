#pragma once
// Registers the motion toolkit's component classes (path movers, scalers, shakers,
// blinkers, frame clips, screen corrections, clouds). Calling it again is harmless.
namespace game {
void RegisterMotionTypes();
}  // namespace game
