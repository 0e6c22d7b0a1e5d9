#pragma once
// Registers the game framework's component classes (fields settable from scene
// files, methods callable by name). Calling it again is harmless.
namespace game {
void RegisterGameTypes();
}  // namespace game
