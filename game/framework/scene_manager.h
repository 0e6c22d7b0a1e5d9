#pragma once
// The game's start-up and the switches between its five areas behind a
// full-screen fade, and the way every component reaches the shared managers
// (Scene_Manager::insta).
//
// A switch runs four steps: SwitchScene blocks touches and fades to black;
// SwitchMiddle (dark) disables the old area and asks the advertising facade for
// an interstitial; its closed callback runs SwitchMiddleEND, which enables the new
// area and fades in; NewEnableControl hands control to the new area. The first
// switch after start-up asks for no interstitial.
//
// A SwitchScene that arrives while a switch is in progress:
//  - while fading out: replaces the pair; the pending fade continues;
//  - while dark (the interstitial request is open): only retargets the new area;
//    the open request continues the switch, so there is never a second request
//    and no area is entered twice;
//  - while fading in: starts a switch away from the area just entered.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"

namespace eng {
class Camera;
}

namespace game {

class Game_Manager;
class SoundManager;
class UI_Manager;
class Animals_manager;
class Instruments_manager;
class Effect_Manager;
class FadeScript;
class mTimer;
struct SdkLink;
class xCorrection;
class MovePointToPoint;
class Fingers_Manager;
class ButtonBase;
class InputClass;
class InputRaycast;
class TouchItemControl;
class Game_LevelEndSalut;

class Scene_Manager : public eng::Component {
  ENG_COMPONENT(Scene_Manager)
 public:
  static inline Scene_Manager* insta = nullptr;

  std::vector<xCorrection*> _corr;          // screen corrections
  std::vector<GameObj_Base*> _GOs;          // every game object of the scene
  std::vector<Game_Manager*> _scenes;       // every area manager
  eng::Camera* m_Camera = nullptr;
  MovePointToPoint* m_Camera_mover = nullptr;
  SoundManager* m_sound_manager = nullptr;
  UI_Manager* m_UI_manager = nullptr;
  Animals_manager* m_Animals_manager = nullptr;
  Effect_Manager* m_Effect_manager = nullptr;
  Fingers_Manager* m_Fingers_manager = nullptr;
  Instruments_manager* m_Instrument_manager = nullptr;
  eng::Transform* m_AnchorLeft = nullptr;
  eng::Transform* m_AnchorRight = nullptr;
  eng::Transform* m_AnchorCenterUp = nullptr;
  eng::Transform* m_AnchorLeft_C = nullptr;
  eng::Transform* m_AnchorRight_C = nullptr;
  FadeScript* m_fader = nullptr;
  float fadeStartEnd = 1;
  float fadeMiddle = 0.75f;
  float fadeMiddleMod = 0;
  ButtonBase* m_Back_Button = nullptr;
  InputClass* m_InputClass = nullptr;
  InputRaycast* m_InputRaycast = nullptr;
  mTimer* m_Timer = nullptr;
  TouchItemControl* m_itemController = nullptr;
  Game_Manager* m_current_manager = nullptr;
  Game_LevelEndSalut* m_FinalSalut = nullptr;
  Game_Manager* m_StartMenu = nullptr;
  Game_Manager* m_Reception = nullptr;
  Game_Manager* m_RoadTrip = nullptr;
  Game_Manager* m_Game_Cabinet = nullptr;
  Game_Manager* m_Game_AidCar = nullptr;
  Game_Manager* m_old_Scene = nullptr;
  Game_Manager* m_new_Scene = nullptr;
  EMusic lastTrack = EMusic::none;
  bool b_first_init = true;

  enum class SwitchPhase { Idle, FadingOut, Dark, FadingIn };
  SwitchPhase phase() const { return phase_; }

  Scene_Manager() = default;
  Scene_Manager(const Scene_Manager& o);
  ~Scene_Manager() override;

  // Stores the instance, collects the component lists and asks for the SDK;
  // OnZelkCreate follows.
  void Awake() override;
  // Fills _corr, _GOs and _scenes from every component of the loaded scene
  // (inactive ones included), and each area manager's m_all_GameObj from the game
  // objects below it. _GOs holds every game object but the area managers, which
  // _scenes initialises. Runs when the scene has loaded; the lists are never kept
  // by hand.
  void f_CollectAllObjects();
  void OnZelkCreate();
  void InitAllSceneManagers();

  void SwitchScene(Game_Manager* _old, Game_Manager* _new);
  void StartFade(float alpha, float _time);
  void StartFade(float alpha);
  void BlockControlCollider(bool value, eng::Component* _scr = nullptr);
  void BackGameButton(eng::Component* _script);
  void CheckBackButton();
  void FinalSalut();
  void ItemPlaced(eng::Vec3 _pos, eng::Transform* _parent, ESound _magic);
  void Exit();
  EMusic GetTrack(const Game_Manager* _new) const;
  void SetNewTrack(const Game_Manager* _new);

  // The steps of a switch, called by name by the fade overlay.
  void SwitchMiddle();
  void SwitchMiddleEND();
  void NewEnableControl();

  // The name of an area in traces: its manager class.
  static std::string SceneName(const Game_Manager* m);

  // A change of the output size (a window resized, a device turned) lays the screen out
  // again (game/framework/screen_layout.h).
  void LateUpdate() override;

 private:
  SwitchPhase phase_ = SwitchPhase::Idle;
  int layoutW_ = 0, layoutH_ = 0;  // the output size the layout was made for
  bool zelkAsked_ = false;
};

}  // namespace game
