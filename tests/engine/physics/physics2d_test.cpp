/*
 * Builds small worlds of 2D colliders and checks which of them a point or a ray finds, in what
 * order and with what hit values. Tests place objects through their transforms, query the world's
 * PhysicsScene and compare the returned collider pointers. Several change a collider between two
 * queries, because a query must reflect the present state and not the one in which the scene was
 * first asked. The last tests cover the static Physics2D functions, which go to the newest world,
 * and a scene whose world has been deleted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {

struct Physics2DTest : ::testing::Test {
  World world;
  // Must stay below world: members are initialised in the order they are declared, and this one
  // takes the world's address.
  PhysicsScene& scene = PhysicsScene::Of(&world);

  GameObject* Make(const char* name, Vec3 pos, int layer = 0) {
    GameObject* go = world.CreateObject(name);
    go->transform()->setPosition(pos);
    go->setLayer(layer);
    return go;
  }
  // The size is the full width and height, so {1, 1} reaches 0.5 to each side of pos.
  BoxCollider2D* Box(const char* name, Vec3 pos, Vec2 size, int layer = 0) {
    auto* b = Make(name, pos, layer)->AddComponent<BoxCollider2D>();
    b->setSize(size);
    return b;
  }
};

enum class Shape { Box, Circle, Triangle, LShape };

struct PointCase {
  const char* what;
  Shape shape;
  // In the collider's own space, so the object's scale and rotation act on it. An offset of (2, 0)
  // with an x scale of -1 puts the 2 wide box at x -3 to -1, which is why -2.9 is inside.
  Vec2 offset;
  float rotation;  // degrees about z
  // A circle stays round and takes the larger axis: scale (1, 3) turns radius 1 into 3, so a point
  // 2.5 along x is inside. The sign mirrors the offset but does not shrink the radius.
  Vec3 scale;
  // In world space, unlike the offset.
  Vec2 point;
  bool inside;
};

// Shapes: box 2x1, circle radius 1, right triangle (0,0) (2,0) (0,2), L of three unit squares.
const PointCase kPointCases[] = {
    {"box centre", Shape::Box, {}, 0, {1, 1, 1}, {0, 0}, true},
    {"box right edge counts", Shape::Box, {}, 0, {1, 1, 1}, {1, 0}, true},
    {"box corner counts", Shape::Box, {}, 0, {1, 1, 1}, {1, 0.5f}, true},
    {"box just outside", Shape::Box, {}, 0, {1, 1, 1}, {1.001f, 0}, false},
    {"box above", Shape::Box, {}, 0, {1, 1, 1}, {0, 0.51f}, false},
    {"box rotated 90: tall now", Shape::Box, {}, 90, {1, 1, 1}, {0, 0.9f}, true},
    {"box rotated 90: not wide", Shape::Box, {}, 90, {1, 1, 1}, {0.9f, 0}, false},
    {"box rotated 45: corner gone", Shape::Box, {}, 45, {1, 1, 1}, {0.9f, -0.4f}, false},
    {"box rotated 45: along its axis", Shape::Box, {}, 45, {1, 1, 1}, {0.6f, 0.6f}, true},
    {"box scaled 2 in x", Shape::Box, {}, 0, {2, 1, 1}, {1.9f, 0}, true},
    {"box scaled 2 in x, outside", Shape::Box, {}, 0, {2, 1, 1}, {2.1f, 0}, false},
    {"box offset", Shape::Box, {2, 0}, 0, {1, 1, 1}, {2.9f, 0}, true},
    {"box offset, origin empty", Shape::Box, {2, 0}, 0, {1, 1, 1}, {0, 0}, false},
    {"box offset mirrored by -x", Shape::Box, {2, 0}, 0, {-1, 1, 1}, {-2.9f, 0}, true},
    {"box offset mirrored by -x, old side", Shape::Box, {2, 0}, 0, {-1, 1, 1}, {2.5f, 0}, false},
    {"box offset with rotation", Shape::Box, {2, 0}, 90, {1, 1, 1}, {0, 2}, true},
    {"circle centre", Shape::Circle, {}, 0, {1, 1, 1}, {0, 0}, true},
    {"circle edge counts", Shape::Circle, {}, 0, {1, 1, 1}, {0, 1}, true},
    {"circle diagonal outside", Shape::Circle, {}, 0, {1, 1, 1}, {0.75f, 0.75f}, false},
    {"circle takes larger scale", Shape::Circle, {}, 0, {1, 3, 1}, {2.5f, 0}, true},
    {"circle negative scale", Shape::Circle, {1, 0}, 0, {-2, 2, 1}, {-2, 0}, true},
    {"circle negative scale, old side", Shape::Circle, {1, 0}, 0, {-2, 2, 1}, {2, 0}, false},
    {"triangle inside", Shape::Triangle, {}, 0, {1, 1, 1}, {0.5f, 0.5f}, true},
    {"triangle hypotenuse counts", Shape::Triangle, {}, 0, {1, 1, 1}, {1, 1}, true},
    {"triangle beyond hypotenuse", Shape::Triangle, {}, 0, {1, 1, 1}, {1.1f, 1.1f}, false},
    {"triangle mirrored", Shape::Triangle, {}, 0, {-1, 1, 1}, {-0.5f, 0.5f}, true},
    {"triangle mirrored, old side", Shape::Triangle, {}, 0, {-1, 1, 1}, {0.5f, 0.5f}, false},
    {"L shape arm", Shape::LShape, {}, 0, {1, 1, 1}, {1.5f, 0.5f}, true},
    {"L shape notch is empty", Shape::LShape, {}, 0, {1, 1, 1}, {1.5f, 1.5f}, false},
    {"L shape rotated 180", Shape::LShape, {}, 180, {1, 1, 1}, {-0.5f, -1.5f}, true},
};

TEST_F(Physics2DTest, PointQueriesOverShapesAndTransforms) {
  for (const PointCase& c : kPointCases) {
    SCOPED_TRACE(c.what);
    // A world for each case, so that no shape from an earlier row can answer the query.
    World w;
    PhysicsScene& s = PhysicsScene::Of(&w);
    GameObject* go = w.CreateObject("shape");
    go->transform()->setLocalEulerAngles({0, 0, c.rotation});
    go->transform()->setLocalScale(c.scale);
    Collider2D* col = nullptr;
    switch (c.shape) {
      case Shape::Box: {
        auto* b = go->AddComponent<BoxCollider2D>();
        b->setSize({2, 1});
        col = b;
        break;
      }
      case Shape::Circle: {
        auto* ci = go->AddComponent<CircleCollider2D>();
        ci->setRadius(1);
        col = ci;
        break;
      }
      case Shape::Triangle: {
        auto* p = go->AddComponent<PolygonCollider2D>();
        p->setPoints({{0, 0}, {2, 0}, {0, 2}});
        col = p;
        break;
      }
      case Shape::LShape: {
        auto* p = go->AddComponent<PolygonCollider2D>();
        // Not convex: (1.5, 1.5) lies within the 2 by 2 bounds but in the notch, and must miss.
        p->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
        col = p;
        break;
      }
    }
    col->setOffset(c.offset);
    EXPECT_EQ(col->OverlapPoint(c.point), c.inside);
    // The same answer is wanted from the collider itself, from the scene, and from the ray below.
    EXPECT_EQ(s.OverlapPoint(c.point) == col, c.inside);
    // With no direction the ray becomes a point query, and a hit at its origin has distance 0.
    RaycastHit2D hit = s.Raycast(c.point, {0, 0});
    EXPECT_EQ(hit.collider == col, c.inside);
    if (c.inside) EXPECT_FLOAT_EQ(hit.distance, 0);
  }
}

TEST_F(Physics2DTest, ParentTransformsCarryTheShape) {
  GameObject* parent = Make("parent", {10, 0, 0});
  parent->transform()->setLocalEulerAngles({0, 0, 90});
  parent->transform()->setLocalScale({2, 2, 1});
  GameObject* child = world.CreateObject("child", parent->transform());
  // The parent scales (1, 0) to (2, 0), turns it to (0, 2) and adds (10, 0).
  child->transform()->setLocalPosition({1, 0, 0});  // world (10, 2)
  auto* box = child->AddComponent<BoxCollider2D>();
  box->setSize({1, 0.5f});  // world: 1 tall, 2 wide after rotation and scale
  EXPECT_EQ(scene.OverlapPoint({10, 2}), box);
  EXPECT_EQ(scene.OverlapPoint({10.9f, 2}), nullptr);
  EXPECT_EQ(scene.OverlapPoint({10.4f, 2.9f}), box);
  // The 1 by 0.5 box doubles to 2 by 1 and is then turned by 90 degrees, so it spans x 9.5 to 10.5
  // and y 1 to 3. That is why (10.9, 2) misses above and (10.4, 2.9) hits.
  Rect b = box->bounds();
  EXPECT_NEAR(b.x, 9.5f, 1e-4f);
  EXPECT_NEAR(b.w, 1.0f, 1e-4f);
  EXPECT_NEAR(b.h, 2.0f, 1e-4f);
}

TEST_F(Physics2DTest, LayerMaskAndOverlapOrder) {
  // Created first but with the largest z, so it must come last: a smaller z counts as nearer, and
  // creation order decides between equals.
  BoxCollider2D* far = Box("far", {0, 0, 5}, {1, 1}, 3);
  BoxCollider2D* nearA = Box("nearA", {0, 0, -1}, {1, 1}, 5);
  BoxCollider2D* nearB = Box("nearB", {0, 0, -1}, {1, 1}, 5);
  std::vector<Collider2D*> out;
  EXPECT_EQ(scene.OverlapPointAll({0, 0}, Layers::kAll, out), 3);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], nearA);  // nearer the camera first, then created first
  EXPECT_EQ(out[1], nearB);
  EXPECT_EQ(out[2], far);
  EXPECT_EQ(scene.OverlapPoint({0, 0}), nearA);

  // Bit n of the mask admits layer n. An empty mask finds nothing, and neither does bit 4 while no
  // object is on that layer.
  struct { uint32_t mask; Collider2D* first; int count; } cases[] = {
      {1u << 3, far, 1}, {1u << 5, nearA, 2}, {0, nullptr, 0}, {(1u << 3) | (1u << 5), nearA, 3}, {1u << 4, nullptr, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(scene.OverlapPoint({0, 0}, c.mask), c.first);
    // A ray of no length must choose the same first collider as the point query.
    EXPECT_EQ(scene.Raycast({0, 0}, {0, 0}, 0, c.mask).collider, c.first);
    EXPECT_EQ(scene.OverlapPointAll({0, 0}, c.mask, out), c.count);
  }
  // The layer is read at query time.
  far->gameObject()->setLayer(4);
  // This mask matched nothing in the loop above, so a layer remembered from creation would fail
  // here.
  EXPECT_EQ(scene.OverlapPoint({0, 0}, 1u << 4), far);
}

TEST_F(Physics2DTest, RaycastNearestFirstWithinLength) {
  BoxCollider2D* a = Box("a", {2, 0, 0}, {1, 1});
  BoxCollider2D* b = Box("b", {5, 0, 0}, {1, 1});
  Box("c", {8, 0, 0}, {1, 1});
  auto* circle = Make("circle", {5, 3, 0})->AddComponent<CircleCollider2D>();
  circle->setRadius(1);

  // The length is in world units and not in multiples of the direction. Box a has its left face at
  // 2 - 0.5 = 1.5, and the fraction is that distance over the length, 1.5 / 6 = 0.25.
  RaycastHit2D hit = scene.Raycast({0, 0}, {3, 0}, 6);  // direction need not be unit
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, a);
  EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-5f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
  EXPECT_NEAR(hit.fraction, 0.25f, 1e-5f);

  std::vector<RaycastHit2D> all;
  // Within 6 units the ray meets a at 1.5 and b at 4.5; c begins at 7.5 and needs the endless ray
  // below.
  ASSERT_EQ(scene.RaycastAll({0, 0}, {1, 0}, 6, Layers::kAll, all), 2);
  EXPECT_EQ(all[0].collider, a);
  EXPECT_EQ(all[1].collider, b);
  // Stops 0.1 short of the first face.
  EXPECT_EQ(scene.RaycastAll({0, 0}, {1, 0}, 1.4f, Layers::kAll, all), 0);
  EXPECT_EQ(scene.RaycastAll({0, 0}, {1, 0}, Physics2D::kInfinity, Layers::kAll, all), 3);

  // Backwards: nothing behind the origin.
  EXPECT_FALSE(scene.Raycast({0, 0}, {-1, 0}));
  // Diagonal towards the circle's centre.
  hit = scene.Raycast({5, 0.5f}, {0, 1}, 10);
  ASSERT_TRUE(hit);
  // The origin is on b's top edge at y 0.5, and edges count as inside, so b wins over the circle
  // further along the ray.
  EXPECT_EQ(hit.collider, b);  // starts inside b
  EXPECT_EQ(hit.distance, 0);
  // Starts just above b, which is now behind the ray. The circle's lowest point is at 3 - 1 = 2,
  // so the distance is 2 - 0.6 = 1.4.
  hit = scene.Raycast({5, 0.6f}, {0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, circle);
  EXPECT_NEAR(hit.distance, 1.4f, 1e-5f);
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);
}

TEST_F(Physics2DTest, RaycastStartingInsideAndRotatedTargets) {
  BoxCollider2D* big = Box("big", {0, 0, 1}, {4, 4});
  BoxCollider2D* diamond = Box("diamond", {3, 0, 0}, {1, 1});
  diamond->transform()->setLocalEulerAngles({0, 0, 45});
  std::vector<RaycastHit2D> all;
  // Ray hits are sorted by distance and not by depth: big comes first at distance 0 although
  // diamond has the smaller z.
  ASSERT_EQ(scene.RaycastAll({0, 0}, {1, 0}, 10, Layers::kAll, all), 2);
  EXPECT_EQ(all[0].collider, big);
  EXPECT_EQ(all[0].distance, 0);
  EXPECT_EQ(all[1].collider, diamond);
  // Turned by 45 degrees, the unit box has a corner towards the ray, half a diagonal from its
  // centre: 3 - 0.7071 = 2.2929.
  EXPECT_NEAR(all[1].distance, 3 - std::sqrt(0.5f), 1e-4f);
  // The ray meets the corner where two faces join. Both normals have this x and differ in the sign
  // of y, so y is left unchecked.
  EXPECT_NEAR(all[1].normal.x, -std::sqrt(0.5f), 1e-4f);
}

TEST_F(Physics2DTest, InactiveDisabledAndMovedCollidersAreSeenAsTheyAreNow) {
  BoxCollider2D* box = Box("box", {0, 0, 0}, {1, 1});
  ASSERT_EQ(scene.OverlapPoint({0, 0}), box);  // builds the cache

  // From here on each change follows a query that has already seen the box, so an entry that is
  // not refreshed gives the old answer.
  box->transform()->setPosition({5, 0, 0});
  EXPECT_EQ(scene.OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(scene.OverlapPoint({5, 0}), box);

  // Four wide about x 5, the box covers 3 to 7 and takes in 6.9. The offset of 10 then moves it to
  // 13 to 17, clear of that point.
  box->setSize({4, 1});
  EXPECT_EQ(scene.OverlapPoint({6.9f, 0}), box);
  box->setOffset({10, 0});
  EXPECT_EQ(scene.OverlapPoint({6.9f, 0}), nullptr);
  box->setOffset({});

  box->setEnabled(false);
  EXPECT_EQ(scene.OverlapPoint({5, 0}), nullptr);
  box->setEnabled(true);
  EXPECT_EQ(scene.OverlapPoint({5, 0}), box);

  GameObject* parent = Make("parent", {});
  // The parent stands at the origin without turn or scale, so the box's world place is the same
  // after this.
  box->transform()->SetParent(parent->transform());
  // The box's own flags are untouched; an inactive ancestor is enough to hide it from both kinds
  // of query.
  parent->SetActive(false);
  EXPECT_EQ(scene.OverlapPoint({5, 0}), nullptr);
  EXPECT_FALSE(scene.Raycast({0, 0}, {1, 0}));
  parent->SetActive(true);
  parent->transform()->setPosition({1, 0, 0});  // moves the child with it
  EXPECT_EQ(scene.OverlapPoint({6, 0}), box);
}

TEST_F(Physics2DTest, DegenerateShapesAndBadInputNeverHit) {
  // None of the first three shapes encloses an area: a box without width, a polygon of two points
  // and a circle of radius 0. All lie at or through the queried origin, and still must not be hit.
  Box("flat", {0, 0, 0}, {0, 1});
  auto* line = Make("line", {})->AddComponent<PolygonCollider2D>();
  line->setPoints({{0, 0}, {1, 1}});
  Make("zero circle", {})->AddComponent<CircleCollider2D>()->setRadius(0);
  EXPECT_EQ(scene.OverlapPoint({0, 0}), nullptr);
  EXPECT_FALSE(scene.Raycast({-5, 0}, {1, 0}));
  float nan = std::numeric_limits<float>::quiet_NaN();
  // A proper target, so that the NaN queries miss because of their input and not for want of
  // something to hit.
  BoxCollider2D* real = Box("real", {0, 0, 0}, {1, 1});
  EXPECT_EQ(scene.OverlapPoint({nan, 0}), nullptr);
  EXPECT_FALSE(scene.Raycast({0, 0}, {nan, 1}));
  EXPECT_FALSE(scene.Raycast({nan, 0}, {1, 0}));
  EXPECT_EQ(scene.Raycast({-5, 0}, {1, 0}, -3).collider, nullptr);  // negative length: 0
  EXPECT_EQ(scene.Raycast({0, 0}, {1, 0}, -3).collider, real);      // but inside still hits
}

TEST_F(Physics2DTest, StaticFrontsUseTheCurrentWorld) {
  World other;  // the newest world is the current one
  GameObject* go = other.CreateObject("x");
  auto* c = go->AddComponent<CircleCollider2D>();
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), c);
  EXPECT_EQ(Physics2D::Raycast({-3, 0}, {1, 0}).collider, c);
  // Lies at the same point in the fixture's older world and has the smaller z. If the static
  // functions looked there too, the count below would be 2.
  Box("in first world", {0, 0, -5}, {1, 1});
  std::vector<Collider2D*> out;
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, Layers::kAll, out), 1);
}

TEST_F(Physics2DTest, SceneForgetsDestroyedWorlds) {
  // On the heap, so that the test can end the world's life while it still holds the scene.
  World* w = new World();
  w->CreateObject("a")->AddComponent<BoxCollider2D>();
  // The collider was added before the scene was asked for, and it must be listed all the same. The
  // reference is used again after the delete, so the scene has to outlive its world.
  PhysicsScene& s = PhysicsScene::Of(w);
  EXPECT_EQ(s.colliders2D().size(), 1u);
  // Runs a trigger step while the world is alive, so that the checks after the delete cover a
  // scene that has been in use.
  s.StepTriggers();
  delete w;
  EXPECT_TRUE(s.colliders2D().empty());
  EXPECT_EQ(s.contactCount(), 0u);
}

}  // namespace
