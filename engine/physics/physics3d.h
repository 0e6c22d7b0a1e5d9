#pragma once
// 3D box colliders and ray casts (touch blocking, buttons under a finger).
//
// A box is `size` around `center` in its transform's local space, so it follows the
// object's position, rotation and scale. Physics::Raycast returns the nearest box hit
// within the distance; a ray that starts inside a box hits it at distance 0. Equal
// distances go to the collider created first. Disabled colliders and inactive objects
// are ignored; the layer mask filters by the object's layer.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics2d.h"

namespace eng {

class BoxCollider final : public Component {
  ENG_COMPONENT(BoxCollider)
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider& o) : Component(o), size(o.size), center(o.center), isTrigger(o.isTrigger) {}
  ~BoxCollider() override;

  Vec3 size{1, 1, 1};
  Vec3 center{};
  bool isTrigger = false;

  // World axis-aligned bounds as of now.
  Bounds bounds() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsScene;
  PhysicsScene* scene_ = nullptr;
  bool registered_ = false;
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
  Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

// Queries on the current world (World::Current()).
class Physics {
 public:
  static constexpr float kInfinity = PhysicsScene::kInfinity;
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, uint32_t layerMask = Layers::kAll);
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = Layers::kAll) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
  }
  // Convenience form: an empty hit when nothing was met.
  static RaycastHit Raycast(const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = Layers::kAll) {
    RaycastHit h;
    Raycast(ray, h, maxDistance, layerMask);
    return h;
  }
};

}  // namespace eng
