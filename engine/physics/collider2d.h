#pragma once
// 2D colliders: box, circle and polygon shapes on their object's layer.
//
// A collider takes part in queries and trigger areas while it is enabled and its object
// is active in the hierarchy. Its world shape follows the transform: position, z
// rotation and scale (a negative x scale mirrors it; a circle's radius grows with the
// larger of the x and y scale). Edges count as inside: a point exactly on the outline
// overlaps the collider. Shapes with no area (zero size, fewer than three polygon
// points) never overlap anything.
//
// Shape settings are changed through the setters, so the physics scene knows to
// rebuild its cached world shapes.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class PhysicsScene;
struct ShapeBuildContext;  // engine/physics/affine.h

// A collider's shape in world space, rebuilt by the physics scene when transforms change.
struct WorldShape2D {
  bool circle = false;
  bool empty = true;          // no area: never overlaps
  Vec2 center;                // circle centre
  float radius = 0;           // circle radius
  std::vector<Vec2> points;   // polygon outline (either winding)
  Rect aabb;                  // world bounds
  float z = 0;                // world z of the collider's transform
};

class Collider2D : public Component {
 public:
  Collider2D() = default;
  Collider2D(const Collider2D& o) : Component(o), isTrigger_(o.isTrigger_), offset_(o.offset_) {}
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool v) { isTrigger_ = v; ShapeChanged(); }
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 v) { offset_ = v; ShapeChanged(); }

  // Exact tests against the current transform (no cache involved).
  bool OverlapPoint(Vec2 worldPoint) const;
  Rect bounds() const;  // world axis-aligned bounds
  // The world shape as of now.
  void ComputeWorldShape(WorldShape2D& out) const;

  // Internal to the physics scene: the cached world shape.
  WorldShape2D& cachedShape() const { return cache_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void ShapeChanged();
  // Fills `out` (points or circle) from the world matrix of the transform.
  virtual void BuildShape(const ShapeBuildContext& ctx, WorldShape2D& out) const = 0;

 private:
  friend class PhysicsScene;
  bool isTrigger_ = false;
  Vec2 offset_{};
  PhysicsScene* scene_ = nullptr;  // the scene this collider has joined (kept after disable)
  bool registered_ = false;        // currently in the scene's live list
  mutable WorldShape2D cache_;
};

class BoxCollider2D final : public Collider2D {
  ENG_COMPONENT(BoxCollider2D)
 public:
  Vec2 size() const { return size_; }
  void setSize(Vec2 v) { size_ = v; ShapeChanged(); }

 protected:
  void BuildShape(const ShapeBuildContext& ctx, WorldShape2D& out) const override;

 private:
  Vec2 size_{1, 1};
};

class CircleCollider2D final : public Collider2D {
  ENG_COMPONENT(CircleCollider2D)
 public:
  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r; ShapeChanged(); }

 protected:
  void BuildShape(const ShapeBuildContext& ctx, WorldShape2D& out) const override;

 private:
  float radius_ = 0.5f;
};

class PolygonCollider2D final : public Collider2D {
  ENG_COMPONENT(PolygonCollider2D)
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> pts) { points_ = std::move(pts); ShapeChanged(); }

 protected:
  void BuildShape(const ShapeBuildContext& ctx, WorldShape2D& out) const override;

 private:
  // A unit square by default, as a fresh box would be.
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace eng
