#pragma once
// Orthographic cameras. A camera of orthographicSize s shows 2 s world units from
// the bottom to the top of its viewport and s x aspect to each side of its position.
// Screen points are pixels with the origin at the bottom left; their z is the
// distance in front of the camera (the camera looks along +z).
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"

namespace eng {

enum class CameraClearFlags { SolidColor = 0, Nothing = 1 };
template <> struct EnumNames<CameraClearFlags> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, CameraClearFlags>> names() {
    return {{"SolidColor", CameraClearFlags::SolidColor}, {"Nothing", CameraClearFlags::Nothing}, {"Depth", CameraClearFlags::Nothing}};
  }
};

class Camera : public Component {
  ENG_COMPONENT(Camera)
 public:
  Camera() = default;
  Camera(const Camera& o);
  ~Camera() override;

  float orthographicSize = 1;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  int depth = 0;                       // lower draws first
  uint32_t cullingMask = 0xFFFFFFFFu;  // object layers drawn
  Rect rect{0, 0, 1, 1};               // viewport, fractions of the screen

  // The enabled camera tagged "MainCamera" of the current world, else the first
  // enabled camera; null when none.
  static Camera* main();
  // Enabled cameras of the current world, in enabling order.
  static const std::vector<Camera*>& allCameras();

  float pixelWidth() const;
  float pixelHeight() const;
  float aspect() const;
  // Half the view in world units: (size x aspect, size).
  Vec2 halfExtents() const;

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  // A ray from the screen point along the view direction (for 3D ray casts).
  Ray ScreenPointToRay(Vec3 screen) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
