#pragma once
// Registers the instruments' component classes. Calling it again is harmless.
namespace game {
void RegisterInstrumentTypes();
// The placing instruments, trays and X-ray set (game/instruments/cabinet_instrument_types.cpp).
void RegisterCabinetInstrumentTypes();
// The instruments that work while held (game/instruments/held_instrument_types.cpp).
void RegisterHeldInstrumentTypes();
// The cabinet, its dust and its locker (game/hospital/cabinet_types.cpp).
void RegisterCabinetTypes();
}  // namespace game
