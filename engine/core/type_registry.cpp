/*
 * Keeps the process-wide table of component types and parses the JSON values that need more than a
 * one-line trait. Types are owned by their type index, and the name index only points at them. The
 * parsers return false and put a text in the context's error on failure. References are handed to
 * the resolver instead of being looked up here, so their fields are filled later.
 */
#include "engine/core/type_registry.h"

namespace eng {
namespace {
struct Registry {
  // Each type sits in its own allocation, so pointers held by byName, by base links and by
  // builders stay valid as more types are added.
  std::map<std::type_index, std::unique_ptr<ComponentType>> byType;
  std::map<std::string, ComponentType*, std::less<>> byName;
};
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

// Finds or creates the entry for a type and files it under the name. Adding a type again returns
// the same entry with its fields and methods still in place, and a name already in use now leads
// to the latest type.
ComponentType& Types::Slot(std::type_index type, std::string name) {
  Registry& r = Reg();
  auto it = r.byType.find(type);
  if (it == r.byType.end()) {
    auto t = std::make_unique<ComponentType>();
    t->type = type;
    it = r.byType.emplace(type, std::move(t)).first;
  }
  ComponentType& t = *it->second;
  if (!t.name.empty() && t.name != name) r.byName.erase(t.name);
  t.name = name;
  r.byName[name] = &t;
  return t;
}

const ComponentType* Types::Find(std::string_view name) {
  auto& r = Reg();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const ComponentType* Types::Find(std::type_index type) {
  auto& r = Reg();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> Types::All() {
  std::vector<const ComponentType*> v;
  for (auto& [n, t] : Reg().byName) v.push_back(t);
  return v;
}

std::string JsonKind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    default: return "an unsupported value";
  }
}

// Reads a list, or an object with x, y, z, w members, into out. Slots the input does not mention
// keep the caller's values, so callers fill in defaults first. A failure can leave out partly
// written.
bool ParseNumbers(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, FieldContext& c) {
  if (j.is_array()) {
    if (j.size() < minCount || j.size() > maxCount) {
      c.error = "expected " + std::to_string(minCount) + (minCount != maxCount ? "-" + std::to_string(maxCount) : "") +
                " numbers, got " + std::to_string(j.size());
      return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) { c.error = "expected a number at [" + std::to_string(i) + "]"; return false; }
      out[i] = j[i].get<float>();
    }
    return true;
  }
  if (j.is_object()) {
    static const char* keys[] = {"x", "y", "z", "w"};
    size_t n = 0;
    for (size_t i = 0; i < maxCount && i < 4; ++i) {
      auto it = j.find(keys[i]);
      if (it == j.end()) continue;
      if (!it->is_number()) { c.error = std::string("expected a number at ") + keys[i]; return false; }
      out[i] = it->get<float>();
      ++n;
    }
    if (n < minCount) { c.error = "missing vector members"; return false; }
    // Catches leftover keys by count: {"x":1,"y":2,"q":3} matches n = 2 members but has size 3. A
    // "w" given where maxCount is 3 is rejected the same way.
    if (j.size() != n) { c.error = "unknown vector member"; return false; }
    return true;
  }
  c.error = "expected a list of numbers, got " + JsonKind(j);
  return false;
}

bool FieldTraits<Color>::Parse(const nlohmann::json& j, Color& v, FieldContext& c) {
  if (j.is_string()) {
    if (Color::FromHex(j.get<std::string>().c_str(), v)) return true;
    c.error = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
    return false;
  }
  // Missing members stay at 1, so {"r":0.5} gives (0.5, 1, 1, 1) and a three-number list is
  // opaque.
  float f[4] = {1, 1, 1, 1};
  if (j.is_object()) {
    static const char* keys[] = {"r", "g", "b", "a"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      int k = -1;
      for (int i = 0; i < 4; ++i)
        if (it.key() == keys[i]) k = i;
      if (k < 0 || !it->is_number()) { c.error = "bad colour member '" + it.key() + "'"; return false; }
      f[k] = it->get<float>();
    }
  } else if (!ParseNumbers(j, f, 3, 4, c)) {
    return false;
  }
  v = {f[0], f[1], f[2], f[3]};
  return true;
}

bool FieldTraits<Quat>::Parse(const nlohmann::json& j, Quat& v, FieldContext& c) {
  if (j.is_number()) { v = Quat::EulerZ(j.get<float>()); return true; }
  float f[4] = {0, 0, 0, 1};
  // Length decides the meaning: four numbers are quaternion components, three are Euler angles.
  // Objects take the Euler path below and must have exactly x, y and z.
  if (j.is_array() && j.size() == 4) {
    if (!ParseNumbers(j, f, 4, 4, c)) return false;
    v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
    return true;
  }
  if (!ParseNumbers(j, f, 3, 3, c)) return false;
  v = Quat::Euler(f[0], f[1], f[2]);
  return true;
}

bool ParseReference(const nlohmann::json& j, FieldContext& c, ReferenceResolver::Assign assign) {
  if (j.is_null()) return true;  // an empty reference stays absent
  if (!j.is_string()) { c.error = "expected a reference \"/Path#Type\", got " + JsonKind(j); return false; }
  std::string ref = j.get<std::string>();
  if (ref.empty()) return true;
  if (!c.resolver) { c.error = "references are not allowed here"; return false; }
  // The callback runs after this returns and writes through a pointer to the field, so the field
  // must not move before then.
  c.resolver->Defer(std::move(ref), std::move(assign));
  return true;
}

}  // namespace eng
