/*
 * Builds quaternions from angles, reads angles back, blends rotations and parses hex colours.
 * Euler() and EulerAngles() are a pair: both rest on the product qy * qx * qz, so a change of
 * order in one must be made in the other. Slerp() hands nearly equal rotations to Lerp(), and both
 * take the shorter arc.
 */
#include "engine/core/math.h"

#include <cstring>

namespace eng {

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // Applied in the order z, x, y (the usual order for scene editors).
  Quat qx = AngleAxis(xDeg, {1, 0, 0});
  Quat qy = AngleAxis(yDeg, {0, 1, 0});
  Quat qz = AngleAxis(zDeg, {0, 0, 1});
  return (qy * qx * qz).Normalized();
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

float Quat::EulerZ() const { return EulerAngles().z; }

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): q = qy * qx * qz.
  Quat q = Normalized();
  float sinx = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinx = mathf::Clamp(sinx, -1.0f, 1.0f);
  float ex = std::asin(sinx);
  float ey, ez;
  // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so
  // the other branch gives the whole turn to y and sets z to 0.
  if (std::fabs(sinx) < 0.9999f) {
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  } else {
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    ez = 0;
  }
  auto wrap = [](float rad) {
    float d = rad * kRad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle such as -0.0001 becomes 359.9999 above; it is snapped to 0 here.
    if (d >= 359.9995f) d = 0;
    return d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
  t = mathf::Clamp01(t);
  // q and -q are the same rotation; flipping b avoids the long way round.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  return r.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = mathf::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  // Near d = 1 the sine below approaches 0 and the division would lose its precision.
  if (d > 0.9995f) return Lerp(a, b, t);
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

// Reads two digits per channel; without an alpha pair, alpha stays 255. "#ff8000" gives 255, 128,
// 0, 255, so about (1, 0.502, 0, 1). On failure out is left untouched.
bool Color::FromHex(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char c = text[1 + i * 2 + k];
      unsigned d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      byte = byte * 16 + d;
    }
    v[i] = byte;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

}  // namespace eng
