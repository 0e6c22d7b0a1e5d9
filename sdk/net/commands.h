#pragma once
// The commands the SDK sends: path, server role, "/api" prefix and lane of each.
#include <cstdint>
#include <string>

namespace sdk {

enum class ServerRole { Curator, StaticInit, Session, Event, CrashReport, Events, None };
enum class Lane { Immediate, Session, Queue, Reserve, Events };

struct Commands {
  enum class E : int32_t {
    _QURATOR_INIT = 0,
    _QURATOR_SCENARIO_GET = 1,
    _QURATOR_RESERVE = 2,
    _SESSION_TIME = 3,
    _EVENT_INSTALL = 4,
    _EVENT_RATE_APP = 5,
    _EVENT_ON_LOADED = 6,
    _EVENT_LOAD_FAILED = 7,
    _EVENT_SHOWING = 8,
    _EVENT_SHOW_ERROR = 9,
    _EVENT_CLICK = 10,
    _EVENT_REWARD = 11,
    _CRASH_REPORT = 12,
    _EVENTS = 13,
  };
  // The path ("/init"); "" for _QURATOR_RESERVE and for any value outside the table.
  static std::string GetValue(E command);
  // The enumeration name ("_QURATOR_INIT"); "_UNKNOWN" outside the table.
  static std::string Name(E command);
  static ServerRole Server(E command);
  static bool IsApi(E command);
  // Which lane Send() hands the command to (outside the table: the queue).
  static Lane LaneOf(E command);
  // The base address of a server role (from the SDK settings).
  static std::string BaseAddress(ServerRole role);
};

// Form keys: the text of each is what goes on the wire.
struct Keys {
  static constexpr const char* _PACKAGE_NAME = "Bundle";
  static constexpr const char* _BUNDLE_CODE = "BundleVer";
  static constexpr const char* _CLIENT_ID = "GAID";
  static constexpr const char* _CLIENT_TYPE = "GaidType";
  static constexpr const char* _SCREEN_HEIGHT = "H";
  static constexpr const char* _SCREEN_WIDTH = "W";
  static constexpr const char* _SCREEN_ORIENTATION = "ScreenOrientation";
  static constexpr const char* _TEST = "Test";
  static constexpr const char* _SDK_VERSION_CODE = "SDKVerC";
  static constexpr const char* _DEVICE_LANGUAGE = "Lang";
  static constexpr const char* _MAKE = "Make";
  static constexpr const char* _MODEL = "Model";
  static constexpr const char* _STORE_TYPE = "OSint";
  static constexpr const char* _OPERATING_SYSTEM_VERSION = "OSV";
  static constexpr const char* _YOB = "YOB";
  static constexpr const char* _GENDER = "Gender";
  static constexpr const char* _SESSION_TIME = "TimerSec";
  static constexpr const char* _QUEUE_RESET = "ResetQueue";
  static constexpr const char* _AD_NETWORK_ID = "AdNetworkId";
  static constexpr const char* _AD_TYPE_ID = "AdTypeId";
  static constexpr const char* _AD_TYPE_LIST = "AdTypeList";
  static constexpr const char* _ID_RULE = "RuleId";
  static constexpr const char* _ZELK_AD_ID = "ZelkAdId";
  static constexpr const char* _ERROR_TYPE_INT = "ErrorType";
  static constexpr const char* _AD_PRICE_LEVEL = "AdPriceLevel";
  static constexpr const char* _IGNORE_REWARD = "RewardIgnore";
  static constexpr const char* _CRASH_REPORT = "Report";
  static constexpr const char* _CRASH_DETAILS = "Details";
  static constexpr const char* _TIME = "T";
  static constexpr const char* _UID = "Uid";
  static constexpr const char* _DATA = "D";
  static constexpr const char* _ERROR = "Error";
  // Sent by the install request only; it has no constant of its own elsewhere.
  static constexpr const char* _UTM_RAW = "UtmRaw";
};

}  // namespace sdk
