// Draggable instruments and the drag controller on a fixed clock.
#include "engine/physics/collider2d.h"
#include "engine/anim/animator.h"
#include "game/framework/registries.h"
#include "game/hospital/animal_base.h"
#include "game/input/practice_area.h"
#include "game/motion/path_movers.h"
#include "tests/game/input/touch_rig.h"

namespace {

using eng::TouchPhase;
using eng::Vec3;
using game::G_Following_Item;

constexpr int kItemLayer = 8, kTargetLayer = 9;

// Counts the raw gestures the controller passes on.
class RawCounter : public G_Following_Item {
  ENG_COMPONENT(RawCounter)
 public:
  int raw = 0;
  void OnGestureRaw(game::CGesture&) override { ++raw; }
};

struct Instruments : touchrig::TouchFixture {
  game::TouchItemControl* ctrl = nullptr;

  void SetUp() override {
    TouchFixture::SetUp();
    eng::Types::Add<RawCounter>("RawCounter").inherits<G_Following_Item>();
    ctrl = world->CreateObject("Controller")->AddComponent<game::TouchItemControl>();
    ctrl->m_ItemMask = 1u << kItemLayer;
    ctrl->Init();
    ctrl->Initilization();
    sm->m_itemController = ctrl;
  }

  // An instrument resting at (1.5, y) once on screen, entering from (2.5, y).
  template <class T = G_Following_Item> T* Item(const char* name, float y = 0.5f) {
    eng::GameObject* go = world->CreateObject(name);
    go->setLayer(kItemLayer);
    go->transform()->setPosition({0, y, 0});
    auto* col = go->AddComponent<eng::BoxCollider2D>();
    col->setSize({0.4f, 0.4f});
    T* it = go->AddComponent<T>();
    it->m_col = col;
    it->m_Offset = {-0.5f, 0.5f, 0};
    it->m_RayMask = 1u << kTargetLayer;
    it->e_NeedTarget = game::ETarget::t1;
    it->Init();
    it->Init_AtStart();
    return it;
  }

  game::scr_Target_Marker* Mark(const char* name, eng::Vec2 at, game::ETarget kind, bool tagged = true) {
    eng::GameObject* go = world->CreateObject(name);
    go->setLayer(kTargetLayer);
    if (tagged) go->setTag("Target");
    go->transform()->setPosition({at.x, at.y, 0});
    go->AddComponent<eng::BoxCollider2D>()->setSize({0.3f, 0.3f});
    auto* m = go->AddComponent<game::scr_Target_Marker>();
    m->e_Target = kind;
    return m;
  }

  bool Held(const G_Following_Item* it) const { return it->transform()->parent() == ctrl->transform(); }
  bool AtRest(const G_Following_Item* it) const {
    return it->b_mayTaken && !it->moving() && !Held(it) && it->gameObject()->activeInHierarchy();
  }
  void Drag(int id, eng::Vec2 from, eng::Vec2 to) {
    Touch(id, TouchPhase::Began, from.x, from.y);
    Step(3);
    Touch(id, TouchPhase::Moved, to.x, to.y);
    Step();
  }
};

TEST_F(Instruments, FullLifeSlideInCatchReleaseFlyBackSlideOut) {
  G_Following_Item* it = Item("Bandage");
  EXPECT_FALSE(it->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(it->f_move_speed, 0.75f * 2.0f / 2.15f);
  EXPECT_EQ(it->m_Spawn_Point, (Vec3{2.5f, 0.5f, 0}));
  EXPECT_EQ(it->m_Resp_Point, (Vec3{1.5f, 0.5f, 0}));

  it->Item_Move_On_Screen();
  EXPECT_TRUE(it->gameObject()->activeSelf());
  EXPECT_EQ(it->transform()->position(), it->m_Spawn_Point);
  Seconds(0.5f);  // sliding: a finger on it catches nothing
  Vec3 p = it->transform()->position();
  Touch(0, TouchPhase::Began, p.x, p.y);
  Step();
  EXPECT_FALSE(Held(it));
  Touch(0, TouchPhase::Ended, p.x, p.y);
  ASSERT_TRUE(StepUntil([&] { return it->b_OnScreen; }));
  EXPECT_EQ(it->transform()->position(), it->m_Resp_Point);
  EXPECT_EQ(area->onScreen, 1);
  EXPECT_TRUE(it->b_mayTaken);

  // Caught off-centre: it keeps the grab point, then shifts by the offset in 0.1 s.
  Touch(1, TouchPhase::Began, 1.6f, 0.45f);
  Step();
  EXPECT_TRUE(Held(it));
  EXPECT_EQ(SoundCount("s_Take"), 1);
  Step(3);
  Vec3 held = it->transform()->position();
  EXPECT_NEAR(held.x, 1.5f - 0.1f, 1e-4f);
  EXPECT_NEAR(held.y, 0.5f + 0.05f, 1e-4f);
  EXPECT_NEAR(held.z, -2, 1e-4f);

  // Dragged away from any target and let go: it flies back with the return sound.
  Touch(1, TouchPhase::Moved, -1, -0.5f);
  Step();
  EXPECT_NEAR(it->transform()->position().x, -1.2f, 1e-3f);  // the grab point and the offset travel along
  Touch(1, TouchPhase::Ended, -1, -0.5f);
  Step();
  EXPECT_FALSE(Held(it));
  EXPECT_TRUE(it->b_followed);
  Step();
  p = it->transform()->position();  // flying: cannot be caught
  Touch(2, TouchPhase::Began, p.x, p.y);
  Step();
  EXPECT_FALSE(Held(it));
  Touch(2, TouchPhase::Ended, p.x, p.y);
  ASSERT_TRUE(StepUntil([&] { return area->onResp == 1; }));
  EXPECT_EQ(it->transform()->position(), it->m_Resp_Point);  // its z included
  EXPECT_FALSE(it->b_followed);
  EXPECT_EQ(SoundCount("s_to_Resp"), 1);

  it->Item_Move_Off_Screen();
  EXPECT_FALSE(it->b_mayTaken);
  ASSERT_TRUE(StepUntil([&] { return !it->gameObject()->activeSelf(); }));
  EXPECT_EQ(it->transform()->position(), it->m_Spawn_Point);
  EXPECT_EQ(area->offScreen, 1);
  EXPECT_FALSE(it->b_OnScreen);
}

TEST_F(Instruments, ReleasedOnAWrongTargetItFliesBack) {
  Mark("Wrong", {-1, 0}, game::ETarget::t2);
  G_Following_Item* it = Item("Spray");
  it->Item_Move_On_Screen();
  ASSERT_TRUE(StepUntil([&] { return it->b_OnScreen; }));
  Drag(0, {1.5f, 0.5f}, {-0.9f, -0.05f});
  EXPECT_FALSE(it->Verify(it->transform()->position()));
  Touch(0, TouchPhase::Ended, -0.9f, -0.05f);
  ASSERT_TRUE(StepUntil([&] { return area->onResp == 1; }));
  EXPECT_EQ(SoundCount("s_to_Resp"), 1);
}

TEST_F(Instruments, VerifyFindsOnlyATaggedMarkOfTheRightKindUnderThePoint) {
  auto* good = Mark("Good", {-1, 0}, game::ETarget::t1);
  auto* wrong = Mark("Wrong", {1, 0}, game::ETarget::t3);
  Mark("Untagged", {0, 0.7f}, game::ETarget::t1, false);
  G_Following_Item* it = Item("Cream");
  struct Case {
    Vec3 at;
    bool ok;
    game::scr_Target_Marker* target;
  } cases[] = {
      {{-1, 0, 0}, true, good},
      {{-0.9f, 0.1f, -2}, true, good},   // inside, the instrument's depth does not matter
      {{-1.2f, 0, 0}, false, good},      // near but outside: the ray has no direction
      {{0, 0.7f, 0}, false, good},       // untagged: the mark found before is kept
      {{1, 0, 0}, false, wrong},         // tagged, wrong kind
  };
  for (const Case& c : cases) {
    EXPECT_EQ(it->Verify(c.at), c.ok) << c.at.x << "," << c.at.y;
    EXPECT_EQ(it->m_target, c.target) << c.at.x << "," << c.at.y;
  }
  EXPECT_TRUE(it->Verify({1, 0, 0}, 1u << kTargetLayer, game::ETarget::t3));
}

TEST_F(Instruments, SwitchedOffTheControllerKeepsTheInstrumentAndPassesRawGestures) {
  auto* it = Item<RawCounter>("Lens");
  it->Item_Move_On_Screen();
  ASSERT_TRUE(StepUntil([&] { return it->b_OnScreen; }));
  Touch(0, TouchPhase::Began, 1.5f, 0.5f);
  Step(3);
  ASSERT_TRUE(Held(it));
  ctrl->m_enabled = false;  // the instrument runs a sequence of its own
  int raw = it->raw;
  Vec3 at = it->transform()->position();
  Touch(0, TouchPhase::Moved, 0, 0);
  Step();
  Touch(0, TouchPhase::Ended, 0, 0);
  Step(3);
  EXPECT_TRUE(Held(it));
  EXPECT_EQ(it->transform()->position(), at);
  EXPECT_GE(it->raw, raw + 2);
  // Switched on again with its finger long gone: let go, never stuck.
  ctrl->m_enabled = true;
  Step();
  EXPECT_FALSE(Held(it));
  EXPECT_FALSE(ctrl->holding());
  ASSERT_TRUE(StepUntil([&] { return AtRest(it); }));
}

TEST_F(Instruments, TheCatchingFingerOwnsTheInstrument) {
  G_Following_Item* a = Item("A", 0.5f);
  G_Following_Item* b = Item("B", -0.5f);
  a->Item_Move_On_Screen();
  b->Item_Move_On_Screen();
  ASSERT_TRUE(StepUntil([&] { return a->b_OnScreen && b->b_OnScreen; }));
  Drag(0, {1.5f, 0.5f}, {0, 0.5f});
  ASSERT_TRUE(Held(a));
  Vec3 at = a->transform()->position();
  // Another finger on B: B is not caught, A neither moves nor drops.
  Touch(1, TouchPhase::Began, 1.5f, -0.5f);
  Step();
  Touch(1, TouchPhase::Moved, -1.5f, -0.5f);
  Step();
  EXPECT_FALSE(Held(b));
  EXPECT_TRUE(Held(a));
  EXPECT_EQ(a->transform()->position(), at);
  Touch(1, TouchPhase::Ended, -1.5f, -0.5f);
  Step(2);
  EXPECT_TRUE(Held(a));
  EXPECT_TRUE(AtRest(b));
  // The owner lifts: A goes home.
  Touch(0, TouchPhase::Ended, 0, 0.5f);
  Step();
  EXPECT_FALSE(Held(a));
  ASSERT_TRUE(StepUntil([&] { return AtRest(a); }));
}

// Copies on a tray lie closer than their colliders are wide: a touch takes the one
// whose collider centre is nearest the finger, never merely the first made, and never
// one that cannot be taken.
TEST_F(Instruments, OverlappingCollidersGiveTheNearestTakeableInstrument) {
  G_Following_Item* a = Item("A", 0.5f);
  G_Following_Item* b = Item("B", 0.25f);  // the colliders (0.4 high) overlap from 0.3 to 0.45
  a->Item_Move_On_Screen();
  b->Item_Move_On_Screen();
  ASSERT_TRUE(StepUntil([&] { return AtRest(a) && AtRest(b); }));
  struct Case {
    float y;
    bool bTakeable;
    G_Following_Item* taken;
  } cases[] = {
      {0.42f, true, a},   // in both, nearer A
      {0.33f, true, b},   // in both, nearer B
      {0.20f, true, b},   // in B only
      {0.33f, false, a},  // nearer B, but B cannot be taken now
  };
  for (const Case& c : cases) {
    b->b_mayTaken = c.bTakeable;
    Touch(0, TouchPhase::Began, 1.5f, c.y);
    Step(2);
    EXPECT_TRUE(Held(c.taken)) << c.y;
    EXPECT_FALSE(Held(c.taken == a ? b : a)) << c.y;
    Touch(0, TouchPhase::Ended, 1.5f, c.y);
    Step();
    b->b_mayTaken = true;
    ASSERT_TRUE(StepUntil([&] { return AtRest(a) && AtRest(b); })) << c.y;
  }
}

TEST_F(Instruments, AnEndLostWhileTheHubIsOffNeverLeavesAnInstrumentStuck) {
  G_Following_Item* it = Item("Pill");
  it->Item_Move_On_Screen();
  ASSERT_TRUE(StepUntil([&] { return it->b_OnScreen; }));
  Drag(3, {1.5f, 0.5f}, {0, 0});
  ASSERT_TRUE(Held(it));
  hub->SetWork(false);  // an advert covers the screen
  Touch(3, TouchPhase::Ended, 0, 0);
  Step(2);
  EXPECT_FALSE(Held(it));
  EXPECT_FALSE(ctrl->holding());
  hub->SetWork(true);
  ASSERT_TRUE(StepUntil([&] { return AtRest(it); }));
  EXPECT_EQ(area->onResp, 1);
}

TEST_F(Instruments, ScaleOffsetGrowsWhileHeldAndAlwaysShrinksBack) {
  G_Following_Item* it = Item("Big");
  it->m_Item_ScaleOffset = {0.5f, 0.5f, 0};
  G_Following_Item* plain = Item("Plain", -0.5f);
  it->Item_Move_On_Screen();
  plain->Item_Move_On_Screen();
  ASSERT_TRUE(StepUntil([&] { return it->b_OnScreen && plain->b_OnScreen; }));
  Touch(0, TouchPhase::Began, 1.5f, 0.5f);
  Step(4);
  EXPECT_EQ(it->transform()->localScale(), (Vec3{1.5f, 1.5f, 1}));
  Touch(0, TouchPhase::Ended, 1.5f, 0.5f);
  Step();
  // A touch that ends at once elsewhere, with nothing held, leaves the shrink running.
  Touch(1, TouchPhase::Began, -1.5f, 0.8f);
  Step();
  Touch(1, TouchPhase::Ended, -1.5f, 0.8f);
  Step(4);
  EXPECT_EQ(it->transform()->localScale(), (Vec3{1, 1, 1}));
  // A zero offset never changes the scale.
  Touch(2, TouchPhase::Began, 1.5f, -0.5f);
  Step(3);
  EXPECT_EQ(plain->transform()->localScale(), (Vec3{1, 1, 1}));
  Touch(2, TouchPhase::Ended, 1.5f, -0.5f);
  Step(3);
  EXPECT_EQ(plain->transform()->localScale(), (Vec3{1, 1, 1}));
}

TEST_F(Instruments, ZeroLengthMovesCompleteAtOnceAndSlidesNeverOverlap) {
  G_Following_Item* it = Item("Quick");
  it->f_move_speed = 0;
  it->f_follow_ToResp_speed = 0;
  it->v_move_pre_delay = {0, 0};
  it->Item_Move_On_Screen();
  Step(2);
  EXPECT_TRUE(it->b_OnScreen);
  EXPECT_EQ(it->transform()->position(), it->m_Resp_Point);

  // A slide out replaces the slide in, and the other way round.
  G_Following_Item* s = Item("Slow", -0.5f);
  s->Item_Move_On_Screen();
  Seconds(0.4f);
  s->Item_Move_Off_Screen();
  ASSERT_TRUE(StepUntil([&] { return !s->gameObject()->activeSelf(); }));
  EXPECT_EQ(area->onScreen, 1);  // only "Quick"
  EXPECT_EQ(area->offScreen, 1);
  s->Item_Move_On_Screen();
  Seconds(0.5f);
  s->Item_Move_Off_Screen();
  Seconds(0.1f);  // still waiting before its slide out
  s->Item_Move_On_Screen();
  ASSERT_TRUE(StepUntil([&] { return s->b_OnScreen; }));
  Seconds(1);
  EXPECT_TRUE(s->gameObject()->activeSelf());
  EXPECT_EQ(s->transform()->position(), s->m_Resp_Point);
  EXPECT_EQ(area->offScreen, 1);
}

TEST_F(Instruments, ParkedWhileHeldTheControllerForgetsIt) {
  G_Following_Item* it = Item("Parked");
  it->Item_Move_On_Screen();
  ASSERT_TRUE(StepUntil([&] { return it->b_OnScreen; }));
  Touch(0, TouchPhase::Began, 1.5f, 0.5f);
  Step(2);
  ASSERT_TRUE(Held(it));
  it->Init_AtStart();  // the area is left
  Step();
  EXPECT_FALSE(ctrl->holding());
  Touch(0, TouchPhase::Ended, 1.5f, 0.5f);
  Step(2);
  EXPECT_FALSE(it->gameObject()->activeSelf());
}

TEST_F(Instruments, ADroppedInstrumentOnItsTargetWorksThenComesBack) {
  auto* mark = Mark("Mark", {-1, 0}, game::ETarget::t1);
  auto* it = Item<game::Target_Drop_Item>("Drop");
  area->SetJob("job_test", 3);
  it->Item_Move_On_Screen();
  ASSERT_TRUE(StepUntil([&] { return it->b_OnScreen; }));
  Drag(0, {1.5f, 0.5f}, {-0.9f, 0});
  Touch(0, TouchPhase::Ended, -0.9f, 0);
  ASSERT_TRUE(StepUntil([&] { return it->working(); }));
  Vec3 p = it->transform()->position();
  EXPECT_NEAR(p.x, mark->transform()->position().x, 1e-5f);
  EXPECT_NEAR(p.y, mark->transform()->position().y, 1e-5f);
  EXPECT_EQ(area->m_JobCounter, 2);
  EXPECT_FALSE(it->b_mayTaken);
  ASSERT_TRUE(StepUntil([&] { return AtRest(it); }));
  EXPECT_EQ(area->onResp, 1);
}

// ---------------------------------------------------------------- Touch_Item

TEST_F(Instruments, TouchItemIgnoresTouchesForItsDeadTimeAndSettlesBack) {
  eng::GameObject* go = world->CreateObject("Flower");
  go->transform()->setPosition({0.5f, 0.25f, 0});
  auto* col = go->AddComponent<eng::BoxCollider2D>();
  auto* ti = go->AddComponent<game::Touch_Item>();
  ti->m_Collider = col;
  ti->m_curve_scale = eng::AnimationCurve{{0, 0}, {0.5f, 0.3f}, {1, 0}};
  ti->m_curve_X = eng::AnimationCurve{{0, 0}, {0.5f, 0.2f}, {1, 0}};
  ti->a_Touch_Sound = game::ESound::s_Coin;
  ti->Init();
  auto touchedByAFinger = [&] {
    if (eng::Physics2D::OverlapPoint({0.5f, 0.25f}) == col) ti->Touched();
  };
  touchedByAFinger();
  EXPECT_EQ(SoundCount("s_Coin"), 1);
  Seconds(0.5f);
  EXPECT_GT(go->transform()->position().y, 0.25f);
  EXPECT_GT(go->transform()->localScale().x, 1);
  touchedByAFinger();  // within the dead time: the collider is off
  EXPECT_EQ(SoundCount("s_Coin"), 1);
  Seconds(0.6f);
  EXPECT_EQ(go->transform()->position(), (Vec3{0.5f, 0.25f, 0}));
  EXPECT_EQ(go->transform()->localScale(), (Vec3{1, 1, 1}));
  touchedByAFinger();
  EXPECT_EQ(SoundCount("s_Coin"), 2);
  Seconds(0.3f);
  ti->Init_AtStart();  // a new visit mid-bounce: back in place and touchable
  EXPECT_EQ(go->transform()->position(), (Vec3{0.5f, 0.25f, 0}));
  EXPECT_EQ(go->transform()->localScale(), (Vec3{1, 1, 1}));
  EXPECT_TRUE(col->enabled());
}

}  // namespace

// An instrument in the hand lies under the point it tests: the default mask looks at
// the target marks' layers only, so Verify finds the mark below and not the
// instrument's own collider.
TEST_F(Instruments, DefaultMaskVerifiesTheMarkBelowAHeldInstrument) {
  eng::GameObject* go = world->CreateObject("Cream");
  go->setLayer(eng::Layers::Instruments);
  go->AddComponent<eng::BoxCollider2D>()->setSize({0.4f, 0.4f});
  go->setTag("Target");  // even a tagged instrument is not its own target
  auto* it = go->AddComponent<G_Following_Item>();
  it->e_NeedTarget = game::ETarget::t1;
  it->m_col = go->GetComponent<eng::BoxCollider2D>();
  it->Init();
  auto* mark = Mark("Wound", {0.5f, 0.5f}, game::ETarget::t1);
  mark->gameObject()->setLayer(eng::Layers::Target2);
  go->transform()->setPosition({0.5f, 0.5f, 0});
  EXPECT_TRUE(it->Verify({0.5f, 0.5f, 0}));
  EXPECT_EQ(it->m_target, mark);
}

// The patient's animator is its mover's; another animator below the character (a
// prop's, found first) must not get the mouth trigger.
TEST_F(Instruments, TakingOpensThePatientsMouthThroughItsMoverAnimator) {
  std::string err;
  auto controller = eng::AnimatorController::FromJson(
      nlohmann::json::parse(R"({"triggers": ["_openMouth", "_wideOpen"],
        "states": [{"name": "Idle"}, {"name": "OpenMouth_Seated"}, {"name": "WideOpen"}]})"),
      "test", err);
  ASSERT_TRUE(err.empty()) << err;
  eng::GameObject* lion = world->CreateObject("Lion");
  auto* prop = lion->AddComponent<eng::Animator>();  // a prop animator on the root
  prop->SetController(controller);
  auto* patient = lion->AddComponent<game::Animal_base>();
  patient->m_Animal = game::EAnimal::big_Lion;
  eng::GameObject* body = world->CreateObject("Body", lion->transform());
  auto* anim = body->AddComponent<eng::Animator>();
  anim->SetController(controller);
  auto* mover = body->AddComponent<game::MoverDirector>();
  mover->m_Animator = anim;
  patient->m_MoverDirector = mover;
  auto* reg = world->CreateObject("Animals")->AddComponent<game::Animals_manager>();
  reg->m_Animals = {patient};
  sm->m_Animals_manager = reg;
  game::Global::game_choosed_animal = game::EAnimal::big_Lion;

  struct Case { bool open, wide; const char* trigger; };
  for (Case c : {Case{true, false, "_openMouth"}, Case{false, true, "_wideOpen"}}) {
    SCOPED_TRACE(c.trigger);
    anim->ResetTrigger(c.trigger);
    prop->ResetTrigger(c.trigger);
    G_Following_Item* it = Item(c.open ? "Spray" : "Spatula");
    it->b_OpenMouth = c.open;
    it->b_WideOpenMouth = c.wide;
    it->Taken();
    EXPECT_TRUE(anim->IsTriggerSet(c.trigger));
    EXPECT_FALSE(prop->IsTriggerSet(c.trigger));
  }
  // A mouth already open (seated or standing) is not opened again.
  for (Case c : {Case{true, false, "_openMouth"}, Case{false, true, "_wideOpen"}}) {
    SCOPED_TRACE(c.trigger);
    anim->ResetTrigger(c.trigger);
    anim->Play(c.open ? "OpenMouth_Seated" : "WideOpen");
    G_Following_Item* it = Item(c.open ? "Spray2" : "Spatula2");
    it->b_OpenMouth = c.open;
    it->b_WideOpenMouth = c.wide;
    it->Taken();
    EXPECT_FALSE(anim->IsTriggerSet(c.trigger));
  }
}
