/*
 * Keeps each enumeration as one list macro of (name, number) pairs, from which the members, the
 * name table and the scene file names are all produced, so they cannot drift apart.
 * GAME_DECLARE_ENUM expands a list into the type, the source file expands it again into the table,
 * and GAME_ENUM_NAMES passes that table to the engine's field parsing. The lists therefore stay
 * defined after this header. Zero is the empty member except in ELayer, where it is Target1;
 * ETarget's t1 is 1, so the two numberings are one apart.
 */
#pragma once
// The game's shared enumerations. The numbers are fixed: scene files and other
// subsystems store them as 32-bit integers. Scene files may also write a member
// by its name ("small_Giraf").
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/type_registry.h"

// Turns X(small_Giraf, 2) into the enumerator small_Giraf = 2, with the trailing comma that
// separates it from the next one.
#define GAME_ENUM_MEMBER(name, value) name = value,
// Turns X(small_Giraf, 2) into {"small_Giraf", E::small_Giraf}. The number is dropped because the
// enumerator already carries it. E is no parameter here: whoever expands a list with this macro
// has to define E as the enumeration first.
#define GAME_ENUM_NAME(name, value) {#name, E::name},

// Declares `enum class E : int32_t`, its name table for scene files and Name(E).
#define GAME_DECLARE_ENUM(E, LIST)                                                     \
  enum class E : int32_t { LIST(GAME_ENUM_MEMBER) };                                  \
  const std::vector<std::pair<std::string, E>>& EnumTable(E);                        \
  std::string_view Name(E value);                                                     \
  bool Parse(std::string_view name, E& out);

namespace game {

// The numbers are written out, so moving an entry does not change its value, while renumbering one
// changes the meaning of stored scenes. Do not compute one animal from another: small_Hippo 1 and
// big_Hippo 11 are ten apart, as are the other pairs up to 20, but small_Lion_2 22 and big_Lion_2
// 23 are neighbours, with Doctor 21 in between. A new animal needs an unused number, since Name
// returns the first table entry that matches.
#define GAME_EANIMAL(X)                                                                                   \
  X(none, 0) X(small_Hippo, 1) X(small_Giraf, 2) X(small_Lion, 3) X(small_Panda, 4) X(small_Bear, 5)       \
  X(small_Elefant, 6) X(small_Monkey, 7) X(small_Crocodile, 8) X(small_Owl, 9) X(small_Pinguin, 10)        \
  X(big_Hippo, 11) X(big_Giraf, 12) X(big_Lion, 13) X(big_Panda, 14) X(big_Bear, 15) X(big_Elefant, 16)    \
  X(big_Monkey, 17) X(big_Crocodile, 18) X(big_Owl, 19) X(big_Pinguin, 20) X(Doctor, 21)                   \
  X(small_Lion_2, 22) X(big_Lion_2, 23) X(small_Panda_2, 24) X(big_Panda_2, 25) X(small_Bear_2, 26)        \
  X(big_Bear_2, 27) X(small_Elefant_2, 28) X(big_Elefant_2, 29) X(small_Giraf_2, 30) X(big_Giraf_2, 31)    \
  X(small_Hippo_2, 32) X(big_Hippo_2, 33)
// Declares functions as overloads on the enumeration type, so generic code can call Name or Parse
// without knowing which enumeration it has. The macro supplies its own semicolons. Each
// declaration needs a matching GAME_DEFINE_ENUM in the source file, or uses of its functions will
// not link.
GAME_DECLARE_ENUM(EAnimal, GAME_EANIMAL)

#define GAME_EINSTRUMENT(X)                                                                               \
  X(none, 0) X(_rentget, 1) X(_rentgen_Tablo, 2) X(_Desk, 3) X(_bint, 4) X(_mixture, 5) X(_candy_1, 6)     \
  X(_candy_2, 7) X(_candy_3, 8) X(_pincet, 9) X(_toothPaste, 10) X(_toothBrush, 11) X(_creamWounds, 12)    \
  X(_patch, 13) X(_rentgenE2, 14) X(_earDrops, 15) X(_handkerchief, 16) X(_nouseDrops, 17)                 \
  X(_spray_AidCar, 18) X(LEYKA, 19) X(Trash_BOX, 20) X(trash_small, 21) X(WashCloth, 22)                   \
  X(mark_small, 23) X(_mixtureBottle, 24) X(WashCloth_2, 25) X(_fonedoskop, 26) X(_shpatel, 27)            \
  X(_spray_angina, 28) X(_ingalyator_Lion, 29) X(_candy_Smile, 30) X(_candy_Chocolad, 31)                  \
  X(_ingalyator_Panda, 32) X(_Eye_items, 33) X(_Glass_Oprava, 34) X(_Glass_Lens, 35) X(_DeskVertical, 36)
GAME_DECLARE_ENUM(EInstrument, GAME_EINSTRUMENT)

// Animation at a path point.
#define GAME_EANIM(X) \
  X(none, 0) X(idle_stand, 1) X(idle_side, 2) X(move, 3) X(seat, 4) X(standUp, 5) X(stop, 6) X(happy, 7) X(seatInstantly, 8)
GAME_DECLARE_ENUM(EAnim, GAME_EANIM)

// Collision layer of a treatment target mark; the layers are named like the members.
#define GAME_ELAYER(X) X(Target1, 0) X(Target2, 1) X(Target3, 2)
GAME_DECLARE_ENUM(ELayer, GAME_ELAYER)

// Target slot an instrument needs.
#define GAME_ETARGET(X) X(none, 0) X(t1, 1) X(t2, 2) X(t3, 3) X(t4, 4) X(t5, 5) X(t6, 6)
GAME_DECLARE_ENUM(ETarget, GAME_ETARGET)

// Pooled visual effects.
#define GAME_EEFFECT(X) X(none, 0) X(eff_smoke, 1) X(eff_smoke_bint, 2) X(eff_ball_explode, 3) X(eff_ItemPlaced, 4)
GAME_DECLARE_ENUM(EEffect, GAME_EEFFECT)

// Sprite-sheet animations.
#define GAME_EANIMATION(X) X(none, 0) X(anim_Rotation, 1) X(anim_Idle, 2) X(anim_Run, 3) X(anim_Jump, 4) X(anim_Hitted, 5)
GAME_DECLARE_ENUM(EAnimation, GAME_EANIMATION)

// Hint-finger kinds.
#define GAME_EFINGER(X) X(none, 0) X(Touch, 1) X(Slide, 2) X(Figure, 3)
GAME_DECLARE_ENUM(EFinger, GAME_EFINGER)

// Music tracks.
#define GAME_EMUSIC(X) X(none, 0) X(startMenu, 1) X(mainMenu, 2) X(road, 3) X(game1, 4)
GAME_DECLARE_ENUM(EMusic, GAME_EMUSIC)

// Sound effects; the clip of a member lives at assets/sounds/<member name>.json.
#define GAME_ESOUND(X)                                                                                    \
  X(s_None, 0) X(s_FingerHelp, 1) X(s_ObstacleCollision, 2) X(s_SideButton_On, 3) X(s_SideButton_Off, 4)   \
  X(Panel_On_Screen, 5) X(Panel_Off_Screen, 6) X(s_Take, 7) X(s_to_Resp, 8) X(s_Coin, 9) X(s_Magic_1, 10)  \
  X(s_Magic_2, 11) X(s_Magic_3, 12) X(s_Magic4, 13) X(s_Road_Change, 14) X(s_Steps1, 15) X(s_Steps2, 16)   \
  X(s_Cloud1_Touch, 17) X(s_Door_Open, 18) X(s_Door_Close, 19) X(s_Button_Instrument, 20)                 \
  X(s_Button_Instrument_Help, 21) X(s_Button_Instrument_Fail, 22) X(s_Seat_1, 23) X(s_Candy_Eating, 24)    \
  X(s_Take_Handkerchief, 25) X(s_Pincet_on_metal, 26) X(s_Pincet_Take_Dirt, 27) X(s_Pincet_Take_Thorn, 28) \
  X(s_Bone_Complite, 29) X(s_Spray_sound_loop, 30) X(s_Leyka_Resp, 31) X(s_Vaza_On_Floor, 32) X(s_Steps3, 33)
GAME_DECLARE_ENUM(ESound, GAME_ESOUND)

}  // namespace game

// Scene files may name enumeration members.
#define GAME_ENUM_NAMES(E)                                                             \
  template <> struct eng::EnumNames<game::E> {                                         \
    static constexpr bool known = true;                                                \
    static const std::vector<std::pair<std::string, game::E>>& names() { return game::EnumTable(game::E{}); } \
  };
// These specialise a template of eng, so they stand outside namespace game and the macro qualifies
// the type itself. names() returns a reference to the same static table that Name and Parse use,
// not a copy. A new enumeration needs a line here too before scene files can write its members by
// name, and it has to come before code that uses eng::EnumNames for that type.
GAME_ENUM_NAMES(EAnimal)
GAME_ENUM_NAMES(EInstrument)
GAME_ENUM_NAMES(EAnim)
GAME_ENUM_NAMES(ELayer)
GAME_ENUM_NAMES(ETarget)
GAME_ENUM_NAMES(EEffect)
GAME_ENUM_NAMES(EAnimation)
GAME_ENUM_NAMES(EFinger)
GAME_ENUM_NAMES(EMusic)
GAME_ENUM_NAMES(ESound)
#undef GAME_ENUM_NAMES
