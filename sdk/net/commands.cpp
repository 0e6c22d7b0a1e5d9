/*
 * Answers the lookups about a command from one table, so that its name, path, server, prefix flag
 * and lane stay together. The accessors go through Find and each supplies its own fallback when
 * there is no row. Base addresses depend on the server role instead and are read from BuildConfig
 * at each call.
 */
#include "sdk/net/commands.h"

#include "sdk/core/build_config.h"

namespace sdk {

namespace {
struct Row {
  const char* name;
  const char* path;
  ServerRole server;
  bool api;
  Lane lane;
};
// A row's position is the command's numeric value: _EVENT_CLICK is 10 and takes the eleventh row.
// Inserting or moving a row without the same change in Commands::E would send later commands to
// the wrong path and lane.
const Row kRows[] = {
    {"_QURATOR_INIT", "/init", ServerRole::Curator, true, Lane::Immediate},
    {"_QURATOR_SCENARIO_GET", "/gs", ServerRole::Curator, true, Lane::Immediate},
    {"_QURATOR_RESERVE", "", ServerRole::StaticInit, false, Lane::Queue},
    {"_SESSION_TIME", "/session", ServerRole::Session, true, Lane::Session},
    {"_EVENT_INSTALL", "/install", ServerRole::Event, true, Lane::Immediate},
    {"_EVENT_RATE_APP", "/ETRateApp", ServerRole::Event, true, Lane::Immediate},
    {"_EVENT_ON_LOADED", "/ETAdLoaded", ServerRole::Event, true, Lane::Queue},
    {"_EVENT_LOAD_FAILED", "/ETLoadFailed", ServerRole::Event, true, Lane::Queue},
    {"_EVENT_SHOWING", "/ETShow", ServerRole::Event, true, Lane::Queue},
    {"_EVENT_SHOW_ERROR", "/ETShowError", ServerRole::Event, true, Lane::Queue},
    {"_EVENT_CLICK", "/ETClick", ServerRole::Event, true, Lane::Queue},
    {"_EVENT_REWARD", "/ETReward", ServerRole::Event, true, Lane::Immediate},
    {"_CRASH_REPORT", "/report", ServerRole::CrashReport, false, Lane::Queue},
    {"_EVENTS", "/events", ServerRole::Events, true, Lane::Events},
};
const Row* Find(Commands::E c) {
  int i = static_cast<int>(c);
  // Both ends are checked because the enumeration is signed: with 14 rows, -1 and 14 give null and
  // 13 is the last valid value.
  return i >= 0 && i < static_cast<int>(std::size(kRows)) ? &kRows[i] : nullptr;
}
}  // namespace

std::string Commands::GetValue(E c) {
  const Row* r = Find(c);
  return r ? r->path : "";
}
std::string Commands::Name(E c) {
  const Row* r = Find(c);
  return r ? r->name : "_UNKNOWN";
}
ServerRole Commands::Server(E c) {
  const Row* r = Find(c);
  return r ? r->server : ServerRole::None;
}
bool Commands::IsApi(E c) {
  const Row* r = Find(c);
  return r && r->api;
}
Lane Commands::LaneOf(E c) {
  const Row* r = Find(c);
  return r ? r->lane : Lane::Queue;
}

std::string Commands::BaseAddress(ServerRole role) {
  switch (role) {
    case ServerRole::Curator: return BuildConfig::_URL_QURATOR();
    case ServerRole::StaticInit: return BuildConfig::_URL_STATIC_INIT();
    case ServerRole::Session: return BuildConfig::_URL_SESSION();
    case ServerRole::Event: return BuildConfig::_URL_EVENT();
    case ServerRole::CrashReport: return BuildConfig::_URL_CRASH_REPORT();
    case ServerRole::Events: return BuildConfig::_URL_EVENTS();
    case ServerRole::None: return "";
  }
  // Reached only by a value cast from outside the enumeration. The switch has no default label, so
  // compilers can warn when a new role lacks a case.
  return "";
}

}  // namespace sdk
