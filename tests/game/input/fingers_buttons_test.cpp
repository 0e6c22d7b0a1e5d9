// Hint fingers and buttons.
#include "engine/physics/physics3d.h"
#include "game/framework/fade_script.h"
#include "tests/game/input/touch_rig.h"

namespace {

using eng::TouchPhase;
using eng::Vec3;
using game::CFingerPrms;
using game::CGesture;
using game::EFinger;

// Builds a manager with one finger of each of three kinds, all children of its object, plus a
// sender that records the calls it gets. A test starts a hint through StartFinger, advances time
// or sends a gesture, then reads the sender's calls, the finger's active state and its position.
struct Fingers : touchrig::TouchFixture {
  game::Fingers_Manager* fm = nullptr;
  touchrig::Target* sender = nullptr;

  // The base SetUp comes first because the lines after it use world. The three fingers are
  // assigned before the manager's Init, and Init_AtStart runs last; afterwards the fingers are
  // hidden until StartFinger shows one.
  void SetUp() override {
    TouchFixture::SetUp();
    sender = world->CreateObject("Sender")->AddComponent<touchrig::Target>();
    eng::GameObject* root = world->CreateObject("Fingers");
    fm = root->AddComponent<game::Fingers_Manager>();
    fm->m_Finger_Touch = world->CreateObject("Touch", root->transform())->AddComponent<game::C_Finger>();
    fm->m_Finger_Slide = world->CreateObject("Slide", root->transform())->AddComponent<game::C_FingerSlide>();
    fm->m_Finger_Figure = world->CreateObject("Figure", root->transform())->AddComponent<game::C_FingerFigure>();
    // This is the length of one pulse. The waits in the pulse count test are worked out from it,
    // so changing it means changing them: three quarters of 0.2 s gives their 0.15 s.
    fm->m_Finger_Touch->m_Time = 0.2f;
    fm->Init();
    fm->m_Finger_Touch->Init();
    fm->m_Finger_Slide->Init();
    fm->m_Finger_Figure->Init();
    fm->Init_AtStart();
  }
  eng::Transform* Spot(const char* name, float x, float y) {
    eng::GameObject* go = world->CreateObject(name);
    go->transform()->setPosition({x, y, 0});
    return go->transform();
  }
  // For a tapping finger, time.x is the interval at which it swaps between two points and time.z
  // is the pulse count, rounded to a whole number. The default z of 0.25 therefore gives a hint
  // that pulses until it is answered or hidden.
  CFingerPrms Prm(EFinger kind, std::vector<eng::Transform*> pts, Vec3 time = {0.15f, 0.6f, 0.25f}) {
    CFingerPrms p;
    p._finger = kind;
    p._points = std::move(pts);
    p._time = time;
    p._senderScript = sender;
    p._function = "Hit";
    return p;
  }
  // Goes straight to the hub, so the effect can be checked without a Step. The distance between
  // from and to is what separates a tap from a swipe here: 10 units count as a tap, 200 as a
  // swipe.
  void Gesture(int phase, eng::Vec2 from, eng::Vec2 to) { hub->SendGesture(from, to, 0, 1, phase, {}, 0); }
};

TEST_F(Fingers, ATappingFingerEndsOnATapNotOnASwipe) {
  game::C_Finger* f = fm->m_Finger_Touch;
  fm->StartFinger(Prm(EFinger::Touch, {Spot("Spot", 0.5f, 0)}));
  EXPECT_TRUE(f->gameObject()->activeSelf());
  EXPECT_TRUE(hub->IsRegistered(f));
  EXPECT_EQ(SoundCount("s_FingerHelp"), 1);
  EXPECT_EQ(f->i_DisableCountTarget, 0);  // 0.25 rounds to 0: endless
  Seconds(3);
  EXPECT_TRUE(f->gameObject()->activeSelf());
  Gesture(3, {100, 100}, {300, 100});  // a swipe
  EXPECT_TRUE(sender->calls.empty());
  Gesture(3, {100, 100}, {110, 100});  // a tap
  EXPECT_EQ(sender->calls.size(), 1u);
  EXPECT_FALSE(f->gameObject()->activeSelf());
  EXPECT_FALSE(hub->IsRegistered(f));
}

// Each case is checked just before and just after its last pulse should end. For 3.5 the target is
// 4, so the pulses end at 0.15 + 3 * 0.2 = 0.75 s and the checks fall at 0.7 s and 0.9 s. A target
// of 0 borrows the timing of one pulse and must still be visible afterwards.
TEST_F(Fingers, PulseCountsRoundHalfToEvenAndHideTheFinger) {
  struct Case {
    float count;
    int target;
  } cases[] = {{0.25f, 0}, {2.5f, 2}, {3.5f, 4}, {3, 3}, {1.4f, 1}};
  for (const Case& c : cases) {
    fm->StartFinger(Prm(EFinger::Touch, {Spot("Spot", 0, 0)}, {0.15f, 0.6f, c.count}));
    game::C_Finger* f = fm->m_Finger_Touch;
    EXPECT_EQ(f->i_DisableCountTarget, c.target) << c.count;
    // The first pulse starts a quarter in: 0.15 s, then 0.2 s each.
    Seconds(0.15f + 0.2f * static_cast<float>(std::max(c.target, 1) - 1) - 0.05f);
    EXPECT_TRUE(f->gameObject()->activeSelf()) << c.count;
    Seconds(0.2f);
    EXPECT_EQ(f->gameObject()->activeSelf(), c.target == 0) << c.count;
    if (c.target) EXPECT_EQ(f->i_DisableCount, c.target);
    // The endless case would otherwise still be showing when the next one starts. The check after
    // the loop also proves that neither running out of pulses nor being hidden calls the sender.
    fm->HideFingers();
  }
  EXPECT_TRUE(sender->calls.empty());
}

TEST_F(Fingers, AFingerWithATouchDelayAnswersOncePerStart) {
  game::C_Finger* f = fm->m_Finger_Touch;
  // With a touch delay set, a held touch is enough to answer, without a tap. The hold lasts 1 s,
  // more than three times the delay, so a finger that failed to remember its answer would call
  // repeatedly.
  f->f_TouchTime = 0.3f;
  fm->StartFinger(Prm(EFinger::Touch, {Spot("Spot", 0, 0)}));
  Touch(0, TouchPhase::Began, 0, 0);
  for (int i = 0; i < 20; ++i) {  // a finger held for a second: a "none" gesture every frame
    Step();
    Touch(0, TouchPhase::Stationary, 0, 0);
  }
  EXPECT_EQ(sender->calls.size(), 1u);
  Touch(0, TouchPhase::Ended, 0, 0);
  Step(3);
  EXPECT_EQ(sender->calls.size(), 1u);
  // Started again, it answers again (once).
  fm->StartFinger(Prm(EFinger::Touch, {Spot("Spot2", 0, 0)}));
  Touch(1, TouchPhase::Began, 0, 0);
  Step(12);
  EXPECT_EQ(sender->calls.size(), 2u);
}

TEST_F(Fingers, ATappingFingerFollowsItsSpotAndADoubleOneAlternates) {
  eng::Transform* spot = Spot("Moving", 0.5f, 0.5f);
  game::C_Finger* f = fm->m_Finger_Touch;
  f->m_Offset.z = -1;
  fm->StartFinger(Prm(EFinger::Touch, {spot}));
  EXPECT_EQ(f->transform()->position(), (Vec3{0.5f, 0.5f, -1}));
  // No Step runs between moving the spot and reading the finger, so the finger has to follow
  // through the transform hierarchy and not through a per-frame update. That is why ending the
  // hint must hand it back to the manager's transform.
  spot->setPosition({-0.5f, 0.25f, 0});
  EXPECT_EQ(f->transform()->position(), (Vec3{-0.5f, 0.25f, -1}));
  f->OnTapped();
  EXPECT_EQ(f->transform()->parent(), fm->transform());  // home again

  // The swap interval is 0.5 s, so the checks at 0.55 s and 1.05 s each fall one step after a
  // swap: first on B, then on A again.
  fm->StartFinger(Prm(EFinger::Touch, {Spot("A", 1, 0), Spot("B", -1, 0)}, {0.5f, 0.6f, 0.25f}));
  EXPECT_EQ(f->transform()->position().x, 1);
  Seconds(0.55f);
  EXPECT_EQ(f->transform()->position().x, -1);
  Seconds(0.5f);
  EXPECT_EQ(f->transform()->position().x, 1);
}

TEST_F(Fingers, ASlidingFingerEndsOnASwipeNotOnATap) {
  game::C_FingerSlide* f = fm->m_Finger_Slide;
  fm->StartFinger(Prm(EFinger::Slide, {Spot("From", -1, 0), Spot("To", 1, 0.5f)}, {0.1f, 0.5f, 0.5f}));
  EXPECT_EQ(f->m_offset, (Vec3{2, 0.5f, 0}));
  // The slide waits 0.1 s and travels for 0.5 s, which puts the middle at 0.35 s. One 0.05 s step
  // covers 0.2 units, so the tolerance allows about half a step either way.
  Seconds(0.35f);  // half way
  EXPECT_NEAR(f->transform()->position().x, 0, 0.11f);
  Seconds(0.4f);   // at the end, waiting
  EXPECT_NEAR(f->transform()->position().x, 1, 1e-5f);
  Gesture(3, {100, 100}, {105, 100});
  EXPECT_TRUE(sender->calls.empty());
  Gesture(3, {100, 100}, {300, 100});
  EXPECT_EQ(sender->calls.size(), 1u);
  EXPECT_FALSE(f->gameObject()->activeSelf());
}

TEST_F(Fingers, AFigureJumpsBackWithBreakLoopAndClosesWithout) {
  game::C_FingerFigure* f = fm->m_Finger_Figure;
  f->t_TimeMove = 0.1f;
  std::vector<eng::Transform*> pts{Spot("P0", 0, 0), Spot("P1", 1, 0), Spot("P2", 1, 1)};
  fm->StartFinger(Prm(EFinger::Figure, pts));
  Seconds(0.2f);  // every lap starts with the 0.25 s pause, the first one too
  EXPECT_EQ(f->transform()->position().xy(), eng::Vec2(0, 0));
  // 0.05 + 0.1 per later segment: at P2 after two segments, then straight back to P0.
  ASSERT_TRUE(StepUntil([&] { return f->_pointNum == 2; }, 40));
  // _pointNum is the index of the point being approached. Going from 2 to 1 while standing at P0
  // shows that the lap restarted without a segment leading back to index 0.
  ASSERT_TRUE(StepUntil([&] { return f->_pointNum == 1; }, 40));
  EXPECT_EQ(f->transform()->position().xy(), eng::Vec2(0, 0));
  EXPECT_EQ(f->point2.xy(), eng::Vec2(1, 0));
  Seconds(0.2f);  // the lap pause is 0.25 s: still at P0
  EXPECT_EQ(f->transform()->position().xy(), eng::Vec2(0, 0));

  f->m_BreakLoop = false;
  // Restarts a hint that is still showing. The single call counted at the end shows that the
  // restart itself did not notify the sender.
  fm->StartFinger(Prm(EFinger::Figure, pts));
  ASSERT_TRUE(StepUntil([&] { return f->_pointNum == 0; }, 40));
  EXPECT_EQ(f->point1.xy(), eng::Vec2(1, 1));  // the closing segment P2 -> P0
  EXPECT_EQ(f->point2.xy(), eng::Vec2(0, 0));
  Gesture(0, {1, 1}, {1, 1});  // no break type set: any touch answers
  EXPECT_EQ(sender->calls.size(), 1u);
  EXPECT_FALSE(f->gameObject()->activeSelf());
}

// Slide and Figure need more than one point, Touch needs one that is not null, and the kind none
// starts nothing. The sound count shows that a rejected request stays silent as well as invisible.
TEST_F(Fingers, AKindGivenTooFewPointsDoesNothing) {
  fm->StartFinger(Prm(EFinger::Slide, {Spot("Only", 0, 0)}));
  fm->StartFinger(Prm(EFinger::Figure, {Spot("Only2", 0, 0)}));
  fm->StartFinger(Prm(EFinger::Touch, {}));
  fm->StartFinger(Prm(EFinger::Touch, {nullptr}));
  fm->StartFinger(Prm(EFinger::none, {Spot("X", 0, 0)}));
  Step(5);
  EXPECT_FALSE(fm->m_Finger_Touch->gameObject()->activeSelf());
  EXPECT_FALSE(fm->m_Finger_Slide->gameObject()->activeSelf());
  EXPECT_FALSE(fm->m_Finger_Figure->gameObject()->activeSelf());
  EXPECT_EQ(SoundCount("s_FingerHelp"), 0);
}

// ---------------------------------------------------------------- buttons

class FakePulse : public game::GameObj_Base {
  ENG_COMPONENT(FakePulse)
 public:
  int stops = 0;
  // Only counts, so a test can tell that the button stopped its idle pulse, and that it did so
  // once.
  void Stop_Immediately() { ++stops; }
};

// Supplies a receiver that records calls with their times, and a fader whose collider serves as
// the screen blocker. The blocker starts disabled, so finding it enabled means that a button
// switched it on.
struct Buttons : touchrig::TouchFixture {
  touchrig::Target* target = nullptr;
  eng::BoxCollider* blocker = nullptr;

  void SetUp() override {
    TouchFixture::SetUp();
    eng::Types::Add<FakePulse>("FakePulse").inherits<game::GameObj_Base>().method("Stop_Immediately", &FakePulse::Stop_Immediately);
    target = world->CreateObject("Receiver")->AddComponent<touchrig::Target>();
    eng::GameObject* fo = world->CreateObject("Fade");
    blocker = fo->AddComponent<eng::BoxCollider>();
    blocker->setEnabled(false);
    auto* fade = fo->AddComponent<game::FadeScript>();
    fade->m_collider = blocker;
    sm->m_fader = fade;
  }
  template <class T = game::ButtonBase> T* Button(const char* name) {
    eng::GameObject* go = world->CreateObject(name);
    // The scale is deliberately not one: a button that restored a unit scale after its animation,
    // instead of its own, would fail the scale checks. It is set before Init runs.
    go->transform()->setLocalScale({2, 2, 1});
    T* b = go->AddComponent<T>();
    b->m_col = go->AddComponent<eng::BoxCollider>();
    b->m_receiver = target;
    b->m_function = "Hit";
    b->m_function_2 = "Hit2";
    b->a_Sound = game::ESound::s_Seat_1;
    b->Init();
    return b;
  }
};

// With m_receiveAtEnd the call comes after press time plus pause, 0.5 + 0.2 = 0.7 s in the first
// case; without it the call comes at once although the animation still runs. The tolerance is one
// 0.05 s step plus rounding.
TEST_F(Buttons, TheCallComesAfterTheAnimationAndPauseOrAtOnce) {
  struct Case {
    bool atEnd;
    float time, pause, expected;
  } cases[] = {{true, 0.5f, 0.2f, 0.7f}, {false, 0.5f, 0.2f, 0}, {true, 0, 0, 0}, {true, 0, 0.2f, 0.2f}};
  for (const Case& c : cases) {
    auto* b = Button("B");
    b->m_receiveAtEnd = c.atEnd;
    b->m_timePressed = c.time;
    b->m_AfterScaleDelay = c.pause;
    target->calls.clear();
    target->times.clear();
    float t0 = eng::Time::time();
    b->ButtonPressed();
    // Sounds add up over the cases, so only their presence is checked, not an exact count.
    EXPECT_EQ(SoundCount("s_Seat_1") > 0, true);
    if (c.time > 0) EXPECT_FALSE(b->m_col->enabled());
    ASSERT_TRUE(StepUntil([&] { return !b->animating(); }, 100));
    ASSERT_EQ(target->calls.size(), 1u) << c.atEnd << " " << c.time;
    EXPECT_NEAR(target->times[0] - t0, c.expected, 0.051f) << c.atEnd << " " << c.time << " " << c.pause;
    EXPECT_TRUE(b->m_col->enabled());
    EXPECT_EQ(b->transform()->localScale(), (Vec3{2, 2, 1}));
    b->gameObject()->SetActive(false);
  }
}

// The two presses test separate conditions: first the flag is off on an active object, then the
// flag is on but the object is inactive. The steps afterwards give a delayed call time to show up.
TEST_F(Buttons, InactiveOrDeactivatedButtonsIgnorePresses) {
  auto* b = Button("B");
  b->b_activated = false;
  b->ButtonPressed();
  b->b_activated = true;
  b->gameObject()->SetActive(false);
  b->ButtonPressed();
  Step(30);
  EXPECT_TRUE(target->calls.empty());
  EXPECT_EQ(SoundCount("s_Seat_1"), 0);
}

TEST_F(Buttons, ParametersSpawnAndTheIdlePulseStopsAtOnce) {
  auto* b = Button("B");
  auto* pulse = world->CreateObject("Pulse")->AddComponent<FakePulse>();
  b->m_TimeScale = pulse;
  b->m_function = "WithPrm";
  b->m_send_params = true;
  b->m_params = {7, 0.5f};
  // Calling at once lets the parameters be checked without stepping through the animation.
  b->m_receiveAtEnd = false;
  b->ButtonPressed();
  EXPECT_EQ(pulse->stops, 1);
  ASSERT_EQ(target->calls, std::vector<std::string>{"WithPrm"});
  EXPECT_EQ(target->last._int, 7);
  EXPECT_EQ(target->last._float, 0.5f);
}

TEST_F(Buttons, OnlyACallingAnimationSwitchesTheBlockerOn) {
  auto* b = Button("B");
  b->m_blockControl = true;
  b->ButtonActivated();  // shown: no call, so no blocker nobody would switch off
  EXPECT_EQ(b->transform()->localScale(), (Vec3{0, 0, 0}));
  ASSERT_TRUE(StepUntil([&] { return !b->animating(); }, 100));
  EXPECT_FALSE(blocker->enabled());
  EXPECT_TRUE(target->calls.empty());
  b->ButtonPressed();
  EXPECT_TRUE(blocker->enabled());
}

// Three steps leave the press unfinished, with the collider still off. No step follows the
// reactivation, so collider and scale must be restored by the switching off and on itself.
TEST_F(Buttons, ButtonHiddenMidPressComesBackPressable) {
  auto* b = Button("B");
  b->ButtonPressed();
  Step(3);
  b->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);
  EXPECT_TRUE(b->m_col->enabled());
  EXPECT_EQ(b->transform()->localScale(), (Vec3{2, 2, 1}));
}

// Each half takes half of m_timePressed, 0.25 s. The down half ends at the curve's middle, where
// scale 2 * 0.5 = 1 is held and Hit is sent; the release half plays the rest and sends Hit2.
TEST_F(Buttons, AContinuousButtonHasADownAndAReleaseHalf) {
  auto* b = Button<game::ButtonContinuos>("C");
  b->m_timePressed = 0.5f;
  b->m_curvePress = eng::AnimationCurve{{0, 1}, {0.5f, 0.5f}, {1, 1}};
  b->ButtonDown();
  Seconds(0.3f);
  ASSERT_EQ(target->calls, std::vector<std::string>{"Hit"});
  EXPECT_NEAR(b->transform()->localScale().x, 1.0f, 1e-5f);  // held at the curve's middle
  b->ButtonPressed();  // the release half
  EXPECT_FALSE(b->b_activated);
  EXPECT_FALSE(b->m_col->enabled());
  b->ButtonPressed();  // not pressable meanwhile
  // At 0.2 s the 0.25 s release is still running, so Hit2 must not have arrived. The exact list
  // checked below also rules out an extra call from the ignored press.
  Seconds(0.2f);
  EXPECT_EQ(target->calls.size(), 1u);
  ASSERT_TRUE(StepUntil([&] { return b->b_activated; }, 100));
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Hit", "Hit2"}));
  EXPECT_TRUE(b->m_col->enabled());
  EXPECT_EQ(b->transform()->localScale(), (Vec3{2, 2, 1}));

  // With the screen blocker it stays pressable and blocks instead.
  b->m_blockControl = true;
  b->ScalingButtonOff();
  EXPECT_TRUE(b->b_activated);
  EXPECT_TRUE(blocker->enabled());
}

}  // namespace
