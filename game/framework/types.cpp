/*
 * Fills the engine's type registry with the framework's component classes, so that scene files can
 * set their fields and calls by name can reach their methods. A single function does it with
 * chains of Types::Add, which give a class its name and, where it has them, its base, fields and
 * methods, and then hands over to the registration functions of the start menu, instruments,
 * hospital, road and checks. The quoted names are the contract with the scene data: a C++ member
 * may be renamed freely while its string stays, but changing the string breaks every scene entry
 * that uses it.
 */
#include "game/framework/types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/framework/content_checks.h"
#include "game/framework/effects.h"
#include "game/framework/fade_script.h"
#include "game/framework/game_manager.h"
#include "game/framework/m_timer.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/framework/splash_screen.h"
#include "game/framework/ui_manager.h"
#include "game/hospital/start_menu_types.h"
#include "game/hospital/types.h"
#include "game/instruments/types.h"
#include "game/hospital/animal_base.h"
#include "game/input/buttons.h"
#include "game/input/fingers.h"
#include "game/input/touch_input.h"
#include "game/minigames/finale.h"
#include "game/motion/path_movers.h"
#include "game/ui/sliding_buttons.h"
#include "game/minigames/road_types.h"

#include "engine/render/particles.h"

namespace game {

namespace {
template <class T> void AreaManager(const char* name) {
  eng::Types::Add<T>(name).template inherits<Game_Manager>();
}
}  // namespace

// Keeps no flag to remember an earlier run, so a second call goes through every chain again; that
// it does no harm rests on Types::Add and the functions called below accepting a name twice.
void RegisterGameTypes() {
  using eng::Types;
  // Can run ahead of the GameObj_Base entry because Splash_Screen derives straight from
  // eng::Component.
  RegisterSplashTypes();

  // Stands ahead of the classes that name it in inherits, so the base's entry is there when they
  // refer to it. Keep a new base class above its users in the same way, as Effect_base is below.
  Types::Add<GameObj_Base>("GameObj_Base").field("m_Offset", &GameObj_Base::m_Offset);

  Types::Add<mTimer>("mTimer").inherits<GameObj_Base>();

  // Init_AtStart is virtual, and a call through a member pointer still dispatches virtually, so
  // invoking it by name on a derived area manager runs that class's override. The callbacks that
  // take a patient, such as Choosed and StartMovePoint, have no entry here: Animal_base calls them
  // directly on the current manager.
  Types::Add<Game_Manager>("Game_Manager")
      .inherits<GameObj_Base>()
      .field("b_BackButtonAtStart", &Game_Manager::b_BackButtonAtStart)
      .field("m_back_scene", &Game_Manager::m_back_scene)
      .field("m_all_GameObj", &Game_Manager::m_all_GameObj)
      .field("time_back", &Game_Manager::time_back)
      .field("time_fade", &Game_Manager::time_fade)
      .field("e_current_animal", &Game_Manager::e_current_animal)
      .field("c_BannerFonColor", &Game_Manager::c_BannerFonColor)
      .method("Init_AtStart", &Game_Manager::Init_AtStart)
      .method("ActivateControl", &Game_Manager::ActivateControl)
      .method("StartGame", &Game_Manager::StartGame)
      .method("BackButton", &Game_Manager::BackButton)
      .method("DisableManager", &Game_Manager::DisableManager)
      .method("FinishGame", &Game_Manager::FinishGame)
      .method("Item_On_Screen", &Game_Manager::Item_On_Screen)
      .method("Item_On_Resp", &Game_Manager::Item_On_Resp)
      .method("Item_Off_Screen", &Game_Manager::Item_Off_Screen);

  // The sand clock is a UI_Button_Move like the six buttons, so it slides in and out by the same
  // mechanism and its field must point at a holder of that type.
  Types::Add<UI_Manager>("UI_Manager")
      .inherits<GameObj_Base>()
      .field("button_Play", &UI_Manager::button_Play)
      .field("button_Zelk", &UI_Manager::button_Zelk)
      .field("button_Rate", &UI_Manager::button_Rate)
      .field("button_Exit", &UI_Manager::button_Exit)
      .field("button_Back", &UI_Manager::button_Back)
      .field("button_Next", &UI_Manager::button_Next)
      .field("SandClock", &UI_Manager::SandClock);

  Types::Add<Animals_manager>("Animals_manager").inherits<GameObj_Base>().field("m_Animals", &Animals_manager::m_Animals);
  Types::Add<Instruments_manager>("Instruments_manager")
      .inherits<GameObj_Base>()
      .field("m_Instruments", &Instruments_manager::m_Instruments)
      .field("m_NextButtonShaker", &Instruments_manager::m_NextButtonShaker)
      .method("NextItem", &Instruments_manager::NextItem);

  // m_music, m_sounds and m_VerifySounds are lists of records, read by the FieldTraits in
  // sound_manager.h; a new record member needs its key in the RecordObject list and a Member call
  // there, not a line here. The channel counters, m_tracks and the music and sound flags have no
  // entry, as they are state the component keeps while running. SetPauseOn and SetPauseOff do
  // nothing, but a call by name still finds them.
  Types::Add<SoundManager>("SoundManager")
      .inherits<GameObj_Base>()
      .field("m_Music", &SoundManager::m_Music)
      .field("m_Sound_One", &SoundManager::m_Sound_One)
      .field("m_Sound_Loop", &SoundManager::m_Sound_Loop)
      .field("m_Sound_Loop_2", &SoundManager::m_Sound_Loop_2)
      .field("m_Sound_Loop_3", &SoundManager::m_Sound_Loop_3)
      .field("m_music", &SoundManager::m_music)
      .field("time_fade_music", &SoundManager::time_fade_music)
      .field("m_sounds", &SoundManager::m_sounds)
      .field("time_fade_sound", &SoundManager::time_fade_sound)
      .field("m_AudioSources", &SoundManager::m_AudioSources)
      .field("m_VerifySounds", &SoundManager::m_VerifySounds)
      .method("UpdateChange", &SoundManager::UpdateChange)
      .method("SetPauseOn", &SoundManager::SetPauseOn)
      .method("SetPauseOff", &SoundManager::SetPauseOff)
      .method("SetDefaulVolume", &SoundManager::SetDefaulVolume)
      .method("StopSoundLoop", &SoundManager::StopSoundLoop)
      .method("StopSoundLoop_2", &SoundManager::StopSoundLoop_2)
      .method("StopSoundLoop_3", &SoundManager::StopSoundLoop_3);

  // a_Spawn_Sound is declared once on the base; the two effect classes that follow add just their
  // own settings and reach it through inherits.
  Types::Add<Effect_base>("Effect_base").inherits<GameObj_Base>().field("a_Spawn_Sound", &Effect_base::a_Spawn_Sound);
  Types::Add<Effect_disable_by_time>("Effect_disable_by_time")
      .inherits<Effect_base>()
      .field("f_TimeDelay", &Effect_disable_by_time::f_TimeDelay);
  {
    Types::Add<Effect_PS_Explode>("Effect_PS_Explode").inherits<Effect_base>().field("m_Ps", &Effect_PS_Explode::m_Ps);
  }
  Types::Add<Effect_Manager>("Effect_Manager").inherits<GameObj_Base>().field("m_Effects", &Effect_Manager::m_Effects);

  // Names no base, unlike most classes here, so m_Offset is not among its settings; the same goes
  // for Scene_Manager.
  Types::Add<FadeScript>("FadeScript")
      .field("m_render", &FadeScript::m_render)
      .field("m_curve", &FadeScript::m_curve)
      .field("m_collider", &FadeScript::m_collider)
      .method("RunCB", &FadeScript::RunCB)
      .method("ClearCB", &FadeScript::ClearCB)
      .method("SetDefaultZ", &FadeScript::SetDefaultZ);

  // The scene's wiring point: managers, anchors, fader, input and area objects are linked through
  // these fields. m_current_manager is left out because it changes as the game runs; the splash
  // screen reads null there as "no area entered yet" and stays opaque until it is set.
  Types::Add<Scene_Manager>("Scene_Manager")
      .field("_corr", &Scene_Manager::_corr)
      .field("_GOs", &Scene_Manager::_GOs)
      .field("_scenes", &Scene_Manager::_scenes)
      .field("m_Camera", &Scene_Manager::m_Camera)
      .field("m_Camera_mover", &Scene_Manager::m_Camera_mover)
      .field("m_sound_manager", &Scene_Manager::m_sound_manager)
      .field("m_UI_manager", &Scene_Manager::m_UI_manager)
      .field("m_Animals_manager", &Scene_Manager::m_Animals_manager)
      .field("m_Effect_manager", &Scene_Manager::m_Effect_manager)
      .field("m_Fingers_manager", &Scene_Manager::m_Fingers_manager)
      .field("m_Instrument_manager", &Scene_Manager::m_Instrument_manager)
      .field("m_AnchorLeft", &Scene_Manager::m_AnchorLeft)
      .field("m_AnchorRight", &Scene_Manager::m_AnchorRight)
      .field("m_AnchorCenterUp", &Scene_Manager::m_AnchorCenterUp)
      .field("m_AnchorLeft_C", &Scene_Manager::m_AnchorLeft_C)
      .field("m_AnchorRight_C", &Scene_Manager::m_AnchorRight_C)
      .field("m_fader", &Scene_Manager::m_fader)
      .field("fadeStartEnd", &Scene_Manager::fadeStartEnd)
      .field("fadeMiddle", &Scene_Manager::fadeMiddle)
      .field("m_Back_Button", &Scene_Manager::m_Back_Button)
      .field("m_InputClass", &Scene_Manager::m_InputClass)
      .field("m_InputRaycast", &Scene_Manager::m_InputRaycast)
      .field("m_Timer", &Scene_Manager::m_Timer)
      .field("m_itemController", &Scene_Manager::m_itemController)
      .field("m_FinalSalut", &Scene_Manager::m_FinalSalut)
      .field("m_StartMenu", &Scene_Manager::m_StartMenu)
      .field("m_Reception", &Scene_Manager::m_Reception)
      .field("m_RoadTrip", &Scene_Manager::m_RoadTrip)
      .field("m_Game_Cabinet", &Scene_Manager::m_Game_Cabinet)
      .field("m_Game_AidCar", &Scene_Manager::m_Game_AidCar)
      .method("SwitchMiddle", &Scene_Manager::SwitchMiddle)
      .method("SwitchMiddleEND", &Scene_Manager::SwitchMiddleEND)
      .method("NewEnableControl", &Scene_Manager::NewEnableControl)
      .method("Exit", &Scene_Manager::Exit)
      .method("FinalSalut", &Scene_Manager::FinalSalut);

  // The motion toolkit, sliding buttons, sand clock, finale and start menu.
  RegisterStartMenuTypes();
  RegisterInstrumentTypes();
  RegisterHospitalTypes();
  RegisterRoadTypes();
  // Comes last, when the classes above and those of the other registration functions already have
  // their entries.
  RegisterFrameworkChecks();
}

}  // namespace game
