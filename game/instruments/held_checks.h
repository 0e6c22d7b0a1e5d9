#pragma once
// The content rules of the instruments that work while held, checked by
// `animal_hospital --validate`: the registry maps every kind to an instrument that
// works as that kind (nose drops are ear drops, the ambulance spray is a spray),
// the pools of paste and cream have blobs and their movers the legs they run, each
// inhaler mark has a child to settle on, and no plan hands out the stethoscope,
// which reports no job.
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace game {

std::vector<std::string> CheckHeldInstruments(const eng::World& world, const std::string& file);
void RegisterHeldInstrumentChecks();

}  // namespace game
