#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {

std::vector<std::string> g_log;

// Records trigger hooks as "receiver+other" / "receiver-other".
class Recorder : public Component {
  ENG_COMPONENT(Recorder)
 public:
  void OnTriggerEnter2D(Collider2D* other) override { g_log.push_back(name() + "+" + other->name()); }
  void OnTriggerExit2D(Collider2D* other) override { g_log.push_back(name() + "-" + other->name()); }
};

struct TriggerTest : ::testing::Test {
  void SetUp() override {
    Time::SetFixedFrameTime(0.02f);
    Time::Reset();
    Time::SetFixedStep(0.02f);
    g_log.clear();
    world.AddSystem(&physics);
    area = Make("area", {0, 0, 0}, {2, 2});
    area->setIsTrigger(true);
    mover = Make("mover", {5, 0, 0}, {1, 1});
  }
  BoxCollider2D* Make(const char* name, Vec3 pos, Vec2 size) {
    GameObject* go = world.CreateObject(name);
    go->transform()->setPosition(pos);
    go->AddComponent<Recorder>();
    auto* b = go->AddComponent<BoxCollider2D>();
    b->setSize(size);
    return b;
  }
  std::vector<std::string> Step() {
    g_log.clear();
    world.Step();
    return g_log;
  }
  using Log = std::vector<std::string>;
  World world;
  PhysicsSystem physics{&world};
  BoxCollider2D* area = nullptr;
  BoxCollider2D* mover = nullptr;
};

TEST_F(TriggerTest, EnterAndExitFollowTransformMoves) {
  EXPECT_EQ(Step(), Log{});
  mover->transform()->setPosition({1.5f, 0, 0});  // edges touch: overlapping
  EXPECT_EQ(Step(), (Log{"area+mover", "mover+area"}));
  mover->transform()->setPosition({0.5f, 0, 0});
  EXPECT_EQ(Step(), Log{});  // still inside: no repeat
  mover->transform()->setPosition({3, 0, 0});
  EXPECT_EQ(Step(), (Log{"area-mover", "mover-area"}));
  // In and out again between two steps: nothing happened as far as triggers go.
  mover->transform()->setPosition({0, 0, 0});
  mover->transform()->setPosition({3, 0, 0});
  EXPECT_EQ(Step(), Log{});
}

TEST_F(TriggerTest, MovingTheTriggerItselfOrItsParent) {
  GameObject* rig = world.CreateObject("rig");
  area->transform()->SetParent(rig->transform());
  rig->transform()->setPosition({5, 0, 0});
  EXPECT_EQ(Step(), (Log{"area+mover", "mover+area"}));
  rig->transform()->setLocalEulerAngles({0, 0, 45});  // still overlapping when turned
  EXPECT_EQ(Step(), Log{});
  rig->transform()->setLocalScale({0.1f, 0.1f, 1});  // small, but still centred on the mover
  EXPECT_EQ(Step(), Log{});
  rig->transform()->setPosition({-5, 0, 0});
  EXPECT_EQ(Step(), (Log{"area-mover", "mover-area"}));
}

TEST_F(TriggerTest, DisableAndDeactivateSendExits) {
  mover->transform()->setPosition({0, 0, 0});
  Step();
  mover->setEnabled(false);
  EXPECT_EQ(Step(), (Log{"area-mover", "mover-area"}));  // the object is active: both sides hear it
  mover->setEnabled(true);
  EXPECT_EQ(Step(), (Log{"area+mover", "mover+area"}));
  mover->gameObject()->SetActive(false);
  EXPECT_EQ(Step(), (Log{"area-mover"}));  // an inactive object's components get nothing
  mover->gameObject()->SetActive(true);
  EXPECT_EQ(Step(), (Log{"area+mover", "mover+area"}));
  // Switched off and on between steps while still inside: no events.
  area->setEnabled(false);
  area->setEnabled(true);
  EXPECT_EQ(Step(), Log{});
  // The trigger flag itself cleared: the pair no longer counts.
  area->setIsTrigger(false);
  EXPECT_EQ(Step(), (Log{"area-mover", "mover-area"}));
}

TEST_F(TriggerTest, OnlyPairsWithATriggerAndNotWithinOneObject) {
  BoxCollider2D* solid = Make("solid", {5, 0, 0}, {1, 1});  // overlaps the mover, neither is a trigger
  auto* second = area->gameObject()->AddComponent<CircleCollider2D>();  // same object as the area
  second->setRadius(1);
  auto* ball = Make("ball", {0, 0, 0}, {0.5f, 0.5f});
  ball->setIsTrigger(true);  // two triggers do pair
  Log got = Step();
  EXPECT_EQ(got, (Log{"area+ball", "ball+area", "area+ball", "ball+area"}));  // box and circle of the area
  (void)solid;
  EXPECT_EQ(PhysicsScene::Of(&world).contactCount(), 2u);
}

TEST_F(TriggerTest, HooksMayChangeTheSceneWhileDispatching) {
  // A detector that switches off whatever enters it, as a pool would.
  struct Pooler : Component {
    ENG_COMPONENT(Pooler)
   public:
    void OnTriggerEnter2D(Collider2D* other) override { other->gameObject()->SetActive(false); }
  };
  area->gameObject()->AddComponent<Pooler>();
  BoxCollider2D* b = Make("b", {0.2f, 0, 0}, {0.5f, 0.5f});
  mover->transform()->setPosition({0, 0, 0});
  Log got = Step();
  // Both were entering; the first one's object is off before its own hook would run.
  EXPECT_EQ(got, (Log{"area+mover", "area+b"}));
  EXPECT_FALSE(mover->gameObject()->activeInHierarchy());
  EXPECT_FALSE(b->gameObject()->activeInHierarchy());
  EXPECT_EQ(Step(), (Log{"area-mover", "area-b"}));
  EXPECT_EQ(Step(), Log{});
}

TEST_F(TriggerTest, ManyCollidersPairCorrectly) {
  // A row of triggers and a row of bodies offset by half a step: each body touches two triggers.
  std::vector<BoxCollider2D*> bodies;
  for (int i = 0; i < 40; ++i) {
    auto* t = Make("t", {i * 2.0f, 10, 0}, {1.2f, 1});
    t->setIsTrigger(true);
    bodies.push_back(Make("b", {i * 2.0f + 1, 10, 0}, {1.2f, 1}));
  }
  Step();
  // 40 bodies, each between two triggers except the last; plus nothing with the area.
  EXPECT_EQ(PhysicsScene::Of(&world).contactCount(), 79u);
  for (auto* b : bodies) b->transform()->Translate({0, 5, 0});
  Step();
  EXPECT_EQ(PhysicsScene::Of(&world).contactCount(), 0u);
}

}  // namespace
