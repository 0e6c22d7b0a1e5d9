/*
 * Registers the street's cars, their randomizer and the menu's manager under string names, so that
 * their fields and methods can be reached by name. The input, motion, UI and show types are
 * registered first, then the menu's own. A member that has no entry here isn't reachable through
 * these registrations.
 */
#include "game/hospital/start_menu_types.h"

#include "engine/core/type_registry.h"
#include "game/hospital/start_menu.h"
#include "game/input/types.h"
#include "game/minigames/show_types.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/motion/types.h"
#include "game/ui/types.h"

namespace game {

void RegisterStartMenuTypes() {
  using eng::Types;
  RegisterInputGameTypes();  // buttons and touch receivers first: the finale is one
  RegisterMotionTypes();
  RegisterUiTypes();
  RegisterShowTypes();

  // Spawn has overloads in Car_Animal, so the lambda picks the one without arguments.
  Types::Add<Car_Animal>("Car_Animal")
      .inherits<GameObj_Base>()
      .field("m_Animal", &Car_Animal::m_Animal)
      .field("m_MoverDirector", &Car_Animal::m_MoverDirector)
      .field("m_Wheels", &Car_Animal::m_Wheels)
      .method("Spawn", [](Car_Animal& c) { c.Spawn(); });

  // m_Cars_free is left out because CollectFree rebuilds it from m_Cars.
  Types::Add<StartMenu_Car_Randomizer>("StartMenu_Car_Randomizer")
      .inherits<GameObj_Base>()
      .field("m_Left_points", &StartMenu_Car_Randomizer::m_Left_points)
      .field("m_Right_points", &StartMenu_Car_Randomizer::m_Right_points)
      .field("m_Cars", &StartMenu_Car_Randomizer::m_Cars)
      .field("m_Resp_Delay", &StartMenu_Car_Randomizer::m_Resp_Delay)
      .field("a_AidCarSound", &StartMenu_Car_Randomizer::a_AidCarSound)
      .method("StartRandomize", &StartMenu_Car_Randomizer::StartRandomize);

  // Play, Zelk, Rate and Exit are names a button's m_function can carry, so renaming one here
  // breaks such a call.
  Types::Add<StartMenu_manager>("StartMenu_manager")
      .inherits<Game_Manager>()
      .field("m_Car_randomizer", &StartMenu_manager::m_Car_randomizer)
      .field("a_CarMove", &StartMenu_manager::a_CarMove)
      .field("m_PlayAsyncScale", &StartMenu_manager::m_PlayAsyncScale)
      .method("Play", &StartMenu_manager::Play)
      .method("Zelk", &StartMenu_manager::Zelk)
      .method("Rate", &StartMenu_manager::Rate)
      .method("Exit", &StartMenu_manager::Exit);
}

}  // namespace game
