/*
 * Casts rays at 3D boxes and checks which box is reported, at what distance, and when a box or a
 * ray is left out. The fixture owns a World, and its helper gives each collider an object of its
 * own there, so a test casts against the boxes it placed. Physics::Raycast takes no world argument
 * and answers through a RaycastHit that the tests reuse from one cast to the next.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {

struct Physics3DTest : ::testing::Test {
  World world;
  BoxCollider* Box(const char* name, Vec3 pos, Vec3 size, int layer = 0) {
    GameObject* go = world.CreateObject(name);
    go->transform()->setPosition(pos);
    go->setLayer(layer);
    auto* b = go->AddComponent<BoxCollider>();
    // The size is the full extent, not half of it: a box at z 5 that is 1 deep has its near face
    // at 4.5.
    b->size = size;
    return b;
  }
};

TEST_F(Physics3DTest, NearestHitWithinDistanceAndMask) {
  BoxCollider* front = Box("front", {0, 0, 5}, {2, 2, 1}, 1);
  BoxCollider* back = Box("back", {0, 0, 10}, {2, 2, 1}, 2);
  RaycastHit hit;
  struct Case { const char* what; Vec3 origin; float maxDistance; uint32_t mask; BoxCollider* expect; float distance; };
  // All cases share one hit, so a miss must reset its collider to null. The third case would
  // otherwise still show the front box found by the second.
  const Case cases[] = {
      {"nearest of two", {0, 0, 0}, 100, Layers::kAll, front, 4.5f},
      {"exactly at the face", {0, 0, 0}, 4.5f, Layers::kAll, front, 4.5f},
      {"short of the face", {0, 0, 0}, 4.4f, Layers::kAll, nullptr, 0},
      {"mask skips the front", {0, 0, 0}, 100, 1u << 2, back, 9.5f},
      {"mask skips and too short", {0, 0, 0}, 9, 1u << 2, nullptr, 0},
      {"off to the side", {1.5f, 0, 0}, 100, Layers::kAll, nullptr, 0},
      {"on the side face", {1.0f, 0, 0}, 100, Layers::kAll, front, 4.5f},
      {"inside the front box", {0, 0, 5}, 100, Layers::kAll, front, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool got = Physics::Raycast(Ray{c.origin, {0, 0, 1}}, hit, c.maxDistance, c.mask);
    EXPECT_EQ(got, c.expect != nullptr);
    EXPECT_EQ(hit.collider, c.expect);
    if (c.expect) EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
  }
  // A direction of length 2 must not scale the result: the point stays on the face at z 4.5.
  Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 2}}, hit);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-5f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
}

TEST_F(Physics3DTest, BoxFollowsTransformAndState) {
  BoxCollider* b = Box("b", {0, 0, 5}, {1, 1, 1});
  b->center = {3, 0, 0};
  b->gameObject()->transform()->setLocalEulerAngles({0, 0, 90});  // centre now at (0, 3)
  b->gameObject()->transform()->setLocalScale({2, 2, 2});        // centre now at (0, 6), 2 deep
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  ASSERT_TRUE(Physics::Raycast({0, 6, 0}, {0, 0, 1}, hit));
  // The scaled box is 2 deep around z 5, so its near face is at 5 - 1 = 4.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 6.0f, 1e-4f);
  Bounds bb = b->bounds();
  EXPECT_NEAR(bb.center.y, 6.0f, 1e-4f);
  EXPECT_NEAR(bb.extents.z, 1.0f, 1e-4f);

  b->setEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 6, 0}, {0, 0, 1}, hit));
  b->setEnabled(true);
  b->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 6, 0}, {0, 0, 1}, hit));
  b->gameObject()->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 6, 0}, {0, 0, 1}, hit));

  // Bad rays are refused, not crashed on.
  EXPECT_FALSE(Physics::Raycast({0, 6, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, std::numeric_limits<float>::quiet_NaN(), 0}, {0, 0, 1}, hit));
  b->gameObject()->transform()->setLocalScale({0, 2, 2});  // singular: skipped
  EXPECT_FALSE(Physics::Raycast({0, 6, 0}, {0, 0, 1}, hit));
}

TEST_F(Physics3DTest, EqualDistancesGoToTheFirstCreated) {
  BoxCollider* a = Box("a", {0, 0, 5}, {1, 1, 1});
  Box("b", {0, 0, 5}, {1, 1, 1});
  RaycastHit hit;
  // Both boxes fill the same space, so distance cannot decide between them.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, a);
}

}  // namespace
