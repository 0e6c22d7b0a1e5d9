#pragma once
// The moving interface buttons shared by every area.
#include "game/framework/game_obj_base.h"

namespace game {

class UI_Manager : public GameObj_Base {
  ENG_COMPONENT(UI_Manager)
 public:
  // Sliding button holders (ISlidingButton).
  GameObj_Base* button_Play = nullptr;
  GameObj_Base* button_Zelk = nullptr;
  GameObj_Base* button_Rate = nullptr;
  GameObj_Base* button_Exit = nullptr;
  GameObj_Base* button_Back = nullptr;
  GameObj_Base* button_Next = nullptr;
  GameObj_Base* SandClock = nullptr;

  static inline UI_Manager* mc_this = nullptr;
  static UI_Manager* _this() { return mc_this; }

  ~UI_Manager() override;
  void Init() override;
  // Puts every button back to its hidden start state.
  void Init_AtStart() override;
};

}  // namespace game
