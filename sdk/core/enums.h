#pragma once
// The SDK's shared enumerations. Every value is a fixed 32-bit integer that appears in
// callbacks and on the wire; the names are what crash reports and logs show.
#include <cstdint>
#include <string>

namespace sdk {

enum class EZelkResult : int32_t { _INSTA = 0, _ALREADY_INSTALLED = 1, _ERROR = 99 };
enum class EButtonResponse : int32_t { _YES = 0, _NO = 1, _LAITER = 2, _ESC = 3 };
enum class EStoreType : int32_t { _GOOGLE_PLAY = 0, _HUAWEI = 1, _APPLE = 2, _AMAZON = 3 };
enum class EContentRating : int32_t { _CHILDREN = 0, _TEEN = 1, _ADULT = 2 };

enum class EAdUnitStatus : int32_t {
  _NULL = 0,
  _NOT_USED = 1,
  _LOADING = 2,
  _FAILED = 3,
  _WAIT_PERIOD = 4,
  _READY = 6,
  _SHOWED = 7,
  _CLOSED = 8,
};

enum class EAdUnitPrice : int32_t { _LOW = 0, _MEDIUM = 1, _HIGH = 2, _ERROR = -99 };

enum class EGravity : int32_t { TOP = 0, BOTTOM = 1, TOP_LEFT = 2, TOP_RIGHT = 3, BOTTOM_LEFT = 4, BOTTOM_RIGHT = 5 };

// Ad unit types, with the index / name / text mappings the servers use.
struct EAdUnitType {
  enum class E : int32_t {
    _SELECT = -2,
    _BANNER = 0,
    _INTERSTITIAL = 1,
    _REWARD = 2,
    _GAME_TOP = 3,
    _GAME_LIST = 4,
    _ERROR = -99,
  };
  // -2, 0..4 map to themselves; every other number is _ERROR.
  static E GetName(int32_t index);
  static int32_t GetIndex(E type) { return static_cast<int32_t>(GetName(static_cast<int32_t>(type))); }
  // "SELECT", "Banner", "Interstitial", "Reward", "gametop", "gamelist"; "Error" otherwise.
  static std::string GetString(E type);
  // The enumeration name ("_BANNER").
  static std::string EnumName(E type);
};

// Ad networks. 0..2 are the SDK's own, 3..8 are served by the platform plugin.
struct EAdNetworkType {
  enum class E : int32_t {
    _CROSS_PROMOTION = 0,
    _EXCHANGE = 1,
    _ZELK_ADVERTISING = 2,
    _ADMOB = 3,
    _FACEBOOK = 4,
    _ENGINE_ADS = 5,
    _HUADS = 6,
    _APPLOVIN = 7,
    _IRON_SOURCE = 8,
    _GAME_OFFERS = 9,
    _ERROR = -99,
  };
  // 0..9 map to themselves; everything else is _ERROR.
  static E GetName(int32_t index);
  static int32_t GetIndex(E type) { return static_cast<int32_t>(GetName(static_cast<int32_t>(type))); }
  // The network's text token ("admob"); "error" outside 0..9.
  static std::string GetString(E type);
  // The enumeration name ("_ADMOB").
  static std::string EnumName(E type);
};

// Failure codes that ad units report (sent to the server as "ErrorType").
struct EAdUnitLoadFailed {
  static constexpr int32_t _ERROR_CODE_INTERNAL_ERROR = 0;
  static constexpr int32_t _ERROR_CODE_INVALID_REQUEST = 1;
  static constexpr int32_t _ERROR_CODE_NETWORK_ERROR = 2;
  static constexpr int32_t _ERROR_CODE_NO_FILL = 3;
  static constexpr int32_t _ERROR_AD_WAS_RELOADED_TOO_FREQUENTLY = 4;
  static constexpr int32_t _ERROR_SERVER = 5;
  static constexpr int32_t _ERROR_NOT_INITIALIZED = 6;
  static constexpr int32_t _ERROR_INITIALIZE_FAILED = 7;
  static constexpr int32_t _ERROR_INVALID_ARGUMENT = 8;
  static constexpr int32_t _ERROR_VIDEO_PLAYER_ERROR = 9;
  static constexpr int32_t _ERROR_INIT_SANITY_CHECK_FAIL = 10;
  static constexpr int32_t _ERROR_AD_BLOCKER_DETECTED = 11;
  static constexpr int32_t _ERROR_DEVICE_ID_ERROR = 12;
  static constexpr int32_t _ERROR_SHOW_ERROR = 13;
  static constexpr int32_t _ERROR_IS_LOCK_LOCAL = 233;
  static constexpr int32_t _ERROR = -99;
};

// Enumeration names for logs and reports ("_YES", "_GOOGLE_PLAY", ...).
const char* EnumName(EZelkResult v);
const char* EnumName(EButtonResponse v);
const char* EnumName(EStoreType v);
const char* EnumName(EContentRating v);
const char* EnumName(EAdUnitStatus v);
const char* EnumName(EAdUnitPrice v);
const char* EnumName(EGravity v);

template <class E> constexpr int32_t ToInt(E v) { return static_cast<int32_t>(v); }

}  // namespace sdk
