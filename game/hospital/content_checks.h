#pragma once
// The content rules of the patients and the waiting room for --validate: mark sets
// within their candidates and plans, more species than seat groups, seat paths long
// enough, rubbish pools and bin slots at least their use, a wash cloth's divider of
// at least 1, and every flower's side as it stands.
namespace game {
void RegisterPatientChecks();
}  // namespace game
