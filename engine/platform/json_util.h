#pragma once
// JSON helpers over nlohmann-json that never throw.
//
// Records are read and written by member name:
//
//   struct TRate { int N = 0; int Q = 0; int R = 0; };
//   EJSON_FIELDS(TRate, N, Q, R)          // at namespace scope, beside the type
//
//   std::optional<TRate> r = eng::json::Decode<TRate>(text, &error);
//   std::string out = eng::json::Encode(rate);   // members in declaration order
//
// Unknown members are ignored; an absent (or null) member reads as zero / false / empty
// text / empty list / a zeroed record. A present member of the wrong type (text where a
// number belongs, a number too large for its field) fails the decoding, with the
// member's name in the error, so that nothing half-read is ever applied. Text that is
// not JSON (or, for a record, not a JSON object) fails too.
// Supported member types: bool, integers, float, double, std::string, nlohmann::json,
// std::vector<T>, std::map<std::string, T>, and records declared with EJSON_FIELDS.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng::json {

constexpr size_t kMaxDepth = 200;                      // deeper nesting is refused
constexpr size_t kMaxTextBytes = 32 * 1024 * 1024;

// Parses JSON text; nullopt on a syntax error, too deep nesting or too long text, with
// the reason (and byte position) in `error`.
std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr);
std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text, std::string* error = nullptr);
// Serialises without spaces; invalid UTF-8 in strings is replaced, never thrown.
std::string Dump(const nlohmann::json& j, int indent = -1);
std::string Dump(const nlohmann::ordered_json& j, int indent = -1);

// ---- tolerant member reading ----

template <class T, class = void> struct IsRecord : std::false_type {};

template <class J, class T> void ReadValue(const J& j, T& out);
template <class J, class T> void WriteValue(J& j, const T& v);
template <class J, class T> void ReadContainer(const J& j, std::vector<T>& out);
template <class J, class T> void ReadContainer(const J& j, std::map<std::string, T>& out);
template <class J, class T> void WriteContainer(J& j, const std::vector<T>& v);
template <class J, class T> void WriteContainer(J& j, const std::map<std::string, T>& v);

namespace detail {
// The decoding in progress on this thread: the member being read and the first mismatch.
struct ReadState {
  std::string* error = nullptr;
  const char* member = nullptr;
};
inline thread_local ReadState tl_read;
template <class J> void Mismatch(const J& j, const char* expected) {
  if (!tl_read.error || !tl_read.error->empty()) return;
  // Names the member and the kinds only; the value itself is never quoted.
  *tl_read.error = std::string("member \"") + (tl_read.member ? tl_read.member : "") + "\": expected " + expected +
                   ", got " + (j.is_number() ? "a number out of range" : j.type_name());
}
}  // namespace detail

template <class J, class T> void ReadValue(const J& j, T& out) {
  if (j.is_null()) {  // absent or null: zero
    out = T{};
    return;
  }
  if constexpr (std::is_same_v<T, bool>) {
    out = j.is_boolean() ? j.template get<bool>() : false;
    if (!j.is_boolean()) detail::Mismatch(j, "true or false");
  } else if constexpr (std::is_integral_v<T>) {
    out = 0;
    bool fits = false;
    if (j.is_number_integer() || j.is_number_unsigned()) {
      if (j.is_number_unsigned()) {
        uint64_t u = j.template get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<T>::max())) { out = static_cast<T>(u); fits = true; }
      } else {
        int64_t s = j.template get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
          if (s >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
              s <= static_cast<int64_t>(std::numeric_limits<T>::max())) {
            out = static_cast<T>(s);
            fits = true;
          }
        } else {
          if (s >= 0 && static_cast<uint64_t>(s) <= static_cast<uint64_t>(std::numeric_limits<T>::max())) {
            out = static_cast<T>(s);
            fits = true;
          }
        }
      }
      if (!fits) detail::Mismatch(j, "an integer");
    } else if (!j.is_number_float()) {
      detail::Mismatch(j, "an integer");
    } else {
      // The limits as exact powers of two: the largest 64-bit value does not fit in a
      // double, and converting 2^63 itself is undefined.
      const double d = j.template get<double>();
      const double top = std::ldexp(1.0, std::numeric_limits<T>::digits);
      const double bottom = std::is_signed_v<T> ? -top : 0.0;
      if (std::isfinite(d) && d >= bottom && d < top) out = static_cast<T>(d);
      else detail::Mismatch(j, "an integer");
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    out = T(0);
    if (!j.is_number()) {
      detail::Mismatch(j, "a number");
    } else {
      const double d = j.template get<double>();
      // A double beyond the field's range has no value in it (the conversion is undefined).
      if (std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max())) out = static_cast<T>(d);
      else detail::Mismatch(j, "a number");
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    out.clear();
    if (j.is_string()) out = j.template get<std::string>();
    else detail::Mismatch(j, "text");
  } else if constexpr (std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>) {
    out = T(j);
  } else if constexpr (IsRecord<T>::value) {
    out = T{};
    if (j.is_object()) EjsonRead(j, out);
    else detail::Mismatch(j, "an object");
  } else {
    ReadContainer(j, out);
  }
}

template <class J, class T> void ReadContainer(const J& j, std::vector<T>& out) {
  out.clear();
  if (j.is_null()) return;
  if (!j.is_array()) {
    detail::Mismatch(j, "a list");
    return;
  }
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) ReadValue(j[i], out[i]);
}
template <class J, class T> void ReadContainer(const J& j, std::map<std::string, T>& out) {
  out.clear();
  if (j.is_null()) return;
  if (!j.is_object()) {
    detail::Mismatch(j, "an object");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) ReadValue(it.value(), out[it.key()]);
}

template <class J, class T> void ReadMember(const J& j, const char* name, T& out) {
  const char* outer = detail::tl_read.member;
  detail::tl_read.member = name;
  if (j.is_object()) {
    auto it = j.find(name);
    if (it != j.end()) ReadValue(*it, out);
    else ReadValue(J(), out);  // absent: zero
  } else {
    ReadValue(J(), out);
  }
  detail::tl_read.member = outer;
}

template <class J, class T> void WriteValue(J& j, const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    j = v;
  } else if constexpr (std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>) {
    j = J::parse(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  } else if constexpr (IsRecord<T>::value) {
    j = J::object();
    EjsonWrite(j, v);
  } else {
    WriteContainer(j, v);
  }
}
template <class J, class T> void WriteContainer(J& j, const std::vector<T>& v) {
  j = J::array();
  for (const auto& e : v) { J x; WriteValue(x, e); j.push_back(std::move(x)); }
}
template <class J, class T> void WriteContainer(J& j, const std::map<std::string, T>& v) {
  j = J::object();
  for (const auto& [k, e] : v) { J x; WriteValue(x, e); j[k] = std::move(x); }
}

// Decodes a record (or any supported type) from a parsed document. nullopt when a record
// is not an object or a member has the wrong type (the reason in `error`).
template <class T> std::optional<T> FromJson(const nlohmann::json& j, std::string* error = nullptr) {
  if constexpr (IsRecord<T>::value) {
    if (!j.is_object()) {
      if (error) *error = "expected a JSON object, got " + std::string(j.type_name());
      return std::nullopt;
    }
  }
  std::string mismatch;
  const detail::ReadState outer = detail::tl_read;
  detail::tl_read = {&mismatch, nullptr};
  T out{};
  ReadValue(j, out);
  detail::tl_read = outer;
  if (!mismatch.empty()) {
    if (error) *error = mismatch;
    return std::nullopt;
  }
  return out;
}

// Decodes a record (or any supported type) from text. nullopt when the text is not
// JSON, for a record when it is not an object, or when a member has the wrong type.
template <class T> std::optional<T> Decode(std::string_view text, std::string* error = nullptr) {
  auto j = Parse(text, error);
  if (!j) return std::nullopt;
  return FromJson<T>(*j, error);
}
// Members in declaration order.
template <class T> nlohmann::ordered_json ToJson(const T& v) {
  nlohmann::ordered_json j;
  WriteValue(j, v);
  return j;
}
template <class T> std::string Encode(const T& v) { return Dump(ToJson(v)); }

}  // namespace eng::json

#define EJSON_DETAIL_READ(m) ::eng::json::ReadMember(ejson_j, #m, ejson_t.m);
#define EJSON_DETAIL_WRITE(m) ::eng::json::WriteValue(ejson_j[#m], ejson_t.m);

// Declares reading and writing by member name for a record type. Use at the namespace
// of the type (found by argument-dependent lookup).
#define EJSON_FIELDS(Type, ...)                                                         \
  [[maybe_unused]] inline constexpr bool EjsonIsRecord(const Type*) { return true; }     \
  template <class EjsonJ> void EjsonRead(const EjsonJ& ejson_j, Type& ejson_t) {        \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(EJSON_DETAIL_READ, __VA_ARGS__))           \
  }                                                                                     \
  template <class EjsonJ> void EjsonWrite(EjsonJ& ejson_j, const Type& ejson_t) {       \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(EJSON_DETAIL_WRITE, __VA_ARGS__))          \
  }

namespace eng::json {
template <class T>
struct IsRecord<T, std::void_t<decltype(EjsonIsRecord(static_cast<const T*>(nullptr)))>> : std::true_type {};
}  // namespace eng::json
