#pragma once
// Registers the patients' component classes. Calling it again is harmless.
namespace game {
void RegisterHospitalTypes();
}  // namespace game
