#pragma once
// What the app calls to run the game on the SDK:
//   game::RegisterGameTypes();                       // with the engine modules' types
//   game::Boot(sdk::ZelkPreloader::IsZelk);          // before the game scene loads
//   load scenes/start.json (its preloader creates the SDK and asks for build index 1),
//   and load scenes/game.json for build index 1.
// The game scene's Scene_Manager then asks for the SDK, fades the SDK curtain back,
// initialises every component and fades into the start menu.
#include "sdk/core/facades/zelk_types.h"

namespace game {

// Connects the game to the SDK's published facades; `isZelk` creates the SDK when it
// does not exist yet and calls back once it does. Calling it again replaces the link.
void Boot(std::function<void(sdk::DL_OnDone)> isZelk);

// Disconnects (the game then runs alone: no adverts, music and sound on).
void Shutdown();

}  // namespace game
