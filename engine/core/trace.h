#pragma once
#include <vector>
// The trace: one JSON line per event, {"t": game seconds, "f": frame, "ev": name, ...}.
// Off unless the app opens it (--trace FILE|-). Never put a token or a full address
// with its query into a trace field.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng::trace {
bool Open(const std::string& fileOrDash);  // "-" = stdout
void Close();
bool Enabled();
// Emits {"t", "f", "ev", ...fields}. Fields must be a JSON object (or null).
void Emit(std::string_view ev, const nlohmann::json& fields = nullptr);
// Tests capture events in memory instead of a file.
void CaptureToMemory(bool on);
const std::vector<nlohmann::json>& Captured();
void ClearCaptured();
}  // namespace eng::trace
