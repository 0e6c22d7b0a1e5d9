/*
 * Publishes the interface manager in a static pointer and resets its sliding buttons.
 */
#include "game/framework/ui_manager.h"

#include "game/ui/sliding_buttons.h"

namespace game {

// An older instance destroyed late must not clear a newer one's pointer.
UI_Manager::~UI_Manager() {
  if (mc_this == this) mc_this = nullptr;
}

void UI_Manager::Init() {
  mc_this = this;
  GameObj_Base::Init();
  SetObjActive(true);
}

void UI_Manager::Init_AtStart() {
  for (UI_Button_Move* b : {button_Play, button_Zelk, button_Rate, button_Exit, button_Back, button_Next, SandClock})
    if (b) b->Init_AtStart();
}

}  // namespace game
