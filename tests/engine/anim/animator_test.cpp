/*
 * Tests the animator's state machine, the posing of objects from clip keys, controller loading and
 * the stand-alone clip player. Most tests call Tick with a chosen time step, so the expected
 * normalized times can be worked out by hand; the others step a World with a fixed frame time to
 * go through AnimatorSystem. The fixture tests share the controller in kController, and the plain
 * tests bring their own JSON. Frame time, resource root and controller cache are process-wide, so
 * tests that depend on them set them first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/anim.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/platform/resources.h"
#include "engine/render/sprite.h"

using namespace eng;

namespace {

// A patient-like controller: idle, walk, sit (plays once then idles), happy from anywhere.
const char* kController = R"({
  "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true, "tracks": [
      {"path": "Body", "property": "sprite", "keys": [[0, "art/a.svg"], [0.5, "art/b.svg"]]}]}},
    {"name": "Walk", "speed": 2, "clip": {"length": 1, "loop": true, "tracks": [
      {"property": "position.y", "keys": [[0, 0], [0.5, 1], [1, 0]]}]}},
    {"name": "Seat", "clip": {"length": 0.5, "tracks": [
      {"path": "Body", "property": "color", "keys": [[0, "#ffffff"], [0.5, [1, 1, 1, 0]]]},
      {"path": "Body", "property": "scale.x", "curve": {"linear": [0, 1, 0.5, 2]}}]}},
    {"name": "Happy"}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "trigger": "_move"},
    {"from": "Walk", "to": "Seat", "trigger": "_seat"},
    {"from": "Seat", "to": "Idle", "exitTime": 1},
    {"from": "*", "to": "Happy", "trigger": "_happy"},
    {"from": "Happy", "to": "Idle", "trigger": "_idleX", "exitTime": 0.5}
  ]})";

// One object with the animator and a child named Body, which the clip tracks address by path;
// tracks without a path pose the animator's own object. The world is declared before the system
// because the system is built from its address.
struct AnimatorTest : ::testing::Test {
  void SetUp() override {
    Time::SetFixedFrameTime(0.1f);
    Time::Reset();
    std::string err;
    controller = AnimatorController::FromJson(nlohmann::json::parse(kController), "test", err);
    // A fatal check: without a controller the rest of the set-up would have nothing to work on,
    // and the parser's message is printed.
    ASSERT_TRUE(controller) << err;
    go = world.CreateObject("Hippo");
    body = world.CreateObject("Body", go->transform());
    sprite = body->AddComponent<SpriteRenderer>();
    anim = go->AddComponent<Animator>();
    anim->SetController(controller);
    world.AddSystem(&system);
  }
  World world;
  AnimatorSystem system{&world};
  std::shared_ptr<const AnimatorController> controller;
  GameObject* go = nullptr;
  GameObject* body = nullptr;
  SpriteRenderer* sprite = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggersWaitUntilATransitionConsumesThem) {
  EXPECT_TRUE(anim->IsName("Idle"));
  anim->SetTrigger("_seat");  // Idle has no "_seat" transition: it stays set
  anim->Tick(0.1f);
  EXPECT_TRUE(anim->IsName("Idle"));
  EXPECT_TRUE(anim->IsTriggerSet("_seat"));
  anim->SetTrigger("_move");
  // Two triggers are waiting, but Idle only has a transition for _move, so _seat has to survive
  // this tick untouched.
  anim->Tick(0.1f);
  EXPECT_EQ(anim->GetCurrentStateName(), "Walk");
  EXPECT_FALSE(anim->IsTriggerSet("_move"));
  EXPECT_TRUE(anim->IsTriggerSet("_seat"));
  anim->Tick(0.1f);  // one transition per tick: now the waiting trigger is consumed
  EXPECT_EQ(anim->GetCurrentStateName(), "Seat");
  EXPECT_FALSE(anim->IsTriggerSet("_seat"));

  // ResetTrigger withdraws a waiting trigger.
  anim->Play("Idle");
  anim->SetTrigger("_move");
  anim->ResetTrigger("_move");
  anim->Tick(0.1f);
  EXPECT_TRUE(anim->IsName("Idle"));
  // An unknown trigger is ignored (logged), not stored.
  anim->SetTrigger("_nope");
  EXPECT_FALSE(anim->IsTriggerSet("_nope"));
}

// Triggers set in the same frame are consumed one a tick in the order they were
// set, whatever the order of the transitions in the file: a walker told "_idleX"
// then "_move" stands, then walks (and does not end standing while it moves).
TEST(AnimatorOrder, TriggersAreConsumedInTheOrderTheyWereSet) {
  std::string err;
  auto c = AnimatorController::FromJson(nlohmann::json::parse(R"({
    "states": [{"name": "Start"}, {"name": "Stand"}, {"name": "Walk"}, {"name": "Bow"}],
    "transitions": [
      {"from": "*", "to": "Walk", "trigger": "_move"},
      {"from": "*", "to": "Stand", "trigger": "_idleX"},
      {"from": "Bow", "to": "Start", "exitTime": 1}]})"),
                                        "order", err);
  ASSERT_TRUE(c) << err;
  World world;
  auto* a = world.CreateObject("Walker")->AddComponent<Animator>();
  a->SetController(c);
  // The triggers to set before the first tick, and the state expected after each tick.
  struct Case { std::vector<const char*> set; std::vector<const char*> states; };
  // The file lists the _move transition first, so the first case would start with Walk if file
  // order decided. The third tick in each case checks that no trigger is left over to cause
  // another change.
  Case cases[] = {
      {{"_idleX", "_move"}, {"Stand", "Walk", "Walk"}},
      {{"_move", "_idleX"}, {"Walk", "Stand", "Stand"}},
      {{"_idleX", "_move", "_idleX"}, {"Stand", "Walk", "Walk"}},  // set again while waiting: keeps its place
  };
  for (const Case& k : cases) {
    // The cases share one animator. Each uses up its triggers within its ticks, so nothing waiting
    // carries over into the next.
    a->Play("Start");
    for (const char* t : k.set) a->SetTrigger(t);
    std::vector<std::string> got;
    for (size_t i = 0; i < k.states.size(); ++i) {
      a->Tick(0.1f);
      got.push_back(a->GetCurrentStateName());
    }
    EXPECT_EQ(got, std::vector<std::string>(k.states.begin(), k.states.end())) << k.set[0] << " first";
  }
  // A transition on exit time goes before any waiting trigger.
  a->Play("Bow");
  // Bow has no clip, so its exit time is met on the first tick. Both that transition and the one
  // for _move could fire; the exit goes first and _move stays set for the next tick.
  a->SetTrigger("_move");
  a->Tick(0.1f);
  EXPECT_EQ(a->GetCurrentStateName(), "Start");
  a->Tick(0.1f);
  EXPECT_EQ(a->GetCurrentStateName(), "Walk");
}

TEST_F(AnimatorTest, ExitTimeAndAnyStateTransitions) {
  anim->Play("Seat");
  // Seat lasts 0.5 s, so four ticks of 0.1 s give 0.4 / 0.5 = 0.8, still short of its exit time of
  // 1.
  for (int i = 0; i < 4; ++i) anim->Tick(0.1f);
  EXPECT_TRUE(anim->IsName("Seat"));
  EXPECT_NEAR(anim->normalizedTime(), 0.8f, 1e-5f);
  anim->Tick(0.1f);  // normalized time reaches 1
  EXPECT_TRUE(anim->IsName("Idle"));
  EXPECT_EQ(anim->normalizedTime(), 0);

  anim->SetTrigger("_happy");  // from any state
  anim->Tick(0.1f);
  EXPECT_TRUE(anim->IsName("Happy"));
  anim->SetTrigger("_idleX");  // needs the trigger and the exit time: Happy has no length, so once it ran
  anim->Tick(0.1f);
  EXPECT_TRUE(anim->IsName("Idle"));

  // Speed scales state time: Walk runs at 2x, the animator at 0.5x -> 1x.
  anim->speed = 0.5f;
  anim->Play("Walk");
  // 0.25 s x 0.5 x 2 is 0.25 s in a clip of length 1. The height runs from 0 at time 0 to 1 at
  // 0.5, so halfway there it is 0.5.
  anim->Tick(0.25f);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_NEAR(go->transform()->localPosition().y, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, KeysPoseSpritesColoursAndTransforms) {
  anim->Tick(0.1f);
  EXPECT_EQ(sprite->sprite, Sprite::Load("art/a.svg"));
  anim->Tick(0.5f);  // time 0.6
  EXPECT_EQ(sprite->sprite, Sprite::Load("art/b.svg"));
  sprite->sprite = nullptr;  // someone else changes it between keys: not overwritten
  // Time 0.7 is still within the key set at 0.5. A sprite is written only when the current key
  // changes, so the null stays.
  anim->Tick(0.1f);
  EXPECT_EQ(sprite->sprite, nullptr);
  // 0.7 + 0.35 = 1.05, which the loop brings back to 0.05.
  anim->Tick(0.35f);  // wraps to 0.05: key 0 again
  EXPECT_EQ(sprite->sprite, Sprite::Load("art/a.svg"));

  anim->Play("Seat");
  // Half of Seat's 0.5 s: alpha is midway from 1 to 0, and scale x midway from 1 to 2.
  anim->Tick(0.25f);
  EXPECT_NEAR(sprite->color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(body->transform()->localScale().x, 1.5f, 1e-5f);
  EXPECT_NEAR(body->transform()->localScale().y, 1.0f, 1e-5f);  // other channels kept
}

TEST_F(AnimatorTest, SystemTicksOnlyEnabledAnimatorsOnActiveObjects) {
  anim->Play("Walk");
  world.Step();  // 0.1 s at 2x
  EXPECT_NEAR(anim->normalizedTime(), 0.2f, 1e-5f);
  // Time has to stand still both for a disabled component and, further down, for an enabled one on
  // an inactive object.
  anim->setEnabled(false);
  world.Step();
  EXPECT_NEAR(anim->normalizedTime(), 0.2f, 1e-5f);
  anim->setEnabled(true);
  go->SetActive(false);
  world.Step();
  EXPECT_NEAR(anim->normalizedTime(), 0.2f, 1e-5f);
  go->SetActive(true);
  world.Step();
  // 0.2 + 0.2: the animator goes on from where it stopped and does not catch up on the steps it
  // missed.
  EXPECT_NEAR(anim->normalizedTime(), 0.4f, 1e-5f);
}

TEST(AnimatorController, RejectsBrokenControllers) {
  // In order: no states, a repeated state name, a transition to an unknown state, one with neither
  // trigger nor exit time, a trigger missing from the declared list, an unknown track property, a
  // sprite key that is a number, and an unknown default state.
  const char* bad[] = {
      R"({"states": []})",
      R"({"states": [{"name": "A"}, {"name": "A"}]})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "trigger": "t"}]})",
      R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
      R"({"states": [{"name": "A"}], "triggers": ["x"], "transitions": [{"to": "A", "trigger": "y"}]})",
      R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "wobble", "keys": []}]}}]})",
      R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "sprite", "keys": [[0, 3]]}]}}]})",
      R"({"states": [{"name": "A"}], "defaultState": "B"})",
  };
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    // A fresh string for each case, so a message from an earlier one cannot satisfy the check that
    // an error is reported.
    std::string err;
    EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(b), "bad", err));
    EXPECT_FALSE(err.empty());
  }
}

TEST(AnimatorController, LoadsFromAssetsByPathAndCaches) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "anim_ctrl_test";
  fs::create_directories(root / "animators");
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before anything loads it.
  std::ofstream(root / "animators" / "door.json")
      << R"({"defaultState": "Shut", "states": [{"name": "Open"}, {"name": "Shut"}],
            "transitions": [{"to": "Open", "trigger": "_open"}]})";
  std::ofstream(root / "animators" / "broken.json") << "{ not json";
  Resources::SetRoot(root.string());
  // The cache outlives a single test, so it is emptied here to make the loads below read from the
  // new root.
  AnimatorController::ClearCache();

  World world;
  GameObject* go = world.CreateObject("Door");
  auto* a = go->AddComponent<Animator>();  // awoken at once, before the path is set
  a->controllerPath = "animators/door.json";
  // Were the controller not loaded by this call, _open would be an unknown trigger and be ignored,
  // and the tick below would stay in Shut.
  a->SetTrigger("_open");  // loads on first use
  // Shut is listed second, so this shows that defaultState decides and not the order of the
  // states.
  EXPECT_TRUE(a->IsName("Shut"));
  a->Tick(0.1f);
  EXPECT_TRUE(a->IsName("Open"));
  // The same pointer means that the animator and a direct Load share one cached controller.
  EXPECT_EQ(AnimatorController::Load("animators/door.json").get(), a->controller());

  auto* b = world.CreateObject("Broken")->AddComponent<Animator>();
  b->controllerPath = "animators/broken.json";
  b->Tick(0.1f);  // logged, nothing happens
  EXPECT_EQ(b->controller(), nullptr);
  EXPECT_EQ(b->GetCurrentStateName(), "");
  EXPECT_FALSE(AnimatorController::Load("../secrets.json"));
  // The root and the cache are put back before the directory goes, so later tests do not look into
  // a deleted folder.
  Resources::SetRoot("");
  AnimatorController::ClearCache();
  fs::remove_all(root);
}

TEST(ClipPlayer, LoopsOrStopsAndRegistersForScenes) {
  RegisterAnimTypes();
  RegisterAnimTypes();  // twice is harmless
  Time::SetFixedFrameTime(0.25f);
  Time::Reset();
  World world;
  AnimatorSystem system(&world);
  world.AddSystem(&system);
  GameObject* wheel = world.CreateObject("Wheel");
  auto* p = wheel->AddComponent<ClipPlayer>();
  const ComponentType* t = Types::Find("ClipPlayer");
  ASSERT_TRUE(t);
  FieldContext ctx;
  // Fills the clip through the registered field, the way scene data would. The JSON gives no
  // length, so the check below expects it to come from the last key, at time 1.
  ASSERT_TRUE(t->FindField("clip")->parse(
      *p, nlohmann::json::parse(R"({"loop": true, "tracks": [{"property": "rotation.z", "curve": {"linear": [0, 0, 1, -360]}}]})"),
      ctx))
      << ctx.error;
  EXPECT_FLOAT_EQ(p->clip.length, 1);
  p->Play();
  // One step is 0.25 s, a quarter of the turn to -360, so the angle is -90 and reads back as 270.
  world.Step();
  EXPECT_NEAR(wheel->transform()->localRotation().EulerZ(), 270, 1e-3f);  // -90 degrees
  world.Step();
  world.Step();
  world.Step();
  world.Step();  // 1.25 s: wrapped
  EXPECT_NEAR(wheel->transform()->localRotation().EulerZ(), 270, 1e-3f);
  EXPECT_TRUE(p->isPlaying());
  // Stop is called by its name, which exercises the registered method as well as the stopping
  // itself.
  p->Call("Stop");
  world.Step();
  EXPECT_NEAR(wheel->transform()->localRotation().EulerZ(), 270, 1e-3f);  // pose kept

  p->clip.loop = false;
  p->Play();
  // Five steps make 1.25 s, past the length of 1, so without looping the player has to stop by
  // itself.
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_NEAR(wheel->transform()->localRotation().EulerZ(), 0, 1e-3f);  // held at the end (-360)

  // The registration at the top also has to cover Animator, with the two fields that scene data
  // sets.
  const ComponentType* a = Types::Find("Animator");
  ASSERT_TRUE(a && a->FindField("controller") && a->FindField("speed"));
}

}  // namespace
