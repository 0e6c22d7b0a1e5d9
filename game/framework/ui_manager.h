#pragma once
// The moving interface buttons shared by every area.
#include "game/framework/game_obj_base.h"

namespace game {

class UI_Button_Move;

class UI_Manager : public GameObj_Base {
  ENG_COMPONENT(UI_Manager)
 public:
  // Sliding button holders.
  UI_Button_Move* button_Play = nullptr;
  UI_Button_Move* button_Zelk = nullptr;
  UI_Button_Move* button_Rate = nullptr;
  UI_Button_Move* button_Exit = nullptr;
  UI_Button_Move* button_Back = nullptr;
  UI_Button_Move* button_Next = nullptr;
  UI_Button_Move* SandClock = nullptr;

  static inline UI_Manager* mc_this = nullptr;
  static UI_Manager* _this() { return mc_this; }

  ~UI_Manager() override;
  void Init() override;
  // Puts every button back to its hidden start state.
  void Init_AtStart() override;
};

}  // namespace game
