/*
 * Drives the movers, scalers and small visual effects of the motion code frame by frame and
 * compares their positions, scales, colours and reports with worked values. The fixtures build a
 * bare world in code, set fields directly and call Init, then start a run and move time on with
 * Step or StepUntil. Listeners such as Recorder append each report to a log, so a test can check
 * the order and the number of reports as well as the end state. Some listeners also start a new
 * run from inside a report, which covers the moment when one run ends and another begins. The
 * frame time is fixed, so the step counts in the tests stand for exact spans of time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/rig.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/motion/types.h"
#include "game/motion/visual_toolkit.h"
#include "engine/render/screen.h"

using namespace game;

namespace {

// Records the reports a mover or scaler sends, in order.
class Recorder : public GameObj_Base {
  ENG_COMPONENT(Recorder)
 public:
  std::vector<std::string> log;
  // Runs after the entry is logged, so a test can count the report and then call back into the
  // mover that is still sending it.
  std::function<void()> onComplite;
  void StartPoint(int v) override { log.push_back("start " + std::to_string(v)); }
  void ComplitePoint(int v) override { log.push_back("point " + std::to_string(v)); }
  void CompliteAnimation(EAnim a) override { log.push_back("anim " + std::string(Name(a))); }
  void Complite() override {
    log.push_back("done");
    if (onComplite) onComplite();
  }
  std::function<void(bool)> onScaled;
  void Complite(const std::string& s, bool v) override {
    log.push_back(s + (v ? " 1" : " 0"));
    if (onScaled) onScaled(v);
  }
};

// Plays the manager's part: it logs the named form of the report, as Recorder does, but can be
// assigned where a Game_Manager is wanted.
class PathArea : public Game_Manager {
  ENG_COMPONENT(PathArea)
 public:
  std::vector<std::string> log;
  std::function<void(bool)> onScaled;
  void Complite(const std::string& s, bool v) override {
    log.push_back(s + (v ? " 1" : " 0"));
    if (onScaled) onScaled(v);
  }
};

struct Motion : rig::Fixture {
  void SetUp() override {
    rig::Fixture::SetUp();
    RegisterMotionTypes();
    // One Step is 0.1 s, so Step(5) is half a second. The tolerances below are often one frame of
    // movement; changing this value breaks the step counts throughout.
    eng::Time::SetFixedFrameTime(0.1f);
    eng::Time::Reset();
  }
  eng::Transform* Point(const char* name, eng::Vec3 p) {
    auto* t = world->CreateObject(name)->transform();
    t->setPosition(p);
    return t;
  }
  // Init runs here, before the caller has set any field. A test that needs Init to run with its
  // own values calls it again, as the shaker test does.
  template <class T> T* Make(const char* name = "obj") {
    T* c = world->CreateObject(name)->AddComponent<T>();
    c->Init();
    return c;
  }
};

void ExpectNear(eng::Vec3 a, eng::Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// ---------------------------------------------------------------- MoverDirector

struct Director : Motion {
  MoverDirector* d = nullptr;
  Recorder* master = nullptr;
  eng::Transform* body = nullptr;
  // The path is an L: A to B is one unit to the right, B to C one unit up. One leg therefore tests
  // the facing and the other shows that a vertical move leaves it alone.
  eng::Transform *a = nullptr, *b = nullptr, *c = nullptr;
  void SetUp() override {
    Motion::SetUp();
    a = Point("A", {0, 0, 0});
    b = Point("B", {1, 0, 0});
    c = Point("C", {1, 1, 0});
    master = world->CreateObject("small_hippo")->AddComponent<Recorder>();
    d = world->CreateObject("Walker")->AddComponent<MoverDirector>();
    body = world->CreateObject("Body", d->transform())->transform();
    d->m_master_animal = master;
    // The same recorder takes both roles, so leg reports and final reports land in one log and
    // their relative order can be checked.
    d->m_GameObj = master;
    d->m_BodyTr = body;
    d->f_Scale_mult = 2;
    // Leg 0: waits 0.2 s, walks right in 1 s at scale 1 (x f_Scale_mult). Leg 1: up in
    // 0.5 s, shrinking from 1 to 0.5.
    d->m_Points = {CPoitsForMover{"", a, b, true, {1, 1}, false, 0.2f, 1.0f, EAnim::move},
                   CPoitsForMover{"", b, c, false, {1, 0.5f}, false, 0, 0.5f, EAnim::idle_stand}};
    d->Init();
    // Hidden before each test, so that Spawn has to begin from an inactive walker.
    d->SetObjActive(false);
  }
};

TEST_F(Director, WalksLegByLegWithDelaysFacingAndScale) {
  // The pair -1, -1 asks for the whole list: the log below runs from the start of leg 0 to the end
  // of leg 1.
  d->Spawn(Vec2i{-1, -1});
  ExpectNear(d->transform()->position(), {0, 0, 0});
  EXPECT_EQ(master->log, (std::vector<std::string>{"start 0"}));
  EXPECT_FLOAT_EQ(d->transform()->localScale().x, 2);  // f_Scale_mult x _scale.x
  EXPECT_LT(body->localScale().x, 0);                  // moving right: mirrored
  Step(2);                                             // the 0.2 s delay
  ExpectNear(d->transform()->position(), {0, 0, 0});
  Step(5);  // half of the 1 s leg
  // The leg covers 1 unit in 1 s, so a frame is 0.1 units; the slack of 0.11 allows for being one
  // frame early or late.
  EXPECT_NEAR(d->transform()->position().x, 0.5f, 0.11f);
  EXPECT_FLOAT_EQ(d->transform()->localScale().x, 2);  // no scale change on this leg
  // The third entry is the start of leg 1. The arrival is logged before it, and both carry the
  // number 1.
  ASSERT_TRUE(StepUntil([&] { return master->log.size() >= 3; }, 20));
  EXPECT_EQ(master->log[1], "point 1");
  EXPECT_EQ(master->log[2], "start 1");
  EXPECT_GT(body->localScale().x, 0);  // vertical leg: not mirrored
  // The last leg sends no "point 2". Its end shows as the animation report and then "done", which
  // makes five entries.
  ASSERT_TRUE(StepUntil([&] { return master->log.size() == 5; }, 20));
  EXPECT_EQ(master->log[3], "anim idle_stand");
  EXPECT_EQ(master->log[4], "done");
  ExpectNear(d->transform()->position(), {1, 1, 0});
  ExpectNear(d->transform()->localScale(), {0.5f, 0.5f, 0.5f});  // leg end, without f_Scale_mult
}

TEST_F(Director, RunsOnlyTheLegsAsked) {
  // Both ends of the range are inclusive, so 1, 1 is the single leg from B to C and the walker is
  // placed on B at once.
  d->Spawn(Vec2i{1, 1});
  ExpectNear(d->transform()->position(), {1, 0, 0});
  EXPECT_EQ(master->log, (std::vector<std::string>{"start 1"}));
  ASSERT_TRUE(StepUntil([&] { return master->log.size() == 3; }, 20));
  EXPECT_EQ(master->log[2], "done");
}

TEST_F(Director, EmptyOrOutOfRangeLegsDoNothing) {
  // With two legs the valid indices are 0 and 1. The pairs try a start past the end, an end past
  // the end, and a negative value on either side that is not the -1, -1 pair.
  for (Vec2i pts : {Vec2i{2, 2}, Vec2i{0, 5}, Vec2i{-2, 1}, Vec2i{1, -7}}) {
    d->SetObjActive(false);
    // A place on none of the legs: if a refused Spawn still put the walker on a start point, the
    // position check would show it.
    d->transform()->setPosition({9, 9, 0});
    d->Spawn(pts);
    Step(3);
    // The log is not cleared between pairs, so one stray report would also fail the pairs after
    // it.
    EXPECT_TRUE(master->log.empty()) << pts.x << "," << pts.y;
    ExpectNear(d->transform()->position(), {9, 9, 0});
  }
  d->m_Points.clear();
  d->Spawn();
  d->Play();
  Step(2);
  EXPECT_TRUE(master->log.empty());
}

TEST_F(Director, SetsEachAnimationOnceAndTakesAndReleasesTheFootsteps) {
  eng::GameObject* go = world->CreateObject("Anim");
  auto* animator = go->AddComponent<eng::Animator>();
  std::string err;
  // The one transition listens to _move. None names _idle_Stand, so that trigger can still be read
  // as set after the frames that StepUntil runs.
  animator->SetController(eng::AnimatorController::FromJson(
      nlohmann::json::parse(R"({"triggers": ["_idleX", "_move", "_idle_Stand", "_seat"],
        "states": [{"name": "Idle"}, {"name": "Walk"}],
        "transitions": [{"from": "*", "to": "Walk", "trigger": "_move"}]})"),
      "test", err));
  ASSERT_TRUE(err.empty()) << err;
  d->m_Animator = animator;
  // Adds a third leg from C back to A, so the animations run move, move, idle_stand: one repeat
  // and one change.
  d->m_Points.push_back(CPoitsForMover{"", c, a, false, {1, 1}, false, 0, 0.3f, EAnim::idle_stand});
  d->m_Points[1]._animation = EAnim::move;  // two moving legs: one trigger, one loop
  d->Spawn();
  EXPECT_TRUE(animator->IsTriggerSet("_move"));
  // Cleared by hand, so that a second setting at the start of leg 1 would be visible.
  animator->ResetTrigger("_move");
  ASSERT_TRUE(StepUntil([&] { return d->i_cur_point == 1; }, 30));
  EXPECT_FALSE(animator->IsTriggerSet("_move"));  // same animation as the leg before
  ASSERT_TRUE(StepUntil([&] { return d->i_cur_point == 2; }, 30));
  EXPECT_TRUE(animator->IsTriggerSet("_idle_Stand"));
  EXPECT_EQ(d->i_Steps, -1);  // no sound manager: nothing taken, nothing held
}

// Three loop channels serve every walker: one that is stopped, spawned again or
// hidden mid-walk gives its footsteps channel back.
TEST_F(Director, AWalkerEndedEarlyGivesBackItsFootstepsChannel) {
  SoundManager* snd = rig::MakeSound(*world, world->CreateObject("Game")->transform());
  snd->m_sounds = {{"", ESound::s_Steps1, rig::TestClip("test/steps.json")}};
  snd->Init();
  snd->m_isSoundPlay = true;
  d->m_Animator = world->CreateObject("Anim")->AddComponent<eng::Animator>();
  d->a_Steps_Sound = ESound::s_Steps1;
  // Counts the loop sources that are enabled, which is how a taken channel shows from outside.
  auto busy = [&] {
    int n = 0;
    for (eng::AudioSource* s : {snd->m_Sound_Loop, snd->m_Sound_Loop_2, snd->m_Sound_Loop_3}) n += s->enabled();
    return n;
  };
  struct Case { const char* how; std::function<void()> end; } cases[] = {
      {"stopped", [&] { d->Stop(); }},
      {"spawned again", [&] { d->Spawn(); }},
      {"hidden", [&] { d->SetObjActive(false); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.how);
    d->Spawn();
    // 0.6 s is 0.2 s of delay and 0.4 s of the 1 s leg, so the walk is cut well before its end.
    Step(6);  // past the delay: walking leg 0, footsteps on
    ASSERT_NE(d->i_Steps, -1);
    c.end();
    EXPECT_LE(busy(), 1);  // at most the new walk's own
    // Ends the new walk of the "spawned again" case. If the first walk had kept its channel,
    // busy() would still be 1 here, since i_Steps holds a single channel number.
    d->Stop();
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(d->i_Steps, -1);
  }
}

// ---------------------------------------------------------------- MovePointToPoint

struct PointToPoint : Motion {
  MovePointToPoint* m = nullptr;
  Recorder* rec = nullptr;
  eng::Transform *a = nullptr, *b = nullptr;
  void SetUp() override {
    Motion::SetUp();
    a = Point("A", {0, 0, 2});
    b = Point("B", {2, 0, 1});
    rec = world->CreateObject("Rec")->AddComponent<Recorder>();
    m = Make<MovePointToPoint>("Door");
    m->m_script_at_end = rec;
  }
};

TEST_F(PointToPoint, ArrivesAfterItsTimeWithWaitCurveAndNearestZ) {
  // The x of the offset is the wait in seconds before the move begins; it does not shift the path.
  m->m_Offset = {0.3f, 0, 0};
  m->b_nearestZ = true;
  // A flat curve at 1 times the factor 0.5 lifts y by 0.5 for the whole move, so the check need
  // not know the exact moment.
  m->m_CurveY = eng::AnimationCurve::Linear(0, 1, 1, 1);  // +1 x koef while moving
  m->f_curveY_koef = 0.5f;
  m->Play(a, b, true, 1.0f, false);
  m->PlayY(true, true);
  EXPECT_TRUE(m->m_enabled);
  Step(2);  // the 0.3 s wait: held at the start
  ExpectNear(m->transform()->position(), {0, 0, 2});
  // 0.8 s have passed, 0.3 s of them waiting: half of the 1 s move, so x is 1 of 2. A frame is 0.2
  // units, hence the slack of 0.21.
  Step(6);
  EXPECT_NEAR(m->transform()->position().x, 1.0f, 0.21f);
  EXPECT_NEAR(m->transform()->position().y, 0.5f, 1e-4f);  // the curve offset
  EXPECT_FLOAT_EQ(m->transform()->position().z, 1);        // the nearer z
  ASSERT_TRUE(StepUntil([&] { return !rec->log.empty(); }, 20));
  EXPECT_EQ(rec->log, (std::vector<std::string>{"done"}));
  ExpectNear(m->transform()->position(), {2, 0, 1});  // exactly on the end, curve or not
  Step(3);
  EXPECT_FALSE(m->m_enabled);  // released after the two-frame hold
}

TEST_F(PointToPoint, InactiveObjectOnlyJumpsToTheStart) {
  m->SetObjActive(false);
  // The first false picks the way back, so the start that it jumps to is B.
  m->Play(a, b, false, false);
  ExpectNear(m->transform()->position(), {2, 0, 1});
  EXPECT_FALSE(m->Running());
}

TEST_F(PointToPoint, RunStartedFromTheArrivalCallbackIsNotFrozen) {
  auto* area = world->CreateObject("Area")->AddComponent<PathArea>();
  m->m_manager_at_end = area;
  m->f_move_time = 0.5f;
  int arrivals = 0;
  rec->onComplite = [&] {
    // Guarded by the count: without it each arrival would send the door off again and the run
    // would never settle.
    if (++arrivals == 1) m->Play(false, false);  // straight back
  };
  // Called before the test has set either point; it must not upset the run started below once both
  // are assigned.
  m->Play(true, false);
  m->m_Point1 = a;
  m->m_Point2 = b;
  m->Play(true, false);
  ASSERT_TRUE(StepUntil([&] { return arrivals == 1; }, 20));
  EXPECT_EQ(area->log, (std::vector<std::string>{"move_point_to_point 1"}));  // both reports of the arrival
  // A release left over from the first run would fall in these frames and clear m_enabled under
  // the new run.
  Step(3);  // past the first run's two-frame hold
  EXPECT_TRUE(m->m_enabled);
  EXPECT_LT(m->transform()->position().x, 2.0f);
  ASSERT_TRUE(StepUntil([&] { return arrivals == 2; }, 20));
  ExpectNear(m->transform()->position(), {0, 0, 2});
  EXPECT_EQ(area->log.size(), 2u);
}

TEST_F(PointToPoint, AutoDisableFollowsEveryArrival) {
  m->b_AutoDisable = true;
  m->f_move_time = 0.2f;
  // Tries to restart at the arrival; the hiding still wins, and no run is left on the hidden
  // object.
  rec->onComplite = [&] { m->Play(false, false); };  // a new run from the report
  m->Play(a, b, true, false);
  ASSERT_TRUE(StepUntil([&] { return !rec->log.empty(); }, 20));
  EXPECT_FALSE(m->gameObject()->activeSelf());
  EXPECT_FALSE(m->Running());
}

TEST_F(PointToPoint, PlayReplacesARunningMove) {
  m->Play(a, b, true, 1.0f, false);
  Step(5);
  // Uses the two points kept from the first call and starts on point 2 itself, not from the place
  // reached, which is about x = 1.
  m->Play(false, false);  // back from point 2
  ExpectNear(m->transform()->position(), {2, 0, 1});
  ASSERT_TRUE(StepUntil([&] { return !rec->log.empty(); }, 20));
  EXPECT_EQ(rec->log.size(), 1u);  // the replaced run never reports
  ExpectNear(m->transform()->position(), {0, 0, 2});
}

// ---------------------------------------------------------------- TimeScale

struct Scaler : Motion {
  TimeScale* s = nullptr;
  Recorder *obj = nullptr, *mgrRec = nullptr;
  void SetUp() override {
    Motion::SetUp();
    obj = world->CreateObject("Obj")->AddComponent<Recorder>();
    s = world->CreateObject("Panel")->AddComponent<TimeScale>();
    s->transform()->setLocalScale({2, 2, 2});
    // The first curve opens from 0 to 1 and the second closes from 1 to 0; each is multiplied by
    // the base scale of 2.
    s->m_curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    s->m_curve2 = eng::AnimationCurve::Linear(0, 1, 1, 0);
    // The length of one run in seconds: five frames here.
    s->m_TimeScale = 0.5f;
    s->m_GameObj = obj;
    s->Init();
  }
};

TEST_F(Scaler, OpeningReportsOnlyOpenedAndClosingReportsClosedAndHides) {
  s->b_Y_axis = false;
  s->Play();
  EXPECT_FLOAT_EQ(s->transform()->localScale().x, 0);
  EXPECT_FLOAT_EQ(s->transform()->localScale().y, 2);  // that axis is not scaled
  Step(3);
  // Two or three frames of progress give 0.4 or 0.6 of the run, that is a scale of 0.8 or 1.2; the
  // slack accepts both.
  EXPECT_NEAR(s->transform()->localScale().x, 1.0f, 0.21f);  // half of the base scale 2
  Step(5);
  ExpectNear(s->transform()->localScale(), {2, 2, 2});
  EXPECT_EQ(obj->log, (std::vector<std::string>{"time_scale 1"}));
  obj->log.clear();
  s->m_AutoDisable = true;
  s->StartScale(false);
  Step(8);
  EXPECT_EQ(obj->log, (std::vector<std::string>{"time_scale 0"}));
  EXPECT_FALSE(s->gameObject()->activeSelf());
}

TEST_F(Scaler, OffsetIsTheBaseScaleAndLoopsEndAfterTheirCount) {
  s->m_Offset = {1, 3, 1};
  s->m_Loop = true;
  s->i_LoopCount_Disable = 3;
  s->Play();
  Step(3);
  // Half of the offset's y of 3. With the transform's own scale of 2 as the base it would be
  // around 1.
  EXPECT_NEAR(s->transform()->localScale().y, 1.5f, 0.31f);  // relative to m_Offset
  int frames = 0;
  // The limit of 100 frames turns a loop that never ends into a failed check instead of a hang.
  while (s->gameObject()->activeSelf() && frames < 100) { Step(); ++frames; }
  EXPECT_EQ(s->i_Loop_count, 3);
  // Three runs take 1.5 s and 0.3 s were stepped above, leaving 1.2 s or 12 frames. The slack is
  // about one frame for each run.
  EXPECT_NEAR(frames * 0.1f, 1.5f - 0.3f, 0.35f);  // three runs of 0.5 s
}

// A pop-up that, once open, pulses with its second curve in a loop (a bubble): the run
// its listener starts at the end of the opening is the one that goes on; the opening
// never plays again.
TEST_F(Scaler, ARunStartedByTheListenerAtTheEndIsNotReplacedByTheLoop) {
  // This curve stays between 1 and 1.1, so a pulse never takes the scale below the base of 2. The
  // opening curve starts at 0, and that is what tells the two apart.
  s->m_curve2 = eng::AnimationCurve({{0, 1}, {0.5f, 1.1f}, {1, 1}});
  s->m_Loop = true;
  s->b_use_only_at_Close = false;
  obj->onScaled = [&](bool) {
    // Must come before StartScale ends a run: with the listener still set, each pulse would call
    // back here and start another.
    s->m_GameObj = nullptr;  // the pulse reports nothing
    s->StartScale(false);
  };
  s->Play();
  float smallest = 10;
  for (int i = 0; i < 40; ++i) {
    Step();
    // The opening takes five frames; sampling begins with the eighth step, when just the pulse
    // should be running.
    if (i > 6) smallest = std::min(smallest, s->transform()->localScale().x);
  }
  // The opening's single report carries 0 with these settings, while the plain opening in the
  // first scaler test reports 1.
  EXPECT_EQ(obj->log, (std::vector<std::string>{"time_scale 0"}));
  EXPECT_GE(smallest, 2.0f - 1e-4f) << "the opening curve came back";
}

TEST_F(Scaler, StopToDefaultRunsBackToTheNearerEnd) {
  s->Play();
  // 0.4 s of 0.5 s is past the middle, so the nearer end is the fully open one and the scale goes
  // to 2, not 0.
  Step(4);  // t past 0.5
  s->StopToDefault();
  Step(4);
  ExpectNear(s->transform()->localScale(), {2, 2, 2});
  EXPECT_TRUE(obj->log.empty());  // no report from a stopped run
}

// ---------------------------------------------------------------- shaker and blinker

TEST_F(Motion, ShakerHalvesItsShakesAndKeepsItsRestWhenReplayed) {
  auto* sh = Make<Obj_Shaker>("Shaker");
  sh->f_ShakeTime = 0.8f;
  // Init again, now with the shake time of 0.8 s in place.
  sh->Init();
  sh->i_TargetShakeCounter = 3;
  sh->f_Percens_amplitude_counter = 0.5f;
  sh->m_Offset = {1, 0, 0};
  sh->transform()->setPosition({5, 0, 0});
  sh->Play();
  float maxDist = 0;
  std::vector<float> peaks;
  int frames = 0;
  while (sh->Shaking() && frames < 200) {
    float dist = std::fabs(sh->transform()->position().x - 5);
    maxDist = std::max(maxDist, dist);
    // Back at rest closes one shake and stores its largest distance. The test for maxDist above
    // zero skips rest frames on which nothing has moved yet.
    if (dist < 1e-4f && maxDist > 0) { peaks.push_back(maxDist); maxDist = 0; }
    Step();
    ++frames;
  }
  ASSERT_EQ(peaks.size(), 3u);
  EXPECT_NEAR(peaks[0], 1.0f, 1e-4f);
  EXPECT_NEAR(peaks[1], 0.5f, 1e-4f);
  EXPECT_NEAR(peaks[2], 0.25f, 1e-4f);
  // The factor of 0.5 shortens the shakes as well as lowering them: 0.8, 0.4 and 0.2 s, 1.4 s in
  // total.
  EXPECT_NEAR(frames * 0.1f, 0.8f + 0.4f + 0.2f, 0.45f);  // each shake half as long

  sh->i_TargetShakeCounter = 0;
  sh->Play();
  Step(2);  // off rest
  sh->Play();  // replayed mid-shake
  // The object is displaced when Play comes again. Taking that position as the new rest would make
  // it creep away a little with each replay.
  EXPECT_FLOAT_EQ(sh->m_Resp_pos.x, 5);
  sh->b_RespAfterStop = true;
  sh->Stop();
  EXPECT_FLOAT_EQ(sh->transform()->position().x, 5);
}

TEST_F(Motion, BlinkerStartsAtColourOneAndStopsAfterItsCountAtItsOwnColour) {
  eng::GameObject* go = world->CreateObject("Mark");
  auto* sr = go->AddComponent<eng::SpriteRenderer>();
  sr->color = {0.2f, 0.4f, 0.6f, 1};
  auto* bl = go->AddComponent<SinColorBlinker>();
  bl->m_render = sr;
  bl->m_Color1 = {1, 0, 0, 1};
  bl->m_Color2 = {0, 0, 1, 1};
  bl->f_ColorSpeed = 900;  // 90 degrees per frame
  bl->i_disableBlinkCounter = 2;
  bl->Init();
  bl->Play();
  // The mix follows the sine: 0 degrees gives an even blend, 90 degrees colour two, 270 degrees
  // colour one.
  Step();  // 0 degrees: half way
  EXPECT_NEAR(sr->color.r, 0.5f, 1e-4f);
  Step();  // 90 degrees: colour two
  EXPECT_NEAR(sr->color.b, 1.0f, 1e-4f);
  Step(2);  // 270 degrees: colour one
  EXPECT_NEAR(sr->color.r, 1.0f, 1e-4f);
  Step(3);  // 540
  EXPECT_TRUE(bl->m_enabled);
  // Two full turns are 720 degrees. At 540 above, one and a half turns were done, so it was still
  // running.
  Step(2);  // 720: the count of two ends
  EXPECT_FALSE(bl->m_enabled);
  // The end restores the colour the renderer had before blinking, which is neither of the two
  // blink colours.
  EXPECT_EQ(sr->color, (eng::Color{0.2f, 0.4f, 0.6f, 1}));
}

// ---------------------------------------------------------------- frame clips

TEST_F(Motion, SpriteClipsStepOnThePausableClock) {
  auto* anim = world->CreateObject("Anim")->AddComponent<SpriteObjAnimation>();
  auto* clock = world->CreateObject("Clock")->AddComponent<mTimer>();
  clock->Init();
  C_Animation clip;
  clip.m_animName = 1;
  clip.m_FPS = 5;  // a frame every 0.2 s
  for (int i = 0; i < 3; ++i) clip.m_Frames.push_back(world->CreateObject("F" + std::to_string(i), anim->transform()));
  anim->m_animations = {clip};
  // Matches m_animName, not a place in the list: the single clip sits at index 0.
  anim->m_autostartAnim = 1;
  auto* rec = world->CreateObject("Rec")->AddComponent<Recorder>();
  // Registers the method under the text name that AddCBFunc is given on the next line.
  eng::Types::Add<Recorder>("Recorder").method("LastFrame", [](Recorder& r) { r.log.push_back("last"); });
  anim->AddCBFunc(rec, "LastFrame");
  anim->Init();
  anim->PlayAnimation();
  auto shown = [&] {
    for (int i = 0; i < 3; ++i)
      if (anim->m_animations[0].m_Frames[i]->activeSelf()) return i;
    return -1;
  };
  EXPECT_EQ(shown(), 0);
  // 0.3 s falls within the second frame, which shows from 0.2 to 0.4 s.
  Step(3);
  EXPECT_EQ(shown(), 1);
  clock->SuspendGame(0);  // game time stops: so does the clip
  // A full second, enough to finish the 0.6 s clip if it ran on frame time instead of the
  // suspended clock.
  Step(10);
  EXPECT_EQ(shown(), 1);
  clock->ResumeGame(0);
  // 0.3 s before the pause and 0.4 s after it make 0.7 s, past the 0.4 s mark where the last frame
  // begins.
  Step(4);
  EXPECT_EQ(shown(), 2);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"last"}));
  Step(10);
  EXPECT_EQ(shown(), 2);  // not looping: stays on the last frame

  // Backwards it never reaches the last index, so it never reports.
  rec->log.clear();
  anim->m_forward = false;
  anim->PlayAnimation();
  Step(10);
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(rec->log.empty());
}

// ---------------------------------------------------------------- xCorrection

TEST_F(Motion, ScreenCorrectionOnThreeAspects) {
  auto* cam = world->CreateObject("Cam")->AddComponent<eng::Camera>();
  cam->transform()->setPosition({0, 0, -10});
  struct Case { int w, h; float scaled, edge; };
  // The edge is the width over the height, for a view one unit high on each side of its centre.
  // The divisors 1.2094 and 1.6125 lie slightly under the plain aspect ratios 1.2188 and 1.625
  // relative to 2340x1080, and the tolerance is tight enough to tell them apart.
  for (Case c : {Case{2340, 1080, 2.0f, 2.1667f}, Case{1920, 1080, 2.0f / 1.2094f, 1.7778f},
                 Case{2048, 1536, 2.0f / 1.6125f, 1.3333f}}) {
    eng::Screen::SetSize(c.w, c.h);
    // New objects for each size, because Init moves the object and a second pass would start from
    // the corrected place.
    auto* scaled = world->CreateObject("Scaled")->AddComponent<xCorrection>();
    scaled->transform()->setPosition({2, 0.5f, 0});
    scaled->Init();
    EXPECT_NEAR(scaled->transform()->position().x, c.scaled, 2e-3f) << c.w;
    EXPECT_FLOAT_EQ(scaled->transform()->position().y, 0.5f);

    auto* edge = world->CreateObject("Edge")->AddComponent<xCorrection>();
    edge->useAspectScale = false;
    edge->m_Camera = cam;
    edge->m_Anchor = eng::TextAnchor::MiddleRight;
    edge->m_Offset = {-0.25f, 0, 0};
    // Here x comes from the right edge plus the offset, for example 2.1667 - 0.25 = 1.9167, and
    // the 0 is replaced. The height of 0.3 stays, although the anchor is a middle one.
    edge->transform()->setPosition({0, 0.3f, 0});
    edge->Init();
    EXPECT_NEAR(edge->transform()->position().x, c.edge - 0.25f, 2e-3f) << c.w;
    EXPECT_FLOAT_EQ(edge->transform()->position().y, 0.3f);
  }
}

}  // namespace
