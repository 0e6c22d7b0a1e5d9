#include "engine/platform/json_util.h"

#include <algorithm>

namespace eng::json {

namespace {
// The parser recurses per nesting level: refuse deep nesting before parsing.
bool DepthOk(std::string_view text, size_t& offset) {
  size_t depth = 0;
  bool inString = false, escape = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (escape) escape = false;
      else if (c == '\\') escape = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) { offset = i; return false; }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

// The reason for a syntax error with its line and column, and never a piece of the text:
// the text may be a settings file holding a token. The parser's own message quotes what
// it read last, so only its description of the error is kept.
std::string SyntaxError(std::string_view text, size_t byte, std::string_view what) {
  size_t line = 1, column = 1;
  const size_t end = byte > 0 ? std::min(byte - 1, text.size()) : 0;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string out = "JSON syntax error at line " + std::to_string(line) + ", column " + std::to_string(column);
  const size_t from = what.find("syntax error");
  if (from != std::string_view::npos) {
    std::string_view reason = what.substr(from + 12);
    reason = reason.substr(0, std::min(reason.find("; last read"), reason.find('\'')));
    while (!reason.empty() && reason.front() == ' ') reason.remove_prefix(1);
    if (!reason.empty()) out += std::string(" (") + std::string(reason) + ")";
  }
  return out;
}

template <class J> std::optional<J> ParseAs(std::string_view text, std::string* error) {
  if (text.size() > kMaxTextBytes) {
    if (error) *error = "JSON text of " + std::to_string(text.size()) + " bytes is too long";
    return std::nullopt;
  }
  size_t at = 0;
  if (!DepthOk(text, at)) {
    if (error) *error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " + std::to_string(at);
    return std::nullopt;
  }
  try {
    return J::parse(text.begin(), text.end());
  } catch (const typename J::parse_error& e) {
    if (error) *error = SyntaxError(text, e.byte, e.what());
  } catch (const std::exception&) {
    if (error) *error = "JSON error";
  }
  return std::nullopt;
}
}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text, std::string* error) {
  return ParseAs<nlohmann::json>(text, error);
}
std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string* error) {
  return ParseAs<nlohmann::ordered_json>(text, error);
}

std::string Dump(const nlohmann::json& j, int indent) {
  return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::string Dump(const nlohmann::ordered_json& j, int indent) {
  return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace eng::json
