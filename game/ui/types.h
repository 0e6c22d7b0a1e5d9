#pragma once
// Registers the sliding buttons and panels. Calling it again is harmless.
namespace game {
void RegisterUiTypes();
}  // namespace game
