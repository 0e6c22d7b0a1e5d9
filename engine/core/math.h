/*
 * Holds the float arithmetic for positions, rotations, colours and areas, nearly all of it inline
 * and passed by value. Angles enter and leave in degrees and are turned into half angles in
 * radians inside Quat. Degenerate input gets a defined result: normalising a near-zero vector
 * gives zero, and a near-zero quaternion gives the identity. Blends differ in one point that
 * callers must know: the vector and colour Lerp extrapolate outside 0..1, while the Quat blends
 * and mathf::Lerp clamp t.
 */
#pragma once
// Small value types used everywhere: vectors, quaternions, colours, rectangles,
// and the rounding/interpolation helpers the game relies on.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  // Below a length of 1e-12 the result is the zero vector, which avoids a division by zero;
  // callers cannot count on a length of 1.
  Vec2 Normalized() const { float l = Length(); return l > 1e-12f ? Vec2{x / l, y / l} : Vec2{}; }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
  // t is not clamped: from 0 to 10, t = 1.5 gives 15.
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is expected and lands on z = 0.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 Normalized() const { float l = Length(); return l > 1e-12f ? *this / l : Vec3{}; }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Right-handed by formula: (1, 0, 0) x (0, 1, 0) = (0, 0, 1). Swapping the arguments flips the
  // sign.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Rotation as a unit quaternion. 2D code mostly uses rotations about z.
struct Quat {
  // The default is the identity rotation, not four zeros.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quat&) const = default;
  static constexpr Quat Identity() { return {}; }
  static Quat EulerZ(float degrees) {
    // A quaternion stores the half angle: 90 degrees gives z = w = 0.7071.
    float h = degrees * kDeg2Rad * 0.5f;
    return {0, 0, std::sin(h), std::cos(h)};
  }
  static Quat Euler(float xDeg, float yDeg, float zDeg);
  static Quat AngleAxis(float degrees, Vec3 axis);
  // In a * b the rotation b is applied first, then a, so a parent's rotation goes on the left.
  Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vec3 operator*(Vec3 v) const {  // rotate a vector
    Vec3 u{x, y, z};
    // Expands q * v * q^-1 for a unit quaternion; another length would distort the result. For 90
    // degrees about z and v = (1, 0, 0): t = (0, 1.414, 0), t * w = (0, 1, 0), and the last cross
    // product is (-1, 0, 0), so the sum is (0, 1, 0).
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  // Dividing by the squared length makes this right for quaternions that are not unit length too.
  // A zero quaternion yields the identity.
  Quat Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n <= 0) return {};
    return {-x / n, -y / n, -z / n, w / n};
  }
  Quat Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n <= 1e-12f) return {};
    return {x / n, y / n, z / n, w / n};
  }
  // Angle about z in degrees, in [0, 360), as an inspector would show it.
  float EulerZ() const;
  Vec3 EulerAngles() const;
  // Normalised linear blend along the shorter arc.
  static Quat Lerp(Quat a, Quat b, float t);
  static Quat Slerp(Quat a, Quat b, float t);
  // For unit quaternions this is the cosine of half the angle between them; below 0 the blends
  // negate one side.
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

// Channels are plain floats around 0..1 and the operators do not clamp them. Scaling by a float
// scales alpha as well. The default is opaque white.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // "#rrggbb" or "#rrggbbaa"; returns false on a malformed text.
  static bool FromHex(const char* text, Color& out);
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y is the minimum corner
  constexpr bool operator==(const Rect&) const = default;
  constexpr float xMax() const { return x + w; }
  constexpr float yMax() const { return y + h; }
  constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  // All four edges count as inside, so a point on a shared border lies in both rectangles.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  // Touching is overlapping: {0, 0, 1, 1} and {1, 0, 1, 1} meet at x = 1 and give true.
  constexpr bool Overlaps(const Rect& o) const {
    return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
  }
  // Expects x0 <= x1 and y0 <= y1; the corners are not sorted, so reversed ones give a negative
  // size.
  static constexpr Rect MinMax(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }
  // An empty rectangle still counts as a point: a default Rect stretches the union to the origin.
  Rect Union(const Rect& o) const {
    float x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    return MinMax(x0, y0, std::max(xMax(), o.xMax()), std::max(yMax(), o.yMax()));
  }
};

// Axis-aligned box in 3D (bounds of sprites and colliders).
struct Bounds {
  // extents is half the size: center 5 with extents 2 spans 3 to 7, size 4.
  Vec3 center, extents;
  constexpr Vec3 min() const { return center - extents; }
  constexpr Vec3 max() const { return center + extents; }
  constexpr Vec3 size() const { return extents * 2.0f; }
};

// A half line: origin and direction (the direction need not be normalised).
struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};
  constexpr Ray() = default;
  constexpr Ray(Vec3 o, Vec3 d) : origin(o), direction(d) {}
  // Normalising first makes distance a true length whatever the direction's scale. A zero
  // direction returns the origin.
  Vec3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

namespace mathf {
// NaN fails both comparisons and passes through unchanged.
constexpr float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Works for a falling range too: a = 10, b = 0, v = 2.5 gives 0.75. An empty range gives 0 instead
// of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Rounds to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4).
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(static_cast<double>(v))); }
inline float Round(float v) { return static_cast<float>(std::nearbyint(static_cast<double>(v))); }
// The tolerance grows with the larger value, about 0.001 at 1000, and has a floor near 9.5e-7 so
// that values close to 0 can still match.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}
// Lands on target exactly instead of overshooting: from 0 to 10 by 3 the values are 3, 6, 9, 10. A
// negative maxDelta moves away from the target.
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
}  // namespace mathf

}  // namespace eng
