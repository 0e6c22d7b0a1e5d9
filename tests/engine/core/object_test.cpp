/*
 * Steps small worlds by hand and checks the order of component hooks, the timing of routines,
 * re-parenting, calls by name and copying. Probe's hooks append their tag and hook name to one
 * shared list, so a test can state a whole sequence of calls as a single expected vector. The
 * fixture fixes the frame time at 0.1 s and empties that list before each test, which makes the
 * frame counts exact. Routines start inside StartRoutine and then advance as the world is stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

using namespace eng;

namespace {
// Shared by every Probe in every world, so a test clears it after its setup when it wants to see
// later calls alone.
std::vector<std::string> g_events;

class Probe : public Component {
  ENG_COMPONENT(Probe)
 public:
  std::string tag = "p";
  void Awake() override { g_events.push_back(tag + ".Awake"); }
  void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
  void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
  void Start() override { g_events.push_back(tag + ".Start"); }
  void Update() override { g_events.push_back(tag + ".Update"); }
  void LateUpdate() override { g_events.push_back(tag + ".LateUpdate"); }
  void Hello() { g_events.push_back(tag + ".Hello"); }
};

// Logs just as Probe does, but is a type of its own, so an execution order can be given to it
// without moving plain Probes.
class Clock : public Probe {
  ENG_COMPONENT(Clock)
};

struct Fixture : ::testing::Test {
  void SetUp() override {
    Time::SetFixedFrameTime(0.1f);
    Time::Reset();
    g_events.clear();
  }
  World world;
};

// Counts once before its first wait, so the count is 1 as soon as the routine has started. It
// never ends by itself, and the int behind n must outlive it.
Routine Counter(int* n, float wait) {
  for (;;) {
    ++*n;
    co_await WaitSeconds(wait);
  }
}
}  // namespace

TEST_F(Fixture, LifecycleOrderAndActivation) {
  GameObject* parent = world.CreateObject("Parent");
  GameObject* child = world.CreateObject("Child", parent->transform());
  auto* p = child->AddComponent<Probe>();
  p->tag = "c";  // hooks ran already with the default tag
  EXPECT_EQ(g_events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  g_events.clear();
  // The child's own flag stays true; it goes inactive through its parent, and that alone brings
  // OnDisable.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  p->setEnabled(false);  // no second OnDisable
  p->setEnabled(true);   // inactive object: no OnEnable
  parent->SetActive(true);
  // Start has waited for this first step and runs once, ahead of Update. The hooks after the tag
  // change are logged as "c".
  world.Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(Fixture, AwakeWaitsForFirstActivationAndBatchOrder) {
  GameObject* off = world.CreateObject("Off");
  off->SetActive(false);
  off->AddComponent<Probe>();
  EXPECT_TRUE(g_events.empty());
  // Inside a batch the hooks are held back, so the tags set below are in place before Awake logs
  // them. EndBatch then runs every Awake before the first OnEnable, which lets one component rely
  // on another being awake.
  world.BeginBatch();
  auto* a = world.CreateObject("A")->AddComponent<Probe>();
  a->tag = "a";
  auto* b = world.CreateObject("B")->AddComponent<Probe>();
  b->tag = "b";
  EXPECT_TRUE(g_events.empty());
  world.EndBatch();
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
}

TEST_F(Fixture, ExecutionOrderPutsTheClockFirst) {
  auto* a = world.CreateObject("A")->AddComponent<Probe>();
  a->tag = "a";
  auto* c = world.CreateObject("C")->AddComponent<Clock>();
  c->tag = "clock";
  // Set after both components exist and still obeyed: the lower value goes first, although a was
  // created earlier. The order holds within each pass, and all Starts finish before the first
  // Update.
  world.SetExecutionOrder<Clock>(-100);
  g_events.clear();
  world.RunUpdates();
  EXPECT_EQ(g_events, (std::vector<std::string>{"clock.Start", "a.Start", "clock.Update", "a.Update"}));
}

TEST_F(Fixture, RoutineWaitsTable) {
  struct Case { float wait; int framesFor3; };
  // frame time 0.1 s: a 0.25 s wait resumes on the third frame after it began
  for (Case k : {Case{0.0f, 2}, Case{-1.0f, 2}, Case{0.1f, 2}, Case{0.25f, 6}, Case{0.3f, 6}}) {
    World w;
    Time::Reset();
    auto* host = w.CreateObject("H")->AddComponent<Probe>();
    int n = 0;
    host->StartRoutine(Counter(&n, k.wait));
    EXPECT_EQ(n, 1) << "start runs to the first wait";
    int frames = 0;
    // Going from 1 to 3 takes two waits, so the result is twice the frames of one wait: 0.25 s
    // needs 3 frames, giving 6. Zero and negative waits still cost one frame each, giving 2. The
    // cap of 100 ends the loop if a routine never resumes.
    while (n < 3 && frames < 100) { w.Step(); ++frames; }
    EXPECT_EQ(frames, k.framesFor3) << "wait " << k.wait;
  }
}

TEST_F(Fixture, RoutineStopRules) {
  GameObject* go = world.CreateObject("H");
  auto* host = go->AddComponent<Probe>();
  int a = 0, b = 0, c = 0;
  host->StartRoutine(Counter(&a, 0), "A");
  RoutineHandle hb = host->StartRoutine(Counter(&b, 0), "B");
  host->StartRoutine(Counter(&c, 0), "C");
  // Each counter reached 1 on starting and reaches 2 here. The two stopped below, one by name and
  // one by handle, stay at 2 while c goes on to 3.
  world.Step();
  host->StopRoutine("A");
  host->StopRoutine(hb);
  world.Step();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  host->setEnabled(false);  // a disabled host keeps its routines
  world.Step();
  EXPECT_EQ(c, 4);
  go->SetActive(false);  // an inactive object ends them
  // Activating again does not bring the routines back, so c stays at 4.
  go->SetActive(true);
  world.Step();
  EXPECT_EQ(c, 4);
  EXPECT_EQ(world.routineCount(), 0u);
  // starting on an inactive object does nothing
  go->SetActive(false);
  EXPECT_FALSE(host->StartRoutine(Counter(&c, 0)));
}

namespace {
Routine Child(std::vector<std::string>* log) {
  log->push_back("child-begin");
  co_await NextFrame();
  log->push_back("child-end");
}
// Awaiting another routine runs it at once up to its own first wait. When the child ends, the
// parent goes on in the same frame, and its end-of-frame wait is also met within that step, so one
// Step logs the last three entries.
Routine Parent(std::vector<std::string>* log) {
  log->push_back("parent-begin");
  co_await Child(log);
  log->push_back("parent-after");
  co_await EndOfFrame();
  log->push_back("parent-eof");
}
// Stopping from inside must not destroy the running coroutine under its own feet: it carries on to
// its next wait and is dropped there, so n ends at 2.
Routine SelfStop(Component* host, int* n) {
  ++*n;
  co_await NextFrame();
  host->StopAllRoutines();
  ++*n;  // still runs until the next wait
  co_await NextFrame();
  ++*n;
}
}  // namespace

TEST_F(Fixture, NestedRoutinesEndOfFrameAndSelfStop) {
  auto* host = world.CreateObject("H")->AddComponent<Probe>();
  std::vector<std::string> log;
  host->StartRoutine(Parent(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-begin"}));
  world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-after", "parent-eof"}));
  int n = 0;
  host->StartRoutine(SelfStop(host, &n));
  world.Step();
  // A second step gives the third increment its chance to happen; n must still be 2.
  world.Step();
  EXPECT_EQ(n, 2);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(Fixture, ReparentKeepsWorldPosition) {
  GameObject* a = world.CreateObject("A");
  a->transform()->setLocalPosition({10, 0, 0});
  a->transform()->setLocalScale({-2, 2, 1});
  a->transform()->setLocalRotation(Quat::EulerZ(90));
  GameObject* b = world.CreateObject("B");
  b->transform()->setPosition({11, 1, 0});
  // Keeping the world place means solving for new local values under a turned, mirrored parent.
  // The offset (1, 1) turned back by 90 degrees is (1, -1), and divided by the scale (-2, 2) it
  // gives a local position of (-0.5, -0.5).
  b->transform()->SetParent(a->transform(), true);
  Vec3 p = b->transform()->position();
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.y, 1, 1e-4);
  Vec3 back = a->transform()->InverseTransformPoint(a->transform()->TransformPoint({3, 4, 0}));
  EXPECT_NEAR(back.x, 3, 1e-4);
  EXPECT_NEAR(back.y, 4, 1e-4);
  // With no parent b becomes a root again, so its path is just "/B".
  b->transform()->SetParent(nullptr, false);
  EXPECT_EQ(world.Find("/B"), b);
  EXPECT_EQ(a->transform()->childCount(), 0);
}

TEST_F(Fixture, CallsByNameAndCopies) {
  // Call looks methods up by the name registered here. An unregistered name returns false and logs
  // nothing, however often it is tried.
  Types::Add<Probe>("Probe").field("tag", &Probe::tag).method("Hello", &Probe::Hello);
  GameObject* root = world.CreateObject("Root");
  GameObject* leaf = world.CreateObject("Leaf", root->transform());
  auto* p = leaf->AddComponent<Probe>();
  p->tag = "x";
  g_events.clear();
  EXPECT_TRUE(p->Call("Hello"));
  EXPECT_FALSE(p->Call("Missing"));
  EXPECT_FALSE(p->Call("Missing"));
  EXPECT_EQ(g_events, (std::vector<std::string>{"x.Hello"}));
  // Copies the whole subtree. The copied leaf is a new component with the same tag, and since
  // names are kept its path equals the original's.
  GameObject* copy = world.Instantiate(root);
  auto found = copy->GetComponentsInChildren<Probe>();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0], p);
  EXPECT_EQ(found[0]->tag, "x");
  EXPECT_EQ(found[0]->gameObject()->Path(), "/Root/Leaf");
}

// A move in an object's own axes turns with its world rotation (the parent's
// included) and is not stretched by its scale; Translate moves in world axes.
TEST(TransformAxes, TranslateSelfFollowsTheWorldRotationOnly) {
  World w;
  GameObject* parent = w.CreateObject("Carrier");
  parent->transform()->setLocalEulerAngles({0, 0, 90});
  parent->transform()->setLocalScale({3, 3, 1});
  GameObject* child = w.CreateObject("Trace", parent->transform());
  child->transform()->setLocalEulerAngles({0, 0, 90});  // 180 in all
  child->transform()->setPosition({1, 1, 0});
  // At 180 degrees the object's own x axis points along world -x, so (1, 1) becomes (0, 1). If the
  // parent's scale of 3 counted, x would end at -2.
  child->transform()->TranslateSelf({1, 0, 0});
  EXPECT_NEAR(child->transform()->position().x, 0, 1e-5f);
  EXPECT_NEAR(child->transform()->position().y, 1, 1e-5f);
  child->transform()->Translate({1, 0, 0});
  EXPECT_NEAR(child->transform()->position().x, 1, 1e-5f);
  EXPECT_NEAR(child->transform()->position().y, 1, 1e-5f);
}
