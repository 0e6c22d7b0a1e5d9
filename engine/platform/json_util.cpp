#include "engine/platform/json_util.h"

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
    if (error) *error = std::string("JSON syntax error at byte ") + std::to_string(e.byte) + ": " + e.what();
  } catch (const std::exception& e) {
    if (error) *error = std::string("JSON error: ") + e.what();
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
