/*
 * Turns enumeration values into text and checks raw numbers before they are used as ad unit or
 * network types. For those two, unlisted numbers end as an error value or error text, while the
 * EnumName overloads for the other enumerations answer "?". Nothing here keeps changing state, so
 * calls can come in any order. The switches and tables repeat the values in enums.h and must be
 * changed along with them.
 */
#include "sdk/core/enums.h"

namespace sdk {

// The cast alone would accept any 32-bit number, so the case list does the checking. -1 lies in
// the gap between -2 and 0 and gives _ERROR, which GetIndex then reports as -99.
EAdUnitType::E EAdUnitType::GetName(int32_t index) {
  switch (index) {
    case -2: case 0: case 1: case 2: case 3: case 4: return static_cast<E>(index);
    default: return E::_ERROR;
  }
}

// Upper and lower case differ between entries ("Banner" but "gametop"), so comparisons must use
// the exact spelling.
std::string EAdUnitType::GetString(E type) {
  switch (static_cast<int32_t>(type)) {
    case -2: return "SELECT";
    case 0: return "Banner";
    case 1: return "Interstitial";
    case 2: return "Reward";
    case 3: return "gametop";
    case 4: return "gamelist";
    default: return "Error";
  }
}

std::string EAdUnitType::EnumName(E type) {
  // Going through GetName first folds unlisted numbers into _ERROR: a value of 9 ends in the
  // default branch.
  switch (GetName(static_cast<int32_t>(type))) {
    case E::_SELECT: return "_SELECT";
    case E::_BANNER: return "_BANNER";
    case E::_INTERSTITIAL: return "_INTERSTITIAL";
    case E::_REWARD: return "_REWARD";
    case E::_GAME_TOP: return "_GAME_TOP";
    case E::_GAME_LIST: return "_GAME_LIST";
    default: return "_ERROR";
  }
}

EAdNetworkType::E EAdNetworkType::GetName(int32_t index) {
  // One range test is enough because the networks run from 0 to 9 without a gap. A tenth index
  // needs this bound raised, and those in GetString and EnumName too.
  return index >= 0 && index <= 9 ? static_cast<E>(index) : E::_ERROR;
}

std::string EAdNetworkType::GetString(E type) {
  // The position is the enumeration number, so the order must follow E: _ADMOB is 3 and picks
  // "admob".
  static const char* const kTokens[] = {"zelkcrosspromotion", "zelkexchange", "zelkadvertising", "admob",
                                        "facebook",           "engineads",    "huads",           "applovin",
                                        "ironsource",         "gameoffers"};
  int32_t i = static_cast<int32_t>(type);
  // The test must come before the lookup, since _ERROR is -99 and would index outside the table.
  return i >= 0 && i <= 9 ? kTokens[i] : "error";
}

std::string EAdNetworkType::EnumName(E type) {
  // Same order as kTokens: 8 gives "_IRON_SOURCE" here and "ironsource" there.
  static const char* const kNames[] = {"_CROSS_PROMOTION", "_EXCHANGE", "_ZELK_ADVERTISING", "_ADMOB",
                                       "_FACEBOOK",        "_ENGINE_ADS", "_HUADS",          "_APPLOVIN",
                                       "_IRON_SOURCE",     "_GAME_OFFERS"};
  int32_t i = static_cast<int32_t>(type);
  return i >= 0 && i <= 9 ? kNames[i] : "_ERROR";
}

// Returns a string literal, so the caller must not free it. With no default branch, compilers that
// check switches can warn when an enumerator is added but not named.
const char* EnumName(EZelkResult v) {
  switch (v) {
    case EZelkResult::_INSTA: return "_INSTA";
    case EZelkResult::_ALREADY_INSTALLED: return "_ALREADY_INSTALLED";
    case EZelkResult::_ERROR: return "_ERROR";
  }
  // Reached when a cast number matches no enumerator, such as 5. That differs from "_ERROR", which
  // is the listed value 99.
  return "?";
}

const char* EnumName(EButtonResponse v) {
  switch (v) {
    case EButtonResponse::_YES: return "_YES";
    case EButtonResponse::_NO: return "_NO";
    case EButtonResponse::_LAITER: return "_LAITER";
    case EButtonResponse::_ESC: return "_ESC";
  }
  return "?";
}

const char* EnumName(EStoreType v) {
  switch (v) {
    case EStoreType::_GOOGLE_PLAY: return "_GOOGLE_PLAY";
    case EStoreType::_HUAWEI: return "_HUAWEI";
    case EStoreType::_APPLE: return "_APPLE";
    case EStoreType::_AMAZON: return "_AMAZON";
  }
  return "?";
}

const char* EnumName(EContentRating v) {
  switch (v) {
    case EContentRating::_CHILDREN: return "_CHILDREN";
    case EContentRating::_TEEN: return "_TEEN";
    case EContentRating::_ADULT: return "_ADULT";
  }
  return "?";
}

// The numbers skip 5, so a status cast from 5 gives "?".
const char* EnumName(EAdUnitStatus v) {
  switch (v) {
    case EAdUnitStatus::_NULL: return "_NULL";
    case EAdUnitStatus::_NOT_USED: return "_NOT_USED";
    case EAdUnitStatus::_LOADING: return "_LOADING";
    case EAdUnitStatus::_FAILED: return "_FAILED";
    case EAdUnitStatus::_WAIT_PERIOD: return "_WAIT_PERIOD";
    case EAdUnitStatus::_READY: return "_READY";
    case EAdUnitStatus::_SHOWED: return "_SHOWED";
    case EAdUnitStatus::_CLOSED: return "_CLOSED";
  }
  return "?";
}

// -99 is a listed value and gives "_ERROR", while 3 gives "?".
const char* EnumName(EAdUnitPrice v) {
  switch (v) {
    case EAdUnitPrice::_LOW: return "_LOW";
    case EAdUnitPrice::_MEDIUM: return "_MEDIUM";
    case EAdUnitPrice::_HIGH: return "_HIGH";
    case EAdUnitPrice::_ERROR: return "_ERROR";
  }
  return "?";
}

// These enumerators have no leading underscore, so their texts have none either.
const char* EnumName(EGravity v) {
  switch (v) {
    case EGravity::TOP: return "TOP";
    case EGravity::BOTTOM: return "BOTTOM";
    case EGravity::TOP_LEFT: return "TOP_LEFT";
    case EGravity::TOP_RIGHT: return "TOP_RIGHT";
    case EGravity::BOTTOM_LEFT: return "BOTTOM_LEFT";
    case EGravity::BOTTOM_RIGHT: return "BOTTOM_RIGHT";
  }
  return "?";
}

}  // namespace sdk
