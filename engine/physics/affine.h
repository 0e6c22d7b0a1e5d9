/*
 * Turns a transform into one local-to-world matrix by composing local matrices up the parent
 * chain, and applies or inverts it. World builds its own level with Local and multiplies the
 * parent's matrix in front, so a point passes through the child first and its ancestors after. The
 * result is a snapshot with no link to the transform and must be built again after a move.
 */
#pragma once
// World matrices of transforms, for the physics shapes (one walk of the parent chain
// per collider instead of one per point).
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng::phys {

// Row-major 3x4: p' = M * (p, 1).
struct Affine {
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  Vec3 Point(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // Leaves out the translation column, so a direction turns and scales with the object but does
  // not shift; its length changes under scale.
  Vec3 Vector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Vec3 Column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
  Vec3 translation() const { return Column(3); }

  static Affine Multiply(const Affine& a, const Affine& b) {
    Affine r;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        float v = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        // The bottom row that is not stored counts as 0 0 0 1, so a's translation enters the last
        // column only.
        if (j == 3) v += a.m[i][3];
        r.m[i][j] = v;
      }
    }
    return r;
  }

  // Translation * rotation * scale.
  static Affine Local(Vec3 t, Quat q, Vec3 s) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float r[3][3] = {{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
                     {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
                     {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}};
    Affine a;
    float sc[3] = {s.x, s.y, s.z};
    float tr[3] = {t.x, t.y, t.z};
    for (int i = 0; i < 3; ++i) {
      // Scaling columns applies the scale before the rotation; scaling rows would stretch along
      // the parent's axes instead.
      for (int j = 0; j < 3; ++j) a.m[i][j] = r[i][j] * sc[j];
      a.m[i][3] = tr[i];
    }
    return a;
  }

  static Affine World(const Transform* t) {
    if (!t) return {};
    Affine local = Local(t->localPosition(), t->localRotation(), t->localScale());
    if (!t->parent()) return local;
    return Multiply(World(t->parent()), local);
  }

  // Inverse of the whole matrix; false when it is singular (a zero scale).
  bool Inverse(Affine& out) const {
    // out must be another object than this one: the translation is still read from m after out's
    // first row has been written.
    const float(&a)[3][4] = m;
    float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // The negated test makes a NaN determinant fail too. A uniform scale of 1e-7 gives 1e-21 and
    // is refused; out is then left untouched.
    if (!(std::fabs(det) > 1e-20f)) return false;
    float id = 1.0f / det;
    float inv[3][3] = {
        {c00 * id, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id, (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id},
        {c01 * id, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id},
        {c02 * id, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id, (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id}};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) out.m[i][j] = inv[i][j];
      out.m[i][3] = -(inv[i][0] * a[0][3] + inv[i][1] * a[1][3] + inv[i][2] * a[2][3]);
    }
    return true;
  }
};

}  // namespace eng::phys

namespace eng {
struct ShapeBuildContext {
  phys::Affine world;
};
}  // namespace eng
