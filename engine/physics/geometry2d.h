#pragma once
// Exact 2D tests on world shapes (inclusive edges).
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider2d.h"

namespace eng::phys {

// Tolerance for "on the edge", scaled to the shape.
float EdgeEpsilon(const WorldShape2D& s);
bool ShapeContains(const WorldShape2D& s, Vec2 p);
// Ray from `o` along unit `d` for up to `length`: entry distance, point and normal.
// A ray starting inside hits at 0 with the normal against the ray.
bool ShapeRaycast(const WorldShape2D& s, Vec2 o, Vec2 d, float length, float& t, Vec2& normal);
bool ShapesOverlap(const WorldShape2D& a, const WorldShape2D& b);
// Recomputes aabb and the empty flag from the points or circle.
void FinishShape(WorldShape2D& s);

}  // namespace eng::phys
