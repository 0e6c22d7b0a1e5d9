#pragma once
// Scene-file parsing of plain records: a JSON object whose members name the
// record's fields. Unknown members are an error, missing ones keep their value.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/type_registry.h"

namespace game::detail {

inline bool RecordObject(const nlohmann::json& j, std::initializer_list<std::string_view> members,
                         eng::FieldContext& c) {
  if (!j.is_object()) {
    c.error = "expected an object, got " + eng::JsonKind(j);
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (auto m : members) known = known || m == it.key();
    if (!known) {
      c.error = "unknown member '" + it.key() + "'";
      return false;
    }
  }
  return true;
}

template <class V> bool Member(const nlohmann::json& j, const char* name, V& out, eng::FieldContext& c) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  if (eng::FieldTraits<V>::Parse(*it, out, c)) return true;
  c.error = std::string(name) + ": " + c.error;
  return false;
}

}  // namespace game::detail
