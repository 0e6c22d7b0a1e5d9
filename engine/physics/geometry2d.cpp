/*
 * Answers containment, ray and overlap questions about shapes that are already in world space.
 * FinishShape has to run after the points or circle are filled in, since the tests rely on its
 * bounds and skip shapes it marks empty. Circles use closed formulas, while polygons are walked
 * edge by edge with j trailing i, which includes the closing edge from the last point to the
 * first. Contact with the outline counts as inside through a tolerance that grows with the shape's
 * bounds.
 */
#include "engine/physics/geometry2d.h"

#include <cmath>

namespace eng::phys {
namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

float SegmentDistanceSq(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = ab.SqrLength();
  // Two equal neighbouring points make an edge of length zero; it is measured as the point a
  // instead of dividing by zero.
  float t = len2 > 0 ? Vec2::Dot(p - a, ab) / len2 : 0.0f;
  t = mathf::Clamp01(t);
  Vec2 q = a + ab * t;
  return (p - q).SqrLength();
}

bool PolygonContains(const std::vector<Vec2>& pts, Vec2 p, float eps) {
  size_t n = pts.size();
  float eps2 = eps * eps;
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    if (SegmentDistanceSq(p, pts[j], pts[i]) <= eps2) return true;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2 &a = pts[i], &b = pts[j];
    // An end counts as above only when strictly higher, so a corner shared by two edges is not
    // counted twice, and level edges are skipped, which keeps the divisor below nonzero. For a
    // square from -0.5 to 0.5 and p at its centre, only the right edge lies beyond p: one flip, so
    // inside.
    if ((a.y > p.y) != (b.y > p.y)) {
      float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

bool SegmentsIntersect(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2, float eps) {
  Vec2 r = p2 - p1, s = q2 - q1;
  float den = Cross(r, s);
  if (std::fabs(den) > 1e-12f) {
    float t = Cross(q1 - p1, s) / den;
    float u = Cross(q1 - p1, r) / den;
    // eps is a distance but t and u are fractions of a segment: on a segment of length 2, 1e-5
    // becomes 5e-6.
    float tl = eps / std::max(r.Length(), 1e-12f), ul = eps / std::max(s.Length(), 1e-12f);
    return t >= -tl && t <= 1 + tl && u >= -ul && u <= 1 + ul;
  }
  // Parallel: touching only when an end point lies on the other segment.
  float eps2 = eps * eps;
  return SegmentDistanceSq(p1, q1, q2) <= eps2 || SegmentDistanceSq(p2, q1, q2) <= eps2 ||
         SegmentDistanceSq(q1, p1, p2) <= eps2 || SegmentDistanceSq(q2, p1, p2) <= eps2;
}

}  // namespace

float EdgeEpsilon(const WorldShape2D& s) {
  float ext = std::max(s.aabb.w, s.aabb.h);
  return 1e-5f * std::max(1.0f, ext);
}

void FinishShape(WorldShape2D& s) {
  if (s.circle) {
    // Written as !(radius > 0) so that a NaN radius is empty as well as a zero one.
    s.empty = !(s.radius > 0) || !std::isfinite(s.radius) || !std::isfinite(s.center.x) || !std::isfinite(s.center.y);
    s.aabb = Rect{s.center.x - s.radius, s.center.y - s.radius, 2 * s.radius, 2 * s.radius};
    return;
  }
  if (s.points.size() < 3) {
    s.empty = true;
    s.aabb = Rect{};
    return;
  }
  float x0 = s.points[0].x, x1 = x0, y0 = s.points[0].y, y1 = y0;
  double area = 0;
  bool finite = true;
  for (size_t i = 0, j = s.points.size() - 1; i < s.points.size(); j = i++) {
    const Vec2& p = s.points[i];
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    // Sums to twice the signed area, 2 for a unit square. The sign follows the winding, hence the
    // fabs below.
    area += static_cast<double>(s.points[j].x) * p.y - static_cast<double>(p.x) * s.points[j].y;
  }
  s.aabb = Rect::MinMax(x0, y0, x1, y1);
  s.empty = !finite || std::fabs(area) < 1e-12;
}

bool ShapeContains(const WorldShape2D& s, Vec2 p) {
  if (s.empty) return false;
  float eps = EdgeEpsilon(s);
  if (p.x < s.aabb.x - eps || p.x > s.aabb.xMax() + eps || p.y < s.aabb.y - eps || p.y > s.aabb.yMax() + eps)
    return false;
  if (s.circle) {
    float r = s.radius + eps;
    return (p - s.center).SqrLength() <= r * r;
  }
  return PolygonContains(s.points, p, eps);
}

bool ShapeRaycast(const WorldShape2D& s, Vec2 o, Vec2 d, float length, float& t, Vec2& normal) {
  if (s.empty) return false;
  if (ShapeContains(s, o)) {
    t = 0;
    normal = -d;
    return true;
  }
  if (s.circle) {
    Vec2 m = o - s.center;
    float b = Vec2::Dot(m, d);
    float c = m.SqrLength() - s.radius * s.radius;
    if (b > 0) return false;  // outside and pointing away
    float disc = b * b - c;
    if (disc < 0) return false;
    // The nearer root of t*t + 2*b*t + c = 0, which needs d to be of unit length. From (-3, 0)
    // along +x towards a unit circle at the origin: b = -3, c = 8, disc = 1, hit = 2.
    float hit = -b - std::sqrt(disc);
    if (hit < 0) hit = 0;
    if (hit > length) return false;
    t = hit;
    normal = ((o + d * hit) - s.center).Normalized();
    return true;
  }
  float best = std::numeric_limits<float>::infinity();
  Vec2 bestN{};
  size_t n = s.points.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    Vec2 a = s.points[j], e = s.points[i] - a;
    float den = Cross(d, e);
    if (std::fabs(den) < 1e-12f) continue;  // parallel: the neighbouring edges catch it
    Vec2 ao = a - o;
    float tt = Cross(ao, e) / den;
    float u = Cross(ao, d) / den;
    if (tt < 0 || u < -1e-6f || u > 1 + 1e-6f) continue;
    if (tt < best) {
      best = tt;
      Vec2 nn{e.y, -e.x};
      nn = nn.Normalized();
      // Which side the perpendicular points to depends on the winding, so it is turned to face
      // against the ray.
      if (Vec2::Dot(nn, d) > 0) nn = -nn;
      bestN = nn;
    }
  }
  if (!(best <= length)) return false;
  t = best;
  normal = bestN;
  return true;
}

bool ShapesOverlap(const WorldShape2D& a, const WorldShape2D& b) {
  if (a.empty || b.empty) return false;
  float eps = std::max(EdgeEpsilon(a), EdgeEpsilon(b));
  if (a.circle && b.circle) {
    float r = a.radius + b.radius + eps;
    return (a.center - b.center).SqrLength() <= r * r;
  }
  if (a.circle || b.circle) {
    const WorldShape2D& c = a.circle ? a : b;
    const WorldShape2D& p = a.circle ? b : a;
    // Catches a circle deep inside the polygon, whose centre may be farther than the radius from
    // each edge.
    if (PolygonContains(p.points, c.center, eps)) return true;
    float r = c.radius + eps, r2 = r * r;
    size_t n = p.points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if (SegmentDistanceSq(c.center, p.points[j], p.points[i]) <= r2) return true;
    return false;
  }
  size_t na = a.points.size(), nb = b.points.size();
  for (size_t i = 0, j = na - 1; i < na; j = i++)
    for (size_t k = 0, l = nb - 1; k < nb; l = k++)
      if (SegmentsIntersect(a.points[j], a.points[i], b.points[l], b.points[k], eps)) return true;
  // No edges cross: either apart or one inside the other.
  return PolygonContains(b.points, a.points[0], eps) || PolygonContains(a.points, b.points[0], eps);
}

}  // namespace eng::phys
