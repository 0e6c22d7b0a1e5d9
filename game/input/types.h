#pragma once
// Registers the touch components (hub, receivers, draggable instruments, hint
// fingers, buttons) with their scene fields and the operations callable by name.
// Calling it again is harmless.
namespace game {
void RegisterInputGameTypes();
}  // namespace game
