/*
 * Fills the type registry with the field tables through which scene JSON reaches the physics
 * components. The 2D fields go through each collider's setters, while the 3D box has plain public
 * members and is bound by member pointer. Collider2D is added ahead of the three shapes that
 * inherit its entries.
 */
#include "engine/physics/types.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics3d.h"

namespace eng {
namespace {
// Wraps a setter as a field parser. The JSON is parsed into a local first, so a value that fails
// to parse returns false and leaves the component untouched.
template <class V, class T, class Set> auto Setter(Set set) {
  return std::function<bool(T&, const nlohmann::json&, FieldContext&)>(
      [set](T& c, const nlohmann::json& j, FieldContext& ctx) {
        V v{};
        if (!FieldTraits<V>::Parse(j, v, ctx)) return false;
        set(c, std::move(v));
        return true;
      });
}
}  // namespace

void RegisterPhysicsTypes() {
  Types::Add<Collider2D>("Collider2D")
      .field("offset", Setter<Vec2, Collider2D>([](Collider2D& c, Vec2 v) { c.setOffset(v); }))
      .field("isTrigger", Setter<bool, Collider2D>([](Collider2D& c, bool v) { c.setIsTrigger(v); }));
  Types::Add<BoxCollider2D>("BoxCollider2D")
      .inherits<Collider2D>()
      .field("size", Setter<Vec2, BoxCollider2D>([](BoxCollider2D& c, Vec2 v) { c.setSize(v); }));
  Types::Add<CircleCollider2D>("CircleCollider2D")
      .inherits<Collider2D>()
      .field("radius", Setter<float, CircleCollider2D>([](CircleCollider2D& c, float v) { c.setRadius(v); }));
  Types::Add<PolygonCollider2D>("PolygonCollider2D")
      .inherits<Collider2D>()
      .field("points", Setter<std::vector<Vec2>, PolygonCollider2D>(
                           [](PolygonCollider2D& c, std::vector<Vec2> v) { c.setPoints(std::move(v)); }));
  Types::Add<BoxCollider>("BoxCollider")
      .field("size", &BoxCollider::size)
      .field("center", &BoxCollider::center)
      .field("isTrigger", &BoxCollider::isTrigger);
}

}  // namespace eng
