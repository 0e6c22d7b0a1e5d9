// World placements are cached per transform; every change up the parent chain must
// show at once in every descendant, whichever way it was made.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/object.h"

namespace {

using namespace eng;

// The world position of a local point, computed from the local values alone.
Vec3 Reference(const Transform* t, Vec3 p) {
  // Each pass takes p from t's space into its parent's: scale first, then rotation, then
  // translation. For example, (1, 0, 0) under a 90 degree turn and a position of (0.5, 0, 0)
  // becomes (0, 1, 0) and then (0.5, 1, 0). Nothing here asks a transform for a world value, so a
  // stale cache cannot leak into the expected result.
  for (; t; t = t->parent()) {
    Vec3 s = t->localScale();
    p = t->localRotation() * Vec3{p.x * s.x, p.y * s.y, p.z * s.z} + t->localPosition();
  }
  return p;
}

void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Each row gets a fresh tree, has its caches filled, makes one change, and then has all four
// transforms compared with values worked out from the local ones.
TEST(TransformCache, EveryChangeUpTheChainReachesTheDescendants) {
  struct Row {
    const char* what;
    std::function<void(Transform* root, Transform* mid, Transform* leaf, Transform* other)> change;
  };
  const Row rows[] = {
      {"root moves", [](Transform* r, Transform*, Transform*, Transform*) { r->setLocalPosition({3, -2, 1}); }},
      {"root turns", [](Transform* r, Transform*, Transform*, Transform*) { r->setLocalEulerAngles({0, 0, 40}); }},
      {"middle scales", [](Transform*, Transform* m, Transform*, Transform*) { m->setLocalScale({2, -0.5f, 1}); }},
      {"middle world move", [](Transform*, Transform* m, Transform*, Transform*) { m->setPosition({-1, 4, 0}); }},
      {"leaf world turn", [](Transform*, Transform*, Transform* l, Transform*) { l->setRotation(Quat::EulerZ(-75)); }},
      {"leaf re-parented keeping its place",
       [](Transform*, Transform*, Transform* l, Transform* o) { l->SetParent(o, true); }},
      {"leaf re-parented keeping its local values",
       [](Transform*, Transform*, Transform* l, Transform* o) { l->SetParent(o, false); }},
      {"middle re-parented under the other", [](Transform*, Transform* m, Transform*, Transform* o) { m->SetParent(o, false); }},
      {"middle unparented", [](Transform*, Transform* m, Transform*, Transform*) { m->SetParent(nullptr, false); }},
      {"the new parent moves after the re-parent",
       [](Transform*, Transform*, Transform* l, Transform* o) {
         // The read after this re-parent fills the leaf's cache under its new parent. The changes
         // to o that follow must then invalidate it again, which works only if the leaf is now
         // reached from o.
         l->SetParent(o, false);
         (void)l->position();
         o->Rotate(30);
         o->setLocalScale({0.5f, 0.5f, 1});
       }},
  };
  for (const Row& row : rows) {
    World world;
    Transform* root = world.CreateObject("root")->transform();
    Transform* mid = world.CreateObject("mid", root)->transform();
    Transform* leaf = world.CreateObject("leaf", mid)->transform();
    Transform* other = world.CreateObject("other")->transform();
    root->setLocalPosition({1, 2, 0});
    root->setLocalScale({1.5f, 1.5f, 1});
    mid->setLocalPosition({0.5f, 0, 0});
    mid->setLocalEulerAngles({0, 0, 90});
    // The leaf starts at world (0.25, 2, 2): the middle's turn and position take (0, 1, 2) to
    // (-0.5, 0, 2), and the root scales that by 1.5 in x and y and adds (1, 2, 0).
    leaf->setLocalPosition({0, 1, 2});
    other->setLocalPosition({-5, 0, 0});
    other->setLocalEulerAngles({0, 0, -20});
    // Fill every cache first, so that a change that fails to reach one shows.
    for (Transform* t : {root, mid, leaf, other}) (void)t->TransformPoint({1, 1, 0});
    uint64_t before = leaf->worldVersion();
    Vec3 leafBefore = leaf->position();
    row.change(root, mid, leaf, other);
    for (Transform* t : {root, mid, leaf, other}) {
      std::string what = std::string(row.what) + ": " + t->gameObject()->name();
      ExpectNear(t->position(), Reference(t, {0, 0, 0}), what + " position");
      ExpectNear(t->TransformPoint({1, -2, 0.5f}), Reference(t, {1, -2, 0.5f}), what + " point");
      // A vector has no place, so the expected value is the difference of two points, in which the
      // translations cancel.
      ExpectNear(t->TransformVector({1, 0, 0}), Reference(t, {1, 0, 0}) - Reference(t, {0, 0, 0}), what + " vector");
      Quat q = t->localRotation();
      Vec3 s = t->localScale();
      // Walks towards the root, so each ancestor's rotation is applied on the left. The expected
      // lossy scale is the plain product per axis and takes no account of the rotations in
      // between.
      for (const Transform* p = t->parent(); p; p = p->parent()) {
        q = p->localRotation() * q;
        s = Vec3{s.x * p->localScale().x, s.y * p->localScale().y, s.z * p->localScale().z};
      }
      // Compares a turned axis instead of the quaternions, since q and -q stand for the same
      // rotation.
      ExpectNear(t->rotation() * Vec3{1, 0, 0}, q * Vec3{1, 0, 0}, what + " rotation");
      ExpectNear(t->lossyScale(), s, what + " scale");
    }
    // Some rows leave the leaf where it was, such as its own turn or a re-parent that keeps its
    // place. For those the version is not checked; a leaf that moved must show a new one.
    bool leafMoved = (leaf->position() - leafBefore).Length() > 1e-4f;
    if (leafMoved) EXPECT_NE(leaf->worldVersion(), before) << row.what;
  }
}

TEST(TransformCache, CopiesStartFromTheirOwnValues) {
  World world;
  Transform* root = world.CreateObject("root")->transform();
  Transform* child = world.CreateObject("child", root)->transform();
  root->setLocalPosition({2, 0, 0});
  child->setLocalPosition({0, 3, 0});
  // Reading the position also fills the child's cache before the copy is made, so a copy that took
  // over the old placement would show below.
  ExpectNear(child->position(), {2, 3, 0}, "before");
  GameObject* copy = world.Instantiate(root->gameObject());
  ASSERT_NE(copy, nullptr);
  Transform* copyChild = copy->transform()->GetChild(0);
  ASSERT_NE(copyChild, nullptr);
  // Moves the copied root alone: its child must follow to (-4, 3, 0) while the original child
  // stays at (2, 3, 0).
  copy->transform()->setLocalPosition({-4, 0, 0});
  ExpectNear(copyChild->position(), {-4, 3, 0}, "copy");
  ExpectNear(child->position(), {2, 3, 0}, "original");
}

}  // namespace
