#pragma once
// What an SDK button means. Views dispatch on it; a value no view handles does nothing.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/type_registry.h"

namespace sdk::ui {

enum class EButton : int {
  _NONE = 0,
  _QUIT,
  _CLOSED,
  _BACK,
  _YES,
  _NO,
  _LAITER,
  _ESC,
  _CANCEL,
  _REDIRECT,
  _PRIVACY_POLICY,
  _TERMS_OF_USE,
  _LEGAL_TO_LINK,
  _MUSIC,
  _SOUND,
  _LANGUAGE,
  _MORE_GAMES,
  _SITE,
  _RATE,
  _VIEW_SETTING_MAIN,
  _VIEW_SETTING_LEGAL,
  _VIEW_SETTING_PROFILE,
  _VIEW_SETTING_SUPORT,
  _SING_IN,
  _SING_OUT,
  _FORGOT_PASSWORD,
};

// "_QUIT"; "_NONE" for a value outside the list.
const char* EnumName(EButton value);

}  // namespace sdk::ui

namespace eng {
template <> struct EnumNames<sdk::ui::EButton> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, sdk::ui::EButton>> names();
};
}  // namespace eng
