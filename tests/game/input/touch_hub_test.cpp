// The touch hub: classification, double taps, the per-frame limit, zones,
// registration and parking of receivers, the work flag and the button ray caster.
#include "tests/game/input/touch_rig.h"

#include "engine/physics/physics3d.h"
#include "game/framework/sdk_link.h"

namespace {

using game::CGesture;
using eng::TouchPhase;
using touchrig::RecordingReceiver;

// The limit is a distance of 25 px between start and end, not a limit per axis: (15, 20) gives the
// root of 225 + 400, which is 25, so it still counts. Movement matters only for phase 3; the other
// phases listed leave the type at none however far the finger went.
TEST(Gesture, ClassifiesTheEndOfATouch) {
  struct Case {
    int phase;
    eng::Vec2 end;
    CGesture::EType type;
  } cases[] = {
      {3, {25, 0}, CGesture::tap},       // exactly the limit is still a tap
      {3, {15, 20}, CGesture::tap},      // 25 px diagonally
      {3, {25.01f, 0}, CGesture::swipe}, // a little further is a swipe
      {3, {0, -300}, CGesture::swipe},
      {4, {0, 0}, CGesture::none},       // cancelled: never a tap
      {0, {0, 0}, CGesture::none},
      {1, {100, 0}, CGesture::none},
      {2, {0, 0}, CGesture::none},
  };
  for (const Case& c : cases) {
    CGesture g;
    g.startPoint = {100, 100};
    g.endPoint = g.startPoint + c.end;
    g.phase = c.phase;
    bool tap = g.SetType();
    EXPECT_EQ(g.type, c.type) << "phase " << c.phase << " end " << c.end.x << "," << c.end.y;
    // SetType sets g.type and also returns whether the result is a tap, so a swipe returns false
    // just as none does.
    EXPECT_EQ(tap, c.type == CGesture::tap);
  }
  CGesture fresh;
  EXPECT_EQ(fresh.id, -1);
  EXPECT_EQ(fresh.type, CGesture::none);
  // The two points are only 5 px apart, so the distance alone would make this a tap; it is the
  // phase that keeps the type at none.
  CGesture made({0, 0}, {3, 4}, 0.5f, 2);  // a fresh record is "began": never classified as a tap
  EXPECT_EQ(made.type, CGesture::none);
  EXPECT_EQ(made.tapCount, 2);
}

// FrameTime is read once, at the start of TouchFixture::SetUp, which copies it to dt and to the
// fixed clock. Tests that count frames against the double tap window rely on this step.
struct Hub : touchrig::TouchFixture {
  float FrameTime() const override { return 0.125f; }  // exact in binary: 0.25 s is two frames
};

TEST_F(Hub, QuickTapsReadTapDoubleTapTapAndTheWindowIsInclusive) {
  auto* r = Receiver<RecordingReceiver>("R");
  // Receiver() runs Init only, which does not put the receiver in the hub's list. After this call
  // the hub delivers to it, so these tests need no AddController.
  r->Initilization();
  Step(4);  // game time well past the first window
  // Sends a finished touch (phase 3) that moved 2 px, well inside the tap limit, and returns the
  // type the receiver recorded. SendGesture delivers at once, so no frame passes between the call
  // and the result.
  auto tapAt = [&](int finger) {
    hub->SendGesture({10, 10}, {12, 10}, 0, 1, 3, {}, finger);
    return r->seen.back().type;
  };
  EXPECT_EQ(tapAt(0), CGesture::tap);
  Step(2);  // exactly doubleTouchTime later
  EXPECT_EQ(tapAt(1), CGesture::doubleTap);  // fingers count alike
  // A double tap clears the stored time, so a third tap cannot pair with the second. Here game
  // time is 0.75 s (six frames of 0.125 s), so measured from 0 the next tap lies far outside the
  // 0.25 s window.
  EXPECT_EQ(hub->m_TouchTime, 0);
  EXPECT_EQ(tapAt(0), CGesture::tap);       // right after a double tap: a plain tap again
  Step(3);                                  // 0.375 s: too late
  EXPECT_EQ(tapAt(0), CGesture::tap);
}

TEST_F(Hub, ReadsAtMostTwoTouchesAFrameInTheEnginesOrder) {
  auto* r = Receiver<RecordingReceiver>("R");
  r->Initilization();
  Touch(5, TouchPhase::Began, 0, 0);
  Touch(6, TouchPhase::Began, 0.5f, 0);
  Touch(7, TouchPhase::Began, -0.5f, 0);
  Step();
  ASSERT_EQ(r->seen.size(), 2u);
  // The expected ids are asked from the engine instead of written as 5 and 6, because the rule is
  // about the engine's order, not the order in which the fingers were fed.
  EXPECT_EQ(r->seen[0].id, eng::Input::GetTouch(0).fingerId);
  EXPECT_EQ(r->seen[1].id, eng::Input::GetTouch(1).fingerId);
  EXPECT_EQ(r->seen[0].phase, 0);
  // The record carries the engine's data.
  Touch(5, TouchPhase::Moved, 0.25f, 0);
  r->seen.clear();
  Step();
  for (auto& g : r->seen)
    if (g.id == 5) {
      // Px puts the world origin at (400, 200) and 0.25 units at (450, 200), which gives the 50 px
      // delta. The start point stays where the finger went down.
      EXPECT_EQ(g.startPoint, Px(0, 0));
      EXPECT_EQ(g.endPoint, Px(0.25f, 0));
      EXPECT_EQ(g.deltaPos, eng::Vec2(50, 0));
      EXPECT_EQ(g.phase, 1);
    }
}

TEST_F(Hub, ZoneIncludesTheLeftAndBottomEdgesOnly) {
  // The object is built without Receiver(), because Init turns the screen fractions of activeZone
  // into pixels and the zone must be set before that: 0.25 of 800 is 200, and 0.25 of 400 is 100.
  auto* r = world->CreateObject("R")->AddComponent<RecordingReceiver>();
  r->activeZone = {0.25f, 0.5f, 0.5f, 0.25f};  // pixels: x 200..600, y 200..300
  r->Init();
  EXPECT_EQ(r->m_Resolution, (eng::Rect{200, 200, 400, 100}));
  struct Case {
    eng::Vec2 p;
    bool in;
  } cases[] = {{{200, 200}, true}, {{599.9f, 299.9f}, true}, {{600, 250}, false}, {{300, 300}, false},
               {{199.9f, 250}, false}, {{300, 199.9f}, false}};
  for (const Case& c : cases) {
    // Only the end point is filled in: the zone is judged by where the touch is now, not by where
    // it began.
    CGesture g;
    g.endPoint = c.p;
    r->OnGesture(g);
    EXPECT_EQ(r->m_InZone, c.in) << c.p.x << "," << c.p.y;
  }
  // With no width and height the half-open test accepts no point, not even the zone's own corner
  // at (400, 200).
  auto* empty = world->CreateObject("E")->AddComponent<RecordingReceiver>();
  empty->activeZone = {0.5f, 0.5f, 0, 0};
  empty->Init();
  CGesture g;
  g.endPoint = {400, 200};
  empty->OnGesture(g);
  EXPECT_FALSE(empty->m_InZone);
}

TEST_F(Hub, RegistrationKeepsOneEntryAndParkingRestoresTheFormerOrder) {
  auto* a = Receiver<RecordingReceiver>("A");
  auto* b = Receiver<RecordingReceiver>("B");
  auto* c = Receiver<RecordingReceiver>("C");
  auto* d = Receiver<RecordingReceiver>("D");
  auto* e = Receiver<RecordingReceiver>("E");
  for (auto* r : {a, b, c, d}) hub->AddController(r);
  // A second registration is ignored; it neither adds an entry nor moves b to the end.
  hub->AddController(b);
  hub->RemoveController(e);  // not registered: nothing happens
  using V = std::vector<game::TouchReceiver*>;
  EXPECT_EQ(hub->m_TouchReceivers, (V{a, b, c, d}));

  // All receivers but c move to the parked list. The walk goes from the back, so a, b, d are
  // parked as d, b, a.
  hub->BlockReceivers(true, c);
  EXPECT_EQ(hub->m_TouchReceivers, (V{c}));
  EXPECT_EQ(hub->m_block_this, (V{d, b, a}));
  hub->AddController(e);  // registered meanwhile: listens too
  hub->SendGesture({1, 1}, {1, 1}, 0, 1, 0, {}, 0);
  EXPECT_TRUE(a->seen.empty());
  EXPECT_EQ(c->seen.size(), 1u);
  EXPECT_EQ(e->seen.size(), 1u);

  // The parked list is emptied from its back too, and the two reversals cancel out: a, b, d come
  // back in their old order, but behind c and e, which stayed in the live list.
  hub->BlockReceivers(false, nullptr);
  EXPECT_EQ(hub->m_TouchReceivers, (V{c, e, a, b, d}));
  EXPECT_TRUE(hub->m_block_this.empty());

  // Removal takes an entry out of both lists.
  hub->BlockReceivers(true, c);
  hub->RemoveController(b);
  // Blocking again parks the list c, e, a, b, d from the back as d, b, a, e; taking b out leaves
  // d, a, e.
  EXPECT_EQ(hub->m_block_this, (V{d, a, e}));
}

// Dispatch walks the live list by index and tolerates changes. Once a removes itself from place 0,
// b slides into it while the walk goes on to place 1, which is now c; c then appends late at place
// 2, which is still reached.
TEST_F(Hub, ReceiversMayComeAndGoDuringDispatch) {
  auto* a = Receiver<RecordingReceiver>("A");
  auto* b = Receiver<RecordingReceiver>("B");
  auto* c = Receiver<RecordingReceiver>("C");
  auto* late = Receiver<RecordingReceiver>("Late");
  a->onGesture = [&](RecordingReceiver& self) { hub->RemoveController(&self); };
  c->onGesture = [&](RecordingReceiver&) { hub->AddController(late); };
  for (auto* r : {a, b, c}) hub->AddController(r);
  hub->SendGesture({1, 1}, {1, 1}, 0, 1, 0, {}, 0);
  EXPECT_EQ(a->seen.size(), 1u);
  EXPECT_TRUE(b->seen.empty());  // moved into the place a left: not visited this time
  EXPECT_EQ(c->seen.size(), 1u);
  EXPECT_EQ(late->seen.size(), 1u);  // appended during dispatch: the walk reaches it
  hub->SendGesture({1, 1}, {1, 1}, 0, 1, 0, {}, 0);
  EXPECT_EQ(a->seen.size(), 1u);
  // The list is now b, c, late, so b gets its first gesture. The callback of c adds late once
  // more, which the single-entry rule absorbs.
  EXPECT_EQ(b->seen.size(), 1u);

  // A receiver that is disabled leaves the hub (unless told to stay).
  b->setEnabled(false);
  EXPECT_FALSE(hub->IsRegistered(b));
  // With this flag cleared the receiver keeps its registration even when its whole object is
  // switched off.
  c->b_remove_OnDisable = false;
  c->gameObject()->SetActive(false);
  EXPECT_TRUE(hub->IsRegistered(c));
}

TEST_F(Hub, WithTheWorkFlagOffNothingIsReadAndAnEndIsLost) {
  auto* r = Receiver<RecordingReceiver>("R");
  r->Initilization();
  Touch(0, TouchPhase::Began, 0, 0);
  Step();
  ASSERT_EQ(r->seen.size(), 1u);
  hub->SetWork(false);
  Touch(0, TouchPhase::Ended, 0, 0);
  // The ended touch passes through the engine during these frames while the hub is not reading, so
  // there is nothing left to report when work resumes.
  Step(3);
  EXPECT_EQ(r->seen.size(), 1u);
  hub->SetWork(true);
  Step(2);
  EXPECT_EQ(r->seen.size(), 1u);  // the end was never reported
  EXPECT_TRUE(eng::Input::simulateMouseWithTouches());
}

// A link that reports an advert banner's strip.
struct BannerLink : game::SdkLink {
  BannerStrip strip;
  void IsZelk(std::function<void()> f) override { if (f) f(); }
  void StartingFrom50(std::function<void()> f) override { if (f) f(); }
  void BannerShow() override {}
  void InterstitialShow(std::function<void(bool)>, std::function<void(int)> closed) override { if (closed) closed(0); }
  bool GetMusic() override { return true; }
  bool GetSound() override { return true; }
  BannerStrip BannerPlace() override { return strip; }
};

TEST_F(Hub, ATouchThatBeginsOnTheBannersStripReachesNoReceiverFromItsStartToItsEnd) {
  BannerLink link;
  game::SdkLink::Set(&link);
  struct Restore {
    ~Restore() { game::SdkLink::Set(nullptr); }
  } restore;
  auto* r = Receiver<RecordingReceiver>("R");
  r->Initilization();
  // 400 px high, a strip of 0.25: 100 px at the bottom, or at the top.
  struct Case {
    game::SdkLink::BannerStrip strip;
    float startY, endY;
    bool reaches;
  } cases[] = {
      {{0.25f, false}, 50, 50, false},    // a tap on the strip
      {{0.25f, false}, 99, 300, false},   // a drag away from the strip stays the banner's
      {{0.25f, false}, 101, 101, true},   // just above it
      {{0.25f, false}, 300, 20, true},    // a drag from above ends on the strip: the receiver sees it end
      {{0.25f, true}, 350, 350, false},   // a strip at the top
      {{0.25f, true}, 50, 50, true},
      {{0, false}, 10, 10, true},         // no banner: the whole screen is the game's
  };
  for (const Case& c : cases) {
    link.strip = c.strip;
    r->seen.clear();
    eng::Input::Feed(0, TouchPhase::Began, {400, c.startY});
    Step();
    eng::Input::Feed(0, TouchPhase::Moved, {400, c.endY});
    Step();
    eng::Input::Feed(0, TouchPhase::Ended, {400, c.endY});
    Step(3);
    const std::string at = std::to_string(c.startY) + "->" + std::to_string(c.endY) + (c.strip.top ? " top" : "");
    if (c.reaches) {
      ASSERT_EQ(r->seen.size(), 3u) << at;
      EXPECT_EQ(r->seen.back().phase, 3) << at;
    } else {
      EXPECT_TRUE(r->seen.empty()) << at;
    }
  }
}

// ---------------------------------------------------------------- InputRaycast

struct Raycast : touchrig::TouchFixture {
  game::InputRaycast* ray = nullptr;
  game::ButtonBase* button = nullptr;
  touchrig::Target* target = nullptr;
  eng::BoxCollider* overlay = nullptr;

  // The button is 0.5 units wide at the origin, so it covers 350 to 450 px across and 150 to 250
  // px up. The overlay stands at z -5, between the camera at -10 and the button at 0, and at 10 by
  // 4 units it covers the whole 4 by 2 view; it starts disabled so that a test must ask for it.
  void SetUp() override {
    TouchFixture::SetUp();
    target = world->CreateObject("Target")->AddComponent<touchrig::Target>();
    eng::GameObject* bo = world->CreateObject("Button");
    bo->setLayer(5);
    bo->AddComponent<eng::BoxCollider>()->size = {0.5f, 0.5f, 0.1f};
    button = bo->AddComponent<game::ButtonBase>();
    button->m_receiver = target;
    // The button calls its target by method name, so this text must match a method that
    // RegisterTestTypes registered for Target.
    button->m_function = "Hit";
    button->m_AfterScaleDelay = 0;
    button->m_timePressed = 0.1f;
    button->Init();
    eng::GameObject* fo = world->CreateObject("Overlay");
    fo->transform()->setPosition({0, 0, -5});
    overlay = fo->AddComponent<eng::BoxCollider>();
    overlay->size = {10, 4, 0.1f};
    overlay->setEnabled(false);
    ray = world->CreateObject("Ray")->AddComponent<game::InputRaycast>();
    ray->m_UI_Camera = camera;
    ray->m_ButtonLayer = 1u << 5;
    ray->Init();  // registers itself
  }
};

TEST_F(Raycast, PressesWhenATouchEndsOnAButtonNeverWhenItGoesDown) {
  EXPECT_TRUE(hub->IsRegistered(ray));
  Touch(0, TouchPhase::Began, 0, 0);
  Step(4);
  EXPECT_TRUE(target->calls.empty());
  Touch(0, TouchPhase::Ended, 0, 0);
  Step(10);
  EXPECT_EQ(target->calls.size(), 1u);
  // Ending beside the button presses nothing.
  Touch(1, TouchPhase::Began, 1, 0);
  // The button ends 0.25 units from the centre, so a touch at x = 1 misses it clearly.
  Touch(1, TouchPhase::Ended, 1, 0);
  Step(10);
  EXPECT_EQ(target->calls.size(), 1u);
}

TEST_F(Raycast, TheOverlayColliderBlocksButtons) {
  // Layer 5 is the layer in the ray's m_ButtonLayer; the overlay joins it to take part in the
  // ray's search, and it is nearer to the camera than the button.
  overlay->gameObject()->setLayer(5);
  overlay->setEnabled(true);
  Touch(0, TouchPhase::Began, 0, 0);
  Touch(0, TouchPhase::Ended, 0, 0);
  Step(10);
  EXPECT_TRUE(target->calls.empty());
  overlay->setEnabled(false);
  Touch(0, TouchPhase::Began, 0, 0);
  Touch(0, TouchPhase::Ended, 0, 0);
  Step(10);
  EXPECT_EQ(target->calls.size(), 1u);
}

TEST_F(Raycast, AnEmptyZonePressesNothing) {
  ray->activeZone = {0, 0, 0, 0};
  // Init has already run in SetUp with the former zone; it must run again for the new fractions to
  // take effect.
  ray->Init();
  Touch(0, TouchPhase::Began, 0, 0);
  Touch(0, TouchPhase::Ended, 0, 0);
  Step(10);
  EXPECT_TRUE(target->calls.empty());
}

}  // namespace
