/*
 * Sends log lines to a replaceable sink or else to stderr, and shortens addresses so that they can
 * be logged without user details or query. One mutex guards the sink, the minimum level and the
 * keys already warned about.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace eng {
namespace {
std::mutex g_mutex;
log::Sink g_sink;
LogLevel g_min = LogLevel::Info;
std::set<std::string, std::less<>> g_once;
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

namespace log {
void Write(LogLevel level, std::string_view line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The sink gets lines of every level and runs with the lock held, so it must not call back into
  // the log.
  if (g_sink) { g_sink(level, line); return; }
  if (level < g_min) return;
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}
void WarnOnce(std::string_view key, std::string_view line) {
  {
    // The lock has to end with this block, because Write takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_once.find(key) != g_once.end()) return;
    g_once.emplace(key);
  }
  Write(LogLevel::Warning, line);
}
void SetMinLevel(LogLevel level) { std::lock_guard<std::mutex> lock(g_mutex); g_min = level; }
void SetSink(Sink sink) { std::lock_guard<std::mutex> lock(g_mutex); g_sink = std::move(sink); }
void ResetOnce() { std::lock_guard<std::mutex> lock(g_mutex); g_once.clear(); }
}  // namespace log

std::string RedactAddress(std::string_view a) {
  size_t cut = a.find_first_of("?#");
  std::string s(a.substr(0, cut));
  size_t scheme = s.find("://");
  size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  size_t slash = s.find('/', hostStart);
  size_t at = s.find('@', hostStart);
  if (at != std::string::npos && (slash == std::string::npos || at < slash)) s.erase(hostStart, at + 1 - hostStart);
  return s;
}

std::string AddressPath(std::string_view a) {
  std::string s = RedactAddress(a);
  size_t scheme = s.find("://");
  size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  size_t slash = s.find('/', hostStart);
  if (scheme == std::string::npos) return s.empty() ? "/" : s;
  return slash == std::string::npos ? "/" : s.substr(slash);
}

}  // namespace eng
