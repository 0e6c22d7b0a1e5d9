/*
 * Writes events as JSON lines to a file or stdout, collects them in memory, or does both. Emit
 * returns at once when neither sink is on. Each event is stamped from Time, so events of one frame
 * share the same time and frame number.
 */
#include "engine/core/trace.h"

#include <cstdio>
#include <vector>

#include "engine/core/time.h"

namespace eng::trace {
namespace {
FILE* g_file = nullptr;
bool g_owns = false;
bool g_memory = false;
std::vector<nlohmann::json> g_captured;
}  // namespace

bool Open(const std::string& target) {
  Close();
  if (target == "-") { g_file = stdout; g_owns = false; return true; }
  g_file = std::fopen(target.c_str(), "w");
  g_owns = g_file != nullptr;
  return g_file != nullptr;
}

void Close() {
  // Stdout is flushed but not closed, because g_owns is set only for a file opened here.
  if (g_file) { std::fflush(g_file); if (g_owns) std::fclose(g_file); }
  g_file = nullptr;
  g_owns = false;
}

bool Enabled() { return g_file != nullptr || g_memory; }

void Emit(std::string_view ev, const nlohmann::json& fields) {
  if (!Enabled()) return;
  nlohmann::json line = nlohmann::json::object();
  line["t"] = std::round(static_cast<double>(Time::time()) * 10000.0) / 10000.0;
  line["f"] = Time::frameCount();
  line["ev"] = ev;
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  if (g_memory) g_captured.push_back(line);
  if (g_file) {
    // Invalid UTF-8 is replaced in the output; the library's default handler would throw.
    std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(s.c_str(), g_file);
    std::fputc('\n', g_file);
    std::fflush(g_file);
  }
}

void CaptureToMemory(bool on) { g_memory = on; }
const std::vector<nlohmann::json>& Captured() { return g_captured; }
void ClearCaptured() { g_captured.clear(); }
}  // namespace eng::trace
