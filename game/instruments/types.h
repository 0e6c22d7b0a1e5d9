#pragma once
// Registers the instruments' component classes. Calling it again is harmless.
namespace game {
void RegisterInstrumentTypes();
}  // namespace game
