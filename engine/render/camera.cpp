/*
 * Keeps one process-wide list of enabled cameras and converts points between world, viewport and
 * screen space. OnEnable adds a camera to the list; OnDisable and the destructor take it out. The
 * static lookups filter that shared list by the current world, so cameras of several worlds can
 * sit in it together. The screen conversions are built on the viewport ones, and both directions
 * use the same half extents, so they undo each other.
 */
#include "engine/render/camera.h"

#include <algorithm>

namespace eng {
namespace {
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> v;
  return v;
}
void Drop(Camera* c) {
  auto& v = Enabled();
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace

// The copy is not entered in the enabled list here; it joins through its own OnEnable.
Camera::Camera(const Camera& o)
    : Component(o),
      orthographicSize(o.orthographicSize),
      backgroundColor(o.backgroundColor),
      clearFlags(o.clearFlags),
      depth(o.depth),
      cullingMask(o.cullingMask),
      rect(o.rect) {}

// Removes the pointer even if OnDisable did not run first, so the list holds no destroyed camera.
// Dropping one that is absent changes nothing.
Camera::~Camera() { Drop(this); }

void Camera::OnEnable() {
  auto& v = Enabled();
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}
void Camera::OnDisable() { Drop(this); }

Camera* Camera::main() {
  World* w = World::Current();
  Camera* first = nullptr;
  for (Camera* c : Enabled()) {
    if (c->world() != w || !c->isActiveAndEnabled()) continue;
    if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  // While a scene is being woken (its components' Awake runs before their OnEnable), its
  // tagged camera is not among the enabled ones yet; it still wins over another camera
  // that happens to be on, such as a start-up splash's.
  if (w) {
    std::vector<Camera*> all;
    w->FindComponents(all, false);
    for (Camera* c : all)
      if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
  }
  return first;
}

const std::vector<Camera*>& Camera::allCameras() {
  // One static vector is refilled by each call, so a caller that needs the list beyond the next
  // call must copy it.
  static std::vector<Camera*> out;
  out.clear();
  World* w = World::Current();
  for (Camera* c : Enabled())
    if (c->world() == w && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

// The floor of one pixel keeps aspect() and ScreenToWorldPoint() from dividing by zero when the
// viewport or the screen has no size.
float Camera::pixelWidth() const { return std::max(1.0f, rect.w * static_cast<float>(Screen::width())); }
float Camera::pixelHeight() const { return std::max(1.0f, rect.h * static_cast<float>(Screen::height())); }
float Camera::aspect() const { return pixelWidth() / pixelHeight(); }
Vec2 Camera::halfExtents() const { return {orthographicSize * aspect(), orthographicSize}; }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec3 pos = transform() ? transform()->position() : Vec3{};
  Quat rot = transform() ? transform()->rotation() : Quat{};
  Vec3 local = rot.Inverse() * (world - pos);
  Vec2 h = halfExtents();
  // Maps -h..h to 0..1 on each axis: with half extents (10, 5), a local point (5, 0) gives (0.75,
  // 0.5). z stays the distance along the view direction.
  return {(local.x / h.x + 1) * 0.5f, (local.y / h.y + 1) * 0.5f, local.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
  Vec3 pos = transform() ? transform()->position() : Vec3{};
  Quat rot = transform() ? transform()->rotation() : Quat{};
  Vec2 h = halfExtents();
  Vec3 local{(vp.x * 2 - 1) * h.x, (vp.y * 2 - 1) * h.y, vp.z};
  return pos + rot * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 vp = WorldToViewportPoint(world);
  float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  return {rect.x * sw + vp.x * pixelWidth(), rect.y * sh + vp.y * pixelHeight(), vp.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  // Takes off the viewport's corner before scaling, the reverse of WorldToScreenPoint.
  Vec3 vp{(screen.x - rect.x * sw) / pixelWidth(), (screen.y - rect.y * sh) / pixelHeight(), screen.z};
  return ViewportToWorldPoint(vp);
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  // With z = 0 the ray starts in the camera's own plane, whatever z the caller passed.
  Vec3 origin = ScreenToWorldPoint({screen.x, screen.y, 0});
  Quat rot = transform() ? transform()->rotation() : Quat{};
  return Ray(origin, rot * Vec3{0, 0, 1});
}

}  // namespace eng
