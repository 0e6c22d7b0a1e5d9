/*
 * Gives the whole program one shared copy of its state and its agreed strings. Everything is an
 * inline static member, so including the header from many sources still yields one object per
 * name, and no instance is needed. The mutable values persist across scene loads until code
 * assigns them or calls Reset. Nothing here locks, so access from several threads would need its
 * own ordering.
 */
#pragma once
// The game's run-time state and constant names. Nothing here is stored between
// runs; every run starts from the initial values (Reset restores them).
#include <string>

#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"

namespace game {

// A struct used as a namespace: its members are static, so a copy of it would carry no state.
struct Global {
  // Reset repeats these two volumes as literals, so changing one here alone would make a reset
  // differ from a fresh start.
  static inline float f_Music_volume = 0.4f;
  static inline float f_Sound_volume = 0.5f;
  static inline bool b_firstInitTrash = true;

  // First-time hint flags: set while the hint has not been shown yet.
  static inline bool help_RoadTrip = true, help_Cabinet1 = true, help_rentgen = true, help_rentgen_tablo = true,
                     help_candy = true, help_Leyka = true, help_TrashBox = true, help_CabinetDust = true,
                     help_Bottles = true, help_spray_angina = true, help_Shpatel = true, help_Ingalyator = true,
                     help_Eye_items = true, help_Glass_Oprava = true, help_Glass_Lens = true;
  // First-time hints of the instruments a tray carries.
  static inline bool help_bint = true, help_spray_mixture = true, help_pincet = true, help_earDrops = true,
                     help_Handkerchief = true;

  // Completion tags.
  static inline const std::string str_TimeScale = "time_scale";
  // Sender and receiver should both use the constant: a mistyped literal still compiles and simply
  // never compares equal.
  static inline const std::string str_MovePointToPoint = "move_point_to_point";
  static inline const std::string str_UI_button = "UI_button";
  static inline const std::string str_StartPlay = "start_play";

  // Job names.
  static inline const std::string job_Bones = "job_bones";
  // Game_Manager compares the text given to SetJob with the text given to JobComplited, case
  // included. A job must therefore be set and reported through the same constant, and two jobs
  // sharing one text could not be told apart.
  static inline const std::string job_Bints = "job_bints";
  static inline const std::string job_Spray_Mixture = "job_spray_mixture";
  static inline const std::string job_Spray_Angina = "job_spray_angina";
  static inline const std::string job_Candy = "job_candy";
  static inline const std::string job_Pincet = "job_pincet";
  static inline const std::string job_ToothPaste = "job_toothPaste";
  static inline const std::string job_ToothBrush = "job_toothBrush";
  static inline const std::string job_CreamWounds = "job_creamWounds";
  static inline const std::string job_Patches = "job_patches";
  static inline const std::string job_RentgenE2 = "job_rentgenE2";
  static inline const std::string job_EarDrops = "job_earDrops";
  static inline const std::string job_Handkerchief = "job_handkerchief";
  static inline const std::string job_Eye_items = "job_Eye_Items";
  static inline const std::string job_LEYKA = "job_LEYKA";
  static inline const std::string job_TrashBox = "job_TrashBox";
  static inline const std::string job_WashCloth = "job_WashCloth";
  static inline const std::string job_Bottles = "job_Bottles";
  static inline const std::string job_Shpatel = "job_Shpatel";
  static inline const std::string job_Ingalyator = "job_Ingalyator";
  static inline const std::string job_GlassOprava = "job_GlassOprava";
  // Here too identifier and text are spelled differently, so a literal copied from the identifier
  // would not match.
  static inline const std::string job_GlasLens = "job_GlassLens";

  // Animator trigger names of patients and the doctor.
  static inline const std::string anim_IdleX = "_idleX";
  // These texts must equal the trigger names in the animator data, so renaming one here means
  // renaming it there. The identifier is no guide to the spelling: anim_Open_Mouth holds
  // "_openMouth" and anim_SeatInstantly holds "_seatInstant".
  static inline const std::string anim_Move = "_move";
  static inline const std::string anim_Seat = "_seat";
  static inline const std::string anim_Seat_2 = "_seat_2";
  static inline const std::string anim_StandUp = "_standup";
  static inline const std::string anim_Idle_Stand = "_idle_Stand";
  static inline const std::string anim_Happy = "_happy";
  static inline const std::string anim_Happy_3 = "_happy_3";
  static inline const std::string anim_Open_Mouth = "_openMouth";
  static inline const std::string anim_Wide_Open_Mouth = "_wideOpen";
  static inline const std::string anim_Champ = "_champ";
  static inline const std::string anim_AfterRentgen = "_afterRentgen";
  static inline const std::string anim_Talk = "_talk";
  static inline const std::string anim_SeatInstantly = "_seatInstant";
  static inline const std::string anim_Scared = "_scared";
  static inline const std::string anim_Scared_2 = "_scared_2";

  static inline EInstrument current_instrument = EInstrument::none;
  // Starts on a real animal rather than none, so code reading it before any choice still gets a
  // patient.
  static inline EAnimal game_choosed_animal = EAnimal::small_Giraf;
  static inline EAnimal game_cured_animal = EAnimal::none;
  // A patient spawned with this pair shows up where it stands, without walking.
  static inline const Vec2i v_non_move_points{888, 888};
  // Starts at -1 so that 0 remains distinct from the starting state.
  static inline int i_last_road_animal = -1;
  static inline int i_cabinet_mixture_remove = 0;
  static inline bool oprava_choosed = false;

  // Back to the values a run starts with.
  static void Reset();
};

}  // namespace game
