#pragma once
// Laying the screen out again when the output size changes (a window resized, a device
// turned): the screen corrections put the edge anchors at the new edges, every sliding
// holder takes its new places on and off screen from them, the side panels their edge,
// the start menu's street its path ends and leg times, the clouds their new limits, the
// instruments kept against the right edge (trays and what they carry) their new places,
// and the cabinet's close-up its fit. Cameras follow by themselves (their aspect is the
// output's).
namespace game {

class Scene_Manager;

void RelayoutScreen(Scene_Manager& sm);

}  // namespace game
