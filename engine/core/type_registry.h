#pragma once
// The component type registry: per class, a name, a factory, a field table (what a
// scene file may set) and a method table (what may be called by name).
//
//   eng::Types::Add<Spinner>("Spinner")
//       .field("speed", &Spinner::speed)
//       .field("target", &Spinner::target)      // reference: "/Path/To#Type"
//       .method("Spin", &Spinner::Spin)         // void Spin()
//       .method("SpinBy", &Spinner::SpinBy);    // void SpinBy(const Record&)
//
// A derived class registers with .inherits<Base>() to take the base's tables.
// Field types are parsed by FieldTraits<T>; other engine modules add traits for
// their own types (curves, sprites, clips).
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

// The scene loader resolves references after every object exists.
class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // `assign` receives the object the reference names and the component type named
  // after '#' (empty when none); it returns an error text, empty on success.
  using Assign = std::function<std::string(GameObject* target, std::string_view typeName)>;
  virtual void Defer(std::string reference, Assign assign) = 0;
};

struct FieldContext {
  ReferenceResolver* resolver = nullptr;  // null: references are an error
  std::string error;                      // set by a failing parse
  // Content checks: an asset that cannot be read (a sound) is an error. Otherwise such a
  // field loads empty with one log line, so one broken file never stops a scene.
  bool strictAssets = false;
};

// Maps an object of the copied tree to its copy (null for objects outside the tree).
using ObjectRemap = std::function<GameObject*(GameObject*)>;

template <class T, class Enable = void> struct FieldTraits;  // Parse(json, T&, ctx) -> bool

template <class T, class = void> struct HasRemap : std::false_type {};
template <class T>
struct HasRemap<T, std::void_t<decltype(FieldTraits<T>::Remap(std::declval<T&>(), std::declval<const ObjectRemap&>()))>>
    : std::true_type {};

struct FieldDesc {
  std::string name;
  std::function<bool(Component&, const nlohmann::json&, FieldContext&)> parse;
  std::function<void(Component&, const ObjectRemap&)> remap;  // may be empty
};

struct MethodDesc {
  std::function<void(Component&)> call0;
  std::function<bool(Component&, const std::any&)> call1;  // false: wrong argument type
};

struct ComponentType {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  const ComponentType* base = nullptr;                 // set by inherits<>()
  std::vector<FieldDesc> fields;
  std::unordered_map<std::string, MethodDesc> methods;
  const FieldDesc* FindField(std::string_view n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
};

class Types {
 public:
  template <class T> class Builder;
  template <class T> static Builder<T> Add(std::string name);
  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Find(std::type_index type);
  static const ComponentType* Of(const Component& c) { return Find(std::type_index(typeid(c))); }
  static std::vector<const ComponentType*> All();
  static ComponentType& Slot(std::type_index type, std::string name);
};

template <class T> class Types::Builder {
 public:
  explicit Builder(ComponentType& t) : t_(t) {}
  template <class V, class C> Builder& field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldDesc d;
    d.name = name;
    d.parse = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
      return FieldTraits<V>::Parse(j, static_cast<T&>(c).*member, ctx);
    };
    if constexpr (HasRemap<V>::value)
      d.remap = [member](Component& c, const ObjectRemap& m) { FieldTraits<V>::Remap(static_cast<T&>(c).*member, m); };
    Replace(std::move(d));
    return *this;
  }
  // A field kept inside a record of the component: `get` reaches its storage (parsed,
  // and its references remapped on a copy, like a member's).
  template <class V> Builder& field(std::string name, V& (*get)(T&)) {
    FieldDesc d;
    d.name = name;
    d.parse = [get](Component& c, const nlohmann::json& j, FieldContext& ctx) {
      return FieldTraits<V>::Parse(j, get(static_cast<T&>(c)), ctx);
    };
    if constexpr (HasRemap<V>::value)
      d.remap = [get](Component& c, const ObjectRemap& m) { FieldTraits<V>::Remap(get(static_cast<T&>(c)), m); };
    Replace(std::move(d));
    return *this;
  }
  // A field set through a function (for values kept in another form).
  Builder& field(std::string name, std::function<bool(T&, const nlohmann::json&, FieldContext&)> setter) {
    FieldDesc d;
    d.name = name;
    d.parse = [setter](Component& c, const nlohmann::json& j, FieldContext& ctx) { return setter(static_cast<T&>(c), j, ctx); };
    Replace(std::move(d));
    return *this;
  }
  template <class C> Builder& method(std::string name, void (C::*fn)()) {
    MethodDesc& m = t_.methods[name];
    m.call0 = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  template <class C, class R> Builder& method(std::string name, void (C::*fn)(const R&)) {
    MethodDesc& m = t_.methods[name];
    m.call1 = [fn](Component& c, const std::any& a) {
      if (const R* r = std::any_cast<R>(&a)) { (static_cast<T&>(c).*fn)(*r); return true; }
      if (const R* const* rp = std::any_cast<const R*>(&a)) { if (*rp) { (static_cast<T&>(c).*fn)(**rp); return true; } }
      return false;
    };
    return *this;
  }
  Builder& method(std::string name, std::function<void(T&)> fn) {
    t_.methods[name].call0 = [fn](Component& c) { fn(static_cast<T&>(c)); };
    return *this;
  }
  template <class B> Builder& inherits() {
    const ComponentType* b = Types::Find(std::type_index(typeid(B)));
    if (!b) { log::Error("component type registered before its base: " + t_.name); return *this; }
    t_.base = b;
    for (auto& f : b->fields) if (!t_.FindField(f.name)) t_.fields.push_back(f);
    for (auto& [n, m] : b->methods) t_.methods.emplace(n, m);
    return *this;
  }
  ComponentType& type() { return t_; }

 private:
  void Replace(FieldDesc d) {
    for (auto& f : t_.fields)
      if (f.name == d.name) { f = std::move(d); return; }
    t_.fields.push_back(std::move(d));
  }
  ComponentType& t_;
};

template <class T> Types::Builder<T> Types::Add(std::string name) {
  ComponentType& t = Slot(std::type_index(typeid(T)), std::move(name));
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    t.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  return Builder<T>(t);
}

// ---- field traits for the core types ----

// Whether a JSON integer fits T. Values above 2^63 - 1 are stored unsigned by the parser
// and are read as such, never reinterpreted as negative.
template <class T> bool InRange(const nlohmann::json& j) {
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
  if (!j.is_number_integer()) return false;
  const int64_t x = j.get<int64_t>();
  if constexpr (std::is_signed_v<T>)
    return x >= static_cast<int64_t>(std::numeric_limits<T>::min()) && x <= static_cast<int64_t>(std::numeric_limits<T>::max());
  else
    return x >= 0 && static_cast<uint64_t>(x) <= static_cast<uint64_t>(std::numeric_limits<T>::max());
}

std::string JsonKind(const nlohmann::json& j);

template <> struct FieldTraits<bool> {
  static bool Parse(const nlohmann::json& j, bool& v, FieldContext& c) {
    if (j.is_boolean()) { v = j.get<bool>(); return true; }
    if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) { v = j.get<int64_t>() == 1; return true; }
    c.error = "expected true or false, got " + JsonKind(j);
    return false;
  }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool Parse(const nlohmann::json& j, T& v, FieldContext& c) {
    if (j.is_number_integer()) {
      if (!InRange<T>(j)) {
        c.error = "integer out of range";
        return false;
      }
      v = j.is_number_unsigned() ? static_cast<T>(j.get<uint64_t>()) : static_cast<T>(j.get<int64_t>());
      return true;
    }
    c.error = "expected an integer, got " + JsonKind(j);
    return false;
  }
};

// A layer mask: a list of layer names, one name, or a number.
template <> struct FieldTraits<LayerMask> {
  static bool Parse(const nlohmann::json& j, LayerMask& v, FieldContext& c) {
    auto one = [&c](const nlohmann::json& n, uint32_t& bits) {
      if (!n.is_string()) {
        c.error = "a layer mask lists layer names, got " + JsonKind(n);
        return false;
      }
      int l = Layers::NameToLayer(n.get<std::string>());
      if (l < 0) {
        c.error = "unknown layer name '" + n.get<std::string>() + "'";
        return false;
      }
      bits |= 1u << l;
      return true;
    };
    uint32_t bits = 0;
    if (j.is_number_integer()) {
      if (!FieldTraits<uint32_t>::Parse(j, bits, c)) return false;
    } else if (j.is_string()) {
      if (!one(j, bits)) return false;
    } else if (j.is_array()) {
      for (const auto& n : j)
        if (!one(n, bits)) return false;
    } else {
      c.error = "expected a list of layer names, got " + JsonKind(j);
      return false;
    }
    v = LayerMask(bits);
    return true;
  }
};

// Enumerations are written as their number, or as a member name when the enum
// has a name table (EnumNames<E>::names: a list of {name, value}).
template <class E> struct EnumNames { static constexpr bool known = false; };

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool Parse(const nlohmann::json& j, T& v, FieldContext& c) {
    if (j.is_number_integer()) {
      if (!InRange<std::underlying_type_t<T>>(j)) {
        c.error = "enumeration value out of range";
        return false;
      }
      v = static_cast<T>(j.get<int64_t>());
      return true;
    }
    if constexpr (EnumNames<T>::known) {
      if (j.is_string()) {
        for (auto& [n, val] : EnumNames<T>::names())
          if (n == j.get<std::string>()) { v = val; return true; }
        c.error = "unknown enumeration member '" + j.get<std::string>() + "'";
        return false;
      }
    }
    c.error = "expected an enumeration value, got " + JsonKind(j);
    return false;
  }
};

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Parse(const nlohmann::json& j, T& v, FieldContext& c) {
    if (j.is_number()) { v = j.get<T>(); return true; }
    c.error = "expected a number, got " + JsonKind(j);
    return false;
  }
};

template <> struct FieldTraits<std::string> {
  static bool Parse(const nlohmann::json& j, std::string& v, FieldContext& c) {
    if (j.is_string()) { v = j.get<std::string>(); return true; }
    c.error = "expected a string, got " + JsonKind(j);
    return false;
  }
};

bool ParseNumbers(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, FieldContext& c);

template <> struct FieldTraits<Vec2> {
  static bool Parse(const nlohmann::json& j, Vec2& v, FieldContext& c) {
    float f[2] = {0, 0};
    if (!ParseNumbers(j, f, 2, 2, c)) return false;
    v = {f[0], f[1]};
    return true;
  }
};
template <> struct FieldTraits<Vec3> {
  static bool Parse(const nlohmann::json& j, Vec3& v, FieldContext& c) {
    float f[3] = {0, 0, 0};
    if (!ParseNumbers(j, f, 2, 3, c)) return false;
    v = {f[0], f[1], f[2]};
    return true;
  }
};
template <> struct FieldTraits<Color> {
  static bool Parse(const nlohmann::json& j, Color& v, FieldContext& c);
};
template <> struct FieldTraits<Quat> {  // z degrees, or [x, y, z] Euler degrees
  static bool Parse(const nlohmann::json& j, Quat& v, FieldContext& c);
};
template <> struct FieldTraits<Rect> {
  static bool Parse(const nlohmann::json& j, Rect& v, FieldContext& c) {
    float f[4] = {0, 0, 0, 0};
    if (!ParseNumbers(j, f, 4, 4, c)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
  }
};

template <class T> struct FieldTraits<std::vector<T>> {
  static bool Parse(const nlohmann::json& j, std::vector<T>& v, FieldContext& c) {
    if (!j.is_array()) { c.error = "expected a list, got " + JsonKind(j); return false; }
    v.clear();
    v.resize(j.size());  // references write into their slots later: size first
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldTraits<T>::Parse(j[i], v[i], c)) {
        c.error = "[" + std::to_string(i) + "]: " + c.error;
        return false;
      }
    }
    return true;
  }
  static void Remap(std::vector<T>& v, const ObjectRemap& m) {
    if constexpr (HasRemap<T>::value)
      for (auto& e : v) FieldTraits<T>::Remap(e, m);
  }
};

// References: "/Root/Child" names an object, "/Root/Child#Type" one of its components.
bool ParseReference(const nlohmann::json& j, FieldContext& c, ReferenceResolver::Assign assign);

template <> struct FieldTraits<GameObject*> {
  static bool Parse(const nlohmann::json& j, GameObject*& v, FieldContext& c) {
    v = nullptr;
    GameObject** slot = &v;
    return ParseReference(j, c, [slot](GameObject* go, std::string_view) { *slot = go; return std::string(); });
  }
  static void Remap(GameObject*& v, const ObjectRemap& m) {
    if (GameObject* r = v ? m(v) : nullptr) v = r;
  }
};

template <class T> struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool Parse(const nlohmann::json& j, T*& v, FieldContext& c) {
    v = nullptr;
    T** slot = &v;
    return ParseReference(j, c, [slot](GameObject* go, std::string_view typeName) -> std::string {
      Component* comp = nullptr;
      if (!typeName.empty()) {
        comp = go->GetComponentByTypeName(typeName);
        if (!comp) return "object has no component " + std::string(typeName);
        T* t = dynamic_cast<T*>(comp);
        if (!t) return "component " + std::string(typeName) + " is not of the field's type";
        *slot = t;
        return {};
      }
      T* t = go->GetComponent<T>();
      if (!t) return "object has no component of the field's type";
      *slot = t;
      return {};
    });
  }
  static void Remap(T*& v, const ObjectRemap& m) {
    if (!v) return;
    GameObject* copy = m(v->gameObject());
    if (!copy) return;
    int idx = v->gameObject()->IndexOf(v);
    if (idx >= 0 && idx < static_cast<int>(copy->components().size()))
      if (T* t = dynamic_cast<T*>(copy->components()[idx].get())) v = t;
  }
};

}  // namespace eng
