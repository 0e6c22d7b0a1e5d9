#pragma once
// The object dump of the harness (--dump T:FILE): every object active in the hierarchy
// with its path, name, layer and tag, and the screen rectangles (pixels, origin bottom
// left, [x, y, w, h]) of its sprite, its text and its 2D colliders.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/object.h"

namespace app {

nlohmann::json DumpWorld(const eng::World& world);
bool WriteDump(const eng::World& world, const std::string& file, std::string& error);

}  // namespace app
