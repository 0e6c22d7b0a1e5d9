/*
 * Generates, for each enumeration, its name table and the lookups in both directions from the
 * member lists in the header. Name and Parse both search the table that EnumTable builds on its
 * first call.
 */
#include "game/framework/enums.h"

// The EnumTable argument only selects the overload. Parse leaves out untouched when it returns
// false, and the view from Name stays valid because the table is static.
#define GAME_DEFINE_ENUM(E, LIST)                                                      \
  const std::vector<std::pair<std::string, E>>& EnumTable(E) {                        \
    static const std::vector<std::pair<std::string, E>> table = {LIST(GAME_ENUM_NAME)}; \
    return table;                                                                      \
  }                                                                                    \
  std::string_view Name(E value) {                                                     \
    for (auto& [n, v] : EnumTable(E{}))                                                \
      if (v == value) return n;                                                        \
    return "unknown";                                                                  \
  }                                                                                    \
  bool Parse(std::string_view name, E& out) {                                          \
    for (auto& [n, v] : EnumTable(E{}))                                                \
      if (n == name) { out = v; return true; }                                         \
    return false;                                                                      \
  }

namespace game {
// GAME_ENUM_NAME writes E::name without taking E as a parameter, so E must stand for the current
// enumeration while the list expands.
#define E EAnimal
// Here Name gives "small_Giraf" for 2 and "unknown" for 99.
GAME_DEFINE_ENUM(EAnimal, GAME_EANIMAL)
#undef E
#define E EInstrument
GAME_DEFINE_ENUM(EInstrument, GAME_EINSTRUMENT)
#undef E
#define E EAnim
GAME_DEFINE_ENUM(EAnim, GAME_EANIM)
#undef E
#define E ELayer
GAME_DEFINE_ENUM(ELayer, GAME_ELAYER)
#undef E
#define E ETarget
GAME_DEFINE_ENUM(ETarget, GAME_ETARGET)
#undef E
#define E EEffect
GAME_DEFINE_ENUM(EEffect, GAME_EEFFECT)
#undef E
#define E EAnimation
GAME_DEFINE_ENUM(EAnimation, GAME_EANIMATION)
#undef E
#define E EFinger
GAME_DEFINE_ENUM(EFinger, GAME_EFINGER)
#undef E
#define E EMusic
GAME_DEFINE_ENUM(EMusic, GAME_EMUSIC)
#undef E
#define E ESound
GAME_DEFINE_ENUM(ESound, GAME_ESOUND)
#undef E
}  // namespace game
