#pragma once
// The engine's log. Lines go to stderr (or a sink set by tests). Nothing here may
// ever receive a secret: use RedactAddress() on any address before logging it.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

namespace log {
void Write(LogLevel level, std::string_view line);
inline void Debug(std::string_view s) { Write(LogLevel::Debug, s); }
inline void Info(std::string_view s) { Write(LogLevel::Info, s); }
inline void Warn(std::string_view s) { Write(LogLevel::Warning, s); }
inline void Error(std::string_view s) { Write(LogLevel::Error, s); }
// Logs the line only the first time this key is seen in the process.
void WarnOnce(std::string_view key, std::string_view line);
inline void WarnOnce(std::string_view line) { WarnOnce(line, line); }
void SetMinLevel(LogLevel level);
// Replaces the output (nullptr restores stderr). Used by tests to capture lines.
using Sink = std::function<void(LogLevel, std::string_view)>;
void SetSink(Sink sink);
void ResetOnce();
}  // namespace log

// "https://host/path?token=..." -> "https://host/path": addresses are logged
// and traced without their query or fragment, and without user information.
std::string RedactAddress(std::string_view address);
// Only the path of an address ("/v1/init").
std::string AddressPath(std::string_view address);

}  // namespace eng
