#pragma once
// Registers the physics components (field tables for scene files):
//   Collider2D (base): "offset" [x, y], "isTrigger"
//   BoxCollider2D: "size" [w, h];  CircleCollider2D: "radius";
//   PolygonCollider2D: "points" [[x, y], ...]
//   BoxCollider (3D): "size" [x, y, z], "center" [x, y, z], "isTrigger"
// Calling it again is harmless.
namespace eng {
void RegisterPhysicsTypes();
}
