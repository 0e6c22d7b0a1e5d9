/*
 * Maps button values to their names through one table indexed by the value, and lists the same
 * pairs for the engine.
 */
#include "sdk/ui/e_button.h"

#include <array>

namespace sdk::ui {
namespace {
// The order must match EButton, which counts up from 0 without gaps: _BACK is 3 and its name is at
// index 3.
constexpr std::array<const char*, 26> kNames = {
    "_NONE",          "_QUIT",          "_CLOSED",        "_BACK",
    "_YES",           "_NO",            "_LAITER",        "_ESC",
    "_CANCEL",        "_REDIRECT",      "_PRIVACY_POLICY", "_TERMS_OF_USE",
    "_LEGAL_TO_LINK", "_MUSIC",         "_SOUND",         "_LANGUAGE",
    "_MORE_GAMES",    "_SITE",          "_RATE",          "_VIEW_SETTING_MAIN",
    "_VIEW_SETTING_LEGAL", "_VIEW_SETTING_PROFILE", "_VIEW_SETTING_SUPORT", "_SING_IN",
    "_SING_OUT",      "_FORGOT_PASSWORD",
};
}  // namespace

const char* EnumName(EButton value) {
  int i = static_cast<int>(value);
  return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(i)] : kNames[0];
}

}  // namespace sdk::ui

namespace eng {
std::vector<std::pair<std::string, sdk::ui::EButton>> EnumNames<sdk::ui::EButton>::names() {
  std::vector<std::pair<std::string, sdk::ui::EButton>> v;
  // _FORGOT_PASSWORD has to stay the last value, since the loop ends on it: 0 to 25 gives 26
  // pairs.
  for (int i = 0; i <= static_cast<int>(sdk::ui::EButton::_FORGOT_PASSWORD); ++i)
    v.emplace_back(sdk::ui::EnumName(static_cast<sdk::ui::EButton>(i)), static_cast<sdk::ui::EButton>(i));
  return v;
}
}  // namespace eng
