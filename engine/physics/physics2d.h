#pragma once
// 2D queries and trigger areas over the colliders of one world.
//
// Queries see every collider that is enabled on an object active in the hierarchy,
// triggers included, filtered by a layer mask (bit n = layer n).
//
//  - Raycast(origin, direction, length, mask): the first hit along the ray. A zero
//    direction makes it a point query. A ray that starts inside (or on the edge of) a
//    collider hits that collider at distance 0.
//  - RaycastAll / OverlapPointAll fill a caller-owned list (cleared first, its storage
//    reused), so steady-state queries allocate nothing.
//  - Order of hits: distance first; equal distances (every hit of a point query, or
//    several colliders the ray starts in) by world z ascending, i.e. the collider nearer
//    to a camera looking along +z comes first; then by creation order.
//
// Trigger areas: on every fixed step the PhysicsSystem compares the pairs of colliders
// that overlap, one of them at least being a trigger, with the pairs of the previous
// step. A new pair sends OnTriggerEnter2D(other) to every enabled component of both
// objects; a pair that stopped overlapping — moved apart, collider disabled or object
// deactivated — sends OnTriggerExit2D(other). Components of an inactive object get
// nothing, so a deactivated object's own components are not called, while the
// object it was inside is. Exits go out before enters, each in pair creation order.
// Colliders of the same object never pair with each other. Movement by transforms is
// enough; no rigid body is needed.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider2d.h"

namespace eng {

class BoxCollider;
struct RaycastHit;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;         // where the ray meets the collider (the origin when it starts inside)
  Vec2 normal;        // surface normal at the point (against the ray when it starts inside)
  float distance = 0; // from the origin along the ray
  float fraction = 0; // distance / length (0 for an infinite ray or a point query)
  explicit operator bool() const { return collider != nullptr; }
  Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

// The colliders of one world. One scene per world, made on first use; it lives as long
// as the process (a later world at the same address starts from a clean scene, since
// every collider leaves it when destroyed).
class PhysicsScene {
 public:
  static PhysicsScene& Of(World* world);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // ---- 2D queries
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float length = kInfinity, uint32_t layerMask = Layers::kAll);
  int RaycastAll(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, std::vector<RaycastHit2D>& results);
  Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = Layers::kAll);
  int OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& results);

  // ---- 3D queries (boxes)
  bool Raycast3D(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit);

  // One trigger step: compares overlapping pairs with the previous step and sends the
  // enter/exit hooks. The PhysicsSystem calls it after every fixed step.
  void StepTriggers();

  // Live colliders (enabled, object active), in the order they joined.
  const std::vector<Collider2D*>& colliders2D() const { return live2d_; }
  const std::vector<BoxCollider*>& colliders3D() const { return live3d_; }
  // Pairs overlapping as of the last trigger step (trigger first when only one is).
  size_t contactCount() const { return contacts_.size(); }

  // ---- membership (colliders call these)
  void Join(Collider2D* c);
  void Leave(Collider2D* c);   // disabled or deactivated: exits follow on the next step
  void Forget(Collider2D* c);  // destroyed: dropped without hooks
  void Join(BoxCollider* c);
  void Leave(BoxCollider* c);
  void MarkDirty() { dirty_ = true; }

 private:
  struct Pair {
    Collider2D* a;  // lower creation index
    Collider2D* b;
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };
  struct Event {
    Collider2D* a;
    Collider2D* b;
    bool enter;
  };
  void Sync();  // rebuilds world shapes when a transform or shape changed
  static bool PairLess(const Pair& x, const Pair& y);
  static void Send(Collider2D* to, Collider2D* other, bool enter);

  std::vector<Collider2D*> live2d_;
  // The live colliders' bounds widened by their edge tolerance, side by side in the
  // order of live2d_ (empty shapes left out): a point query reads these, not each
  // collider, to pass over the colliders a point is not near. Made by Sync.
  struct Near {
    float x0, y0, x1, y1;
    Collider2D* c;
  };
  std::vector<Near> near_;
  std::vector<Collider2D*> sweep_;  // live colliders by aabb.x, kept nearly sorted
  std::vector<BoxCollider*> live3d_;
  std::vector<Pair> contacts_;      // sorted by PairLess
  std::vector<Pair> current_;
  std::vector<Event> events_;
  std::vector<RaycastHit2D> scratch_;
  bool dirty_ = true;
  uint64_t builtAt_ = ~uint64_t{0};
  bool stepping_ = false;
};

// Queries on the current world (World::Current()).
class Physics2D {
 public:
  static constexpr float kInfinity = PhysicsScene::kInfinity;
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float length = kInfinity, uint32_t layerMask = Layers::kAll);
  static int RaycastAll(Vec2 origin, Vec2 direction, float length, uint32_t layerMask, std::vector<RaycastHit2D>& results);
  static Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = Layers::kAll);
  static int OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& results);
  static PhysicsScene* Scene();  // null when there is no world
};

// Runs the trigger step of its world after every fixed step.
class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(World* world = nullptr);
  void OnFixedStep() override;
  World* world() const { return world_; }

 private:
  World* world_;
};

}  // namespace eng
