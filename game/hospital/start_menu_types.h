#pragma once
// Registers the start menu's components. Calling it again is harmless.
namespace game {
void RegisterStartMenuTypes();
}  // namespace game
