// The instruments that work while held, in the small cabinet on the fixed clock:
// the spray's life cycle (work only on a matching mark, progress kept over a release,
// the edges of particles and loop channel 3, the bandage colour, the job reported
// after the flight back), the rules of its family, the toothpaste and the wound
// cream with their blob pools, the inhaler with the sand clock, and the content
// rules of the registry.
#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particles.h"
#include "game/framework/ui_manager.h"
#include "game/instruments/held_checks.h"
#include "game/instruments/inhaler.h"
#include "game/instruments/instrument_services.h"
#include "game/instruments/paste.h"
#include "game/instruments/spray.h"
#include "game/minigames/sand_clock.h"
#include "game/motion/path_movers.h"
#include "game/ui/sliding_buttons.h"
#include "tests/game/hospital/cabinet_rig.h"

namespace {

using cabrig::CabinetFixture;
using eng::TouchPhase;
using game::EInstrument;
using game::ETarget;
using game::Global;

// The base of the fixtures below that need the whole cabinet. A test creates its instrument and
// marks, hands the plan to Play, then acts as one finger through Take, MoveTo and Release. Each of
// these runs the clock a step or two, and longer waits go through Seconds or StepUntil, so nothing
// progresses between calls. The marks and the instrument must exist before Play, because the plan
// refers to them.
struct Held : CabinetFixture {
  game::item_Desk* desk = nullptr;
  game::item_Candy* candy = nullptr;
  // Where the touch was last reported. Release ends the touch here, so the finger always lifts
  // where the last Take or MoveTo put it.
  eng::Vec3 finger{};

  void SetUp() override {
    CabinetFixture::SetUp();
    desk = Desk();
    // The second step of the plans Play builds. The candy looks for t2 on the second target layer,
    // so it has nothing in common with the t1 marks on the default layer that most instruments
    // here work on.
    candy = Instrument<game::item_Candy>("Candy", EInstrument::_candy_1, 0.3f, ETarget::t2, 1 << cabrig::kTargetLayer2);
    candy->m_Render = candy->gameObject()->AddComponent<eng::SpriteRenderer>();
    candy->m_Sprites = {eng::SpriteRef{}};
    big->m_Mouth_for_Candy = Mark("Mouth", {-0.4f, 0.5f}, ETarget::t2, cabrig::kTargetLayer2);
    // These flags are statics and would carry a value from one test into the next, so each test
    // starts with all six off.
    for (bool* f : {&Global::help_spray_angina, &Global::help_Eye_items, &Global::help_Ingalyator,
                    &Global::help_Shpatel, &Global::help_spray_mixture, &Global::help_earDrops})
      *f = false;
  }

  // A particle stream on an instrument.
  eng::ParticleSystem* Particles(game::G_Following_Item* it) {
    // A child of the instrument, so the stream travels with it while it is dragged.
    eng::GameObject* go = world->CreateObject("Particles", it->transform());
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    // The edge tests read isPlaying() before any mark has been reached, so the stream must not
    // start by itself.
    ps->playOnAwake = false;
    return ps;
  }

  // The plan's first step on the tray, then the candy; the close-up with the tray at rest.
  void Play(game::CInstrumentAnimal step, game::G_Following_Item* first) {
    // The step is taken by value, so marking it as being on the desk leaves the caller's copy
    // alone.
    step._onDesk = true;
    big->m_Instrument_order = {step, StepOf(EInstrument::_candy_1)};
    Enter();
    // A failed ASSERT returns only from the function it stands in. The wrapper makes Play stop
    // too, and the callers wrap Build and Play for the same reason.
    ASSERT_NO_FATAL_FAILURE(ToCloseUp());
    // Being at rest is not enough: the controller can still block taking at that moment, and the
    // Take that follows expects to pick the instrument up.
    ASSERT_TRUE(StepUntil([&] { return AtRest(first) && !ctrl->TakingBlocked(); }));
  }

  // Touches the instrument wherever it is now, so the same call serves for the first take and for
  // one after a flight back.
  void Take(game::G_Following_Item* it) {
    finger = it->transform()->position();
    Touch(0, TouchPhase::Began, finger);
    Step(2);
  }
  // The finger jumps in a single move with nothing in between, so marks lying on the way are not
  // touched. Exactly one step runs, which lets the tests check that an edge acts within that step.
  void MoveTo(eng::Vec3 at) {
    finger = at;
    Touch(0, TouchPhase::Moved, at);
    Step(1);
  }
  void Release() {
    Touch(0, TouchPhase::Ended, finger);
    Step(1);
  }
  // Takes the instrument, holds it over `at` for `seconds`, and lets go.
  void HoldOn(game::G_Following_Item* it, eng::Vec3 at, float seconds) {
    // The seconds count from after the step MoveTo runs, so the instrument is over the point
    // slightly longer than asked. Tolerances in the tests have to leave room for this.
    Take(it);
    MoveTo(at);
    Seconds(seconds);
    Release();
  }
  // A channel that has no source yet counts as silent.
  bool Loop3() const { return snd->m_Sound_Loop_3 && snd->m_Sound_Loop_3->isPlaying(); }
  // Counts over all the events logged so far, not since the last call. Two instruments that report
  // the same job therefore add up, as the eye drops and the tissue do to 2.
  int Done(const std::string& job) {
    int n = 0;
    for (auto& e : rig::Events("job_done"))
      if (e["name"] == job) ++n;
    return n;
  }
  static eng::Vec3 At(game::SinColorBlinker* m) { return m->transform()->position(); }
  // Clear of every mark in the tests that use it: their marks lie at x = -0.2 or further left,
  // this point at x = 0.4.
  eng::Vec3 Away() const { return {0.4f, -0.6f, 0}; }
};

// ---------------------------------------------------------------- the spray's life cycle

struct SprayCycle : Held {
  game::item_Spray* spray = nullptr;
  game::SinColorBlinker *bandage = nullptr, *other = nullptr;
  eng::ParticleSystem* mist = nullptr;
  std::unique_ptr<eng::AudioClip> loop;

  void SetUp() override {
    Held::SetUp();
    spray = Instrument<game::item_Spray>("Spray", EInstrument::_mixture);
    // Seconds of work on the mark. f_job_current counts up towards it, so 1.0 is half the job.
    spray->f_JobTime = 2;
    spray->b_ForBints = true;
    spray->c_BintColor = {0, 1, 0, 1};
    spray->e_Work_Sound = game::ESound::s_Spray_sound_loop;
    // The sound list below receives only a raw pointer, so the fixture keeps the clip alive for
    // the length of the test.
    loop = std::make_unique<eng::AudioClip>("loop", 8000, 1, std::vector<int16_t>(800, 100));
    snd->m_sounds.push_back({"s_Spray_sound_loop", game::ESound::s_Spray_sound_loop, loop.get()});
    mist = Particles(spray);
    spray->m_PS = mist;
    bandage = Mark("Bandage", {-0.6f, 0.0f}, ETarget::t1);
    // White to green changes red and blue only, which makes progress readable from red: 1 at the
    // start, 0.5 at half the job, 0 at the end.
    bandage->m_render->color = eng::Color::White();
    // A mark of another kind on the spray's layer, and one of its kind on another layer.
    other = Mark("Other", {-0.2f, 0.0f}, ETarget::t2);
    // No pointer is kept to this one; the test goes to its position directly. It differs from the
    // bandage only by layer, so work done here would mean the layer is being ignored.
    Mark("OffLayer", {-0.6f, -0.4f}, ETarget::t1, cabrig::kTargetLayer2);
    ASSERT_NO_FATAL_FAILURE(Play(StepOf(EInstrument::_mixture, {bandage}, {0}), spray));
  }
};

TEST_F(SprayCycle, WorksOnlyOnItsMarkKeepsProgressOverAReleaseAndReportsAfterTheFlightBack) {
  // One take covers all three places, so the zero is checked on an instrument that is held and
  // active, not on one at rest.
  Take(spray);
  // Off every mark, on a mark of another kind, on its kind but another layer: no work.
  for (eng::Vec3 at : {Away(), At(other), eng::Vec3{-0.6f, -0.4f, 0}}) {
    MoveTo(at);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(spray->f_job_current, 0) << at.x << "," << at.y;
  }
  MoveTo(At(bandage));
  Seconds(1.0f);
  float kept = spray->f_job_current;
  // One second was asked for; the tolerance covers the extra step MoveTo ran on the mark.
  EXPECT_NEAR(kept, 1.0f, 0.11f);
  // Moved off the mark and let go: it flies back with its progress.
  MoveTo(Away());
  Release();
  ASSERT_TRUE(StepUntil([&] { return AtRest(spray); }));
  // Compared with the value read before leaving the mark, so neither the move away, the release
  // nor the flight may add to the progress or reset it.
  EXPECT_FLOAT_EQ(spray->f_job_current, kept);
  EXPECT_EQ(Done(Global::job_Spray_Mixture), 0);

  Take(spray);
  MoveTo(At(bandage));
  // About 1 s of the 2 is left, since the second take goes on from the kept progress.
  ASSERT_TRUE(StepUntil([&] { return spray->b_job_complited; }, 2));
  // Done on the mark: it let itself go and reports only once it is back at rest.
  EXPECT_FALSE(ctrl->holding());
  EXPECT_EQ(Done(Global::job_Spray_Mixture), 0);
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_Spray_Mixture) == 1; }));
  EXPECT_FALSE(spray->b_mayTaken);
  // Back under its own tray slot, but no longer takeable.
  EXPECT_EQ(spray->transform()->parent(), desk->m_SpawnPoints[0]);
  // The spray let go by itself, while the simulated finger is still down. The touch has to be
  // ended separately.
  Release();
}

TEST_F(SprayCycle, EdgesStartAndStopTheMistAndLoopThreeAndTheBandageTurnsColour) {
  Take(spray);
  MoveTo(Away());
  EXPECT_FALSE(mist->isPlaying());
  EXPECT_FALSE(Loop3());
  // The second pass shows that the mist and the loop start again after having been stopped. The
  // two passes of 0.5 s also add up to the half job that the colour check below relies on.
  for (int pass = 0; pass < 2; ++pass) {
    MoveTo(At(bandage));
    EXPECT_TRUE(mist->isPlaying()) << pass;
    EXPECT_TRUE(Loop3()) << pass;
    Seconds(0.5f);
    MoveTo(Away());
    EXPECT_FALSE(mist->isPlaying()) << pass;
    EXPECT_FALSE(Loop3()) << pass;
  }
  // Half the work (1 of 2 s): half way from white to green; kept while off the mark.
  eng::Color half = bandage->m_render->color;
  // Red runs from 1 to 0, so 1 - 1/2 = 0.5. The tolerance is wider than for green because each of
  // the two arrivals adds a step of work, while green is 1 at both ends.
  EXPECT_NEAR(half.r, 0.5f, 0.06f);
  EXPECT_NEAR(half.g, 1.0f, 0.01f);
  MoveTo(At(bandage));
  ASSERT_TRUE(StepUntil([&] { return spray->b_job_complited; }, 2));
  EXPECT_NEAR(bandage->m_render->color.r, 0.0f, 0.01f);
  // The finger has not left the mark, so finishing the job must stop the mist and the loop just as
  // leaving does.
  EXPECT_FALSE(mist->isPlaying());
  EXPECT_FALSE(Loop3());
  Release();
}

// Needs no cabinet or plan, because the test calls the colour routine directly.
struct SprayColours : rig::Fixture {};

TEST_F(SprayColours, SavedColoursAndTheMarksSpritesAreWalkedUpToTheSmallerCount) {
  rig::Fixture& f = *this;
  eng::GameObject* go = f.world->CreateObject("Spray");
  auto* spray = go->AddComponent<game::item_Spray>();
  auto* markGo = f.world->CreateObject("Mark");
  auto* mark = markGo->AddComponent<game::scr_Target_Marker>();
  auto* a = markGo->AddComponent<eng::SpriteRenderer>();
  auto* b = f.world->CreateObject("B", markGo->transform())->AddComponent<eng::SpriteRenderer>();
  mark->m_Renders = {a, b};
  // The target is set by hand here, in place of the spray finding it under the finger.
  spray->m_target = mark;
  // One saved colour, two sprites: only the first is touched.
  spray->m_target_renders = {{nullptr, {1, 0, 0, 1}}};
  b->color = {0, 0, 1, 1};
  // True puts saved colours on the sprites. With one entry and two sprites only index 0 is walked,
  // so the second sprite stays blue.
  spray->CurrentTargetColorBint(true);
  EXPECT_EQ(a->color.r, 1);
  EXPECT_EQ(b->color.b, 1);
  // Three saved colours, two sprites: both saved, the third entry left alone.
  spray->m_target_renders = {{}, {}, {nullptr, {0.3f, 0.3f, 0.3f, 1}}};
  // False goes the other way, from the sprites into the saved entries. With three entries and two
  // sprites it walks indices 0 and 1; there is no sprite to read for index 2.
  spray->CurrentTargetColorBint(false);
  EXPECT_EQ(spray->m_target_renders[1]._color.b, 1);
  EXPECT_FLOAT_EQ(spray->m_target_renders[2]._color.r, 0.3f);
}

// Nose drops and the aid car spray have no job of their own and give "none". The registry test at
// the end shows the other half of this: an instrument listed under one of them must itself be of
// kind _earDrops or _mixture.
TEST(SprayJobs, TheKindNamesTheJob) {
  struct Case {
    EInstrument kind;
    std::string job;
  } cases[] = {{EInstrument::_mixture, Global::job_Spray_Mixture},   {EInstrument::_toothBrush, Global::job_ToothBrush},
               {EInstrument::_earDrops, Global::job_EarDrops},       {EInstrument::LEYKA, Global::job_LEYKA},
               {EInstrument::WashCloth, Global::job_WashCloth},      {EInstrument::_shpatel, Global::job_Shpatel},
               {EInstrument::_Eye_items, Global::job_Eye_items},     {EInstrument::_nouseDrops, "none"},
               {EInstrument::_spray_AidCar, "none"}};
  for (const Case& c : cases) EXPECT_EQ(game::item_Spray::JobFor(c.kind), c.job) << game::Name(c.kind);
}

// ---------------------------------------------------------------- the family's own rules

TEST_F(Held, EarDropsTiltOverTheEarDripAtTheEndAndTiltBackMirroredToo) {
  auto* drops = Instrument<game::item_Ear_Drops>("Drops", EInstrument::_earDrops);
  drops->m_Pivot = world->CreateObject("Pivot", drops->transform())->transform();
  // The angle at rest and the angle over the ear, in degrees.
  drops->v_Pivot_angles = {0, 40};
  drops->f_JobTime = 1;
  eng::ParticleSystem* ps = Particles(drops);
  drops->m_PS = ps;
  auto* ear = Mark("Ear", {-0.6f, 0.2f}, ETarget::t1);
  // Belongs to the step but is never visited, to show that finishing one ear is enough for the
  // job.
  auto* otherEar = Mark("OtherEar", {-1.2f, 0.2f}, ETarget::t1);
  ASSERT_NO_FATAL_FAILURE(Play(StepOf(EInstrument::_earDrops, {ear, otherEar}, {0}), drops));
  // Euler angles may be read back as 0 to 360. Values above 180 are shifted so that a tilt to the
  // other side compares as negative: 320 becomes -40.
  auto angle = [&] {
    float z = drops->m_Pivot->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  };
  Take(drops);
  MoveTo(At(ear));
  EXPECT_FALSE(ps->isPlaying());  // still tilting
  // Long enough for the tilt to finish. Only then does the stream start, although the ear was
  // reached earlier.
  Seconds(0.3f);
  EXPECT_NEAR(angle(), 40, 0.01f);
  EXPECT_TRUE(ps->isPlaying());
  MoveTo(Away());
  // The stream stops in the very step that leaves the ear, before the pivot has tilted back.
  EXPECT_FALSE(ps->isPlaying());
  Seconds(0.3f);
  EXPECT_NEAR(angle(), 0, 0.01f);
  // Mirrored, it tilts the other way.
  drops->m_Pivot->setLocalScale({-1, 1, 1});
  // The pivot's x scale is now -1, so the same 40 degrees must come out as -40.
  MoveTo(At(ear));
  Seconds(0.3f);
  EXPECT_NEAR(angle(), -40, 0.01f);
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_EarDrops) == 1; }));
  // The report comes only after the flight back, and by then the pivot has to be level again.
  EXPECT_NEAR(angle(), 0, 0.01f);
  // Done: both ears' marks are gone, the one never dripped on too.
  EXPECT_FALSE(ear->gameObject()->activeSelf());
  EXPECT_FALSE(otherEar->gameObject()->activeSelf());
  Release();
}

// Two instruments of one kind in one step. They are kept apart by layer: the drops find the eyes
// on the default layer, the tissue finds the tears on the second one.
struct EyeItems : Held {
  game::item_Eye_drops* drops = nullptr;
  game::item_Eye_Handkerchief* tissue = nullptr;
  std::vector<game::SinColorBlinker*> eyes, tears;

  // A method with a parameter and not part of SetUp, because the number of eyes shown differs
  // between the tests. Each test must call it first.
  void Build(int eyeCount) {
    drops = Instrument<game::item_Eye_drops>("EyeDrops", EInstrument::_Eye_items);
    tissue = Instrument<game::item_Eye_Handkerchief>("EyeTissue", EInstrument::_Eye_items, 0.5f, ETarget::t1,
                                                    1 << cabrig::kTargetLayer2);
    tissue->m_Render = tissue->gameObject()->AddComponent<eng::SpriteRenderer>();
    drops->f_JobTime = tissue->f_JobTime = 1;
    for (int i = 0; i < eyeCount; ++i) {
      // Eyes stand at x = -0.7 and -0.4, each with its tear 0.4 below it.
      eyes.push_back(Mark(("Eye" + std::to_string(i)).c_str(), {-0.7f + 0.3f * static_cast<float>(i), 0.3f}, ETarget::t1));
      tears.push_back(Mark(("Tear" + std::to_string(i)).c_str(), {-0.7f + 0.3f * static_cast<float>(i), -0.1f},
                           ETarget::t1, cabrig::kTargetLayer2));
    }
    // Full alpha to begin with, so the fade can be read as 1 minus the time spent on the mark.
    for (auto* m : eyes) m->m_render->color = eng::Color::White();
    for (auto* m : tears) m->m_render->color = eng::Color::White();
    // Both come on the tray; the tissue carries the tears as its marks.
    ASSERT_NO_FATAL_FAILURE(Play(StepOf(EInstrument::_Eye_items, tears, {0, 1}), drops));
  }
};

TEST_F(EyeItems, DropsAndTissueEachTreatBothEyesAndTheStepEndsWithTheSecond) {
  ASSERT_NO_FATAL_FAILURE(Build(2));
  // Jobs are counted per instrument, not per eye: drops and tissue make 2, though there are four
  // marks to treat.
  EXPECT_EQ(game::inst::JobsLeft(), 2);
  // The marks listed in the step are the tears, which belong to the tissue, so the drops must not
  // take them as their own.
  EXPECT_TRUE(drops->m_Help_Blinker.empty());
  // The drops: each eye fades while dripped on and is hidden at 0.2.
  Take(drops);
  MoveTo(At(eyes[0]));
  Seconds(0.4f);
  // With a job time of 1 s, 0.4 s takes alpha from 1 to about 0.6. Hidden at 0.2, an eye therefore
  // needs about 0.8 s.
  EXPECT_NEAR(eyes[0]->m_render->color.a, 0.6f, 0.06f);
  ASSERT_TRUE(StepUntil([&] { return !eyes[0]->gameObject()->activeSelf(); }, 2));
  EXPECT_TRUE(ctrl->holding());  // one eye left: still held
  MoveTo(At(eyes[1]));
  // Both eyes together give a single report.
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_Eye_items) == 1; }));
  Release();
  EXPECT_EQ(game::inst::JobsLeft(), 1);
  // The tissue greys as it wipes.
  ASSERT_TRUE(StepUntil([&] { return AtRest(tissue) && !ctrl->TakingBlocked(); }));
  // The tissue becomes takeable only after the drops have finished, hence the wait before this
  // take.
  Take(tissue);
  MoveTo(At(tears[0]));
  Seconds(0.4f);
  float grey1 = tissue->m_Render->color.r;
  EXPECT_LT(grey1, 1.0f);
  ASSERT_TRUE(StepUntil([&] { return !tears[0]->gameObject()->activeSelf(); }, 2));
  MoveTo(At(tears[1]));
  Seconds(0.2f);
  // The grey belongs to the tissue and not to the tear, so it carries over to the second one and
  // deepens from there.
  EXPECT_LT(tissue->m_Render->color.r, grey1);
  // The tissue reports under the same job name as the drops, so the total goes from 1 to 2.
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_Eye_items) == 2; }));
  EXPECT_EQ(game::inst::JobsLeft(), 0);
  Release();
}

// The number of eyes needed follows from the marks shown and is not fixed at two. With a fixed
// count neither instrument would ever report here.
TEST_F(EyeItems, APatientShowingOneEyeNeedsOneEyeTreated) {
  ASSERT_NO_FATAL_FAILURE(Build(1));
  // Longer than the roughly 0.8 s after which an eye is hidden, so one hold is enough.
  HoldOn(drops, At(eyes[0]), 1.2f);
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_Eye_items) == 1; }));
  ASSERT_TRUE(StepUntil([&] { return AtRest(tissue) && !ctrl->TakingBlocked(); }));
  HoldOn(tissue, At(tears[0]), 1.2f);
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_Eye_items) == 2; }));
}

// A brush or a depressor whose job is done stays on its tray slot, not takeable, and
// reports once; one with teeth left can be taken again.
template <class T> struct TeethCase : Held {};
using TeethKinds = ::testing::Types<game::item_toothBrush, game::item_shpatel>;
TYPED_TEST_SUITE(TeethCase, TeethKinds);

// Runs once for the brush and once for the depressor. The fixture depends on the type parameter,
// so inherited names must be reached through this->, and member templates need the template
// keyword.
TYPED_TEST(TeethCase, ADoneInstrumentIsNotTakeableOnItsReturnAndReportsOnce) {
  constexpr bool brush = std::is_same_v<TypeParam, game::item_toothBrush>;
  EInstrument kind = brush ? EInstrument::_toothBrush : EInstrument::_shpatel;
  const std::string& job = brush ? Global::job_ToothBrush : Global::job_Shpatel;
  auto* it = this->template Instrument<TypeParam>("Teeth", kind);
  it->m_Shaker = this->world->CreateObject("Body", it->transform())->template AddComponent<game::Obj_Shaker>();
  // For these two the value is a speed and not a duration: at 2 per second a tooth fades from 1 to
  // 0 in half a second.
  it->f_JobTime = 2;  // alpha per second
  auto* a = this->Mark("ToothA", {-0.7f, 0.3f}, ETarget::t1);
  auto* b = this->Mark("ToothB", {-0.4f, 0.3f}, ETarget::t1);
  // The depressor fades every sprite of its mark together.
  auto* second = this->world->CreateObject("Second", b->transform())->template AddComponent<eng::SpriteRenderer>();
  b->gameObject()->template GetComponent<game::scr_Target_Marker>()->m_Renders.push_back(second);
  // Its marks take the instrument's look (a dirty tooth, a sore throat) when the step
  // comes; the generic ring of a mark stays without one.
  it->m_Mark_Sprite = std::make_shared<eng::Sprite>();
  // On the same layer and of the same kind as the teeth but not in the step, so its sprite must
  // stay as it was.
  auto* other = this->Mark("Elsewhere", {0.4f, 0.3f}, ETarget::t1);
  eng::SpriteRef ring = other->m_render->sprite;
  ASSERT_NO_FATAL_FAILURE(this->Play(this->StepOf(kind, {a, b}, {0}), it));
  EXPECT_EQ(a->m_render->sprite, it->m_Mark_Sprite);
  EXPECT_EQ(b->m_render->sprite, it->m_Mark_Sprite);
  EXPECT_EQ(other->m_render->sprite, ring);
  // Half brushed, let go: the tooth keeps its colour, the instrument can be taken again.
  this->HoldOn(it, this->At(a), 0.2f);
  // 0.2 s at 2 per second takes off about 0.4, leaving about 0.6. The bounds only ask that the
  // tooth is partly faded.
  EXPECT_GT(a->m_render->color.a, 0.2f);
  EXPECT_LT(a->m_render->color.a, 0.8f);
  ASSERT_TRUE(this->StepUntil([&] { return this->AtRest(it); }));
  this->Take(it);
  this->MoveTo(this->At(a));
  // Goes on from the alpha left by the first hold.
  ASSERT_TRUE(this->StepUntil([&] { return !a->gameObject()->activeSelf(); }, 1));
  this->Release();
  ASSERT_TRUE(this->StepUntil([&] { return this->AtRest(it); }));
  // One tooth of the two is gone, so there is nothing to report yet, and the instrument must still
  // be takeable.
  EXPECT_EQ(this->Done(job), 0);
  // 0.7 s at 2 per second would take off 1.4, more than the whole alpha of 1, so one hold finishes
  // the tooth.
  this->HoldOn(it, this->At(b), 0.7f);
  if (!brush) {
    EXPECT_LE(second->color.a, 0.01f);
  }
  ASSERT_TRUE(this->StepUntil([&] { return this->Done(job) == 1; }));
  // Waits on after the first report, so that a second one would show up in the final count.
  this->Seconds(0.5f);
  EXPECT_FALSE(it->b_mayTaken);
  EXPECT_EQ(it->transform()->parent(), this->desk->m_SpawnPoints[0]);
  EXPECT_EQ(this->Done(job), 1);
}

TEST_F(Held, ThroatSprayHidesEachSoreSpotAndReportsAfterTheLast) {
  auto* throat = Instrument<game::item_Spray_Angina>("Throat", EInstrument::_spray_angina);
  throat->f_JobTime = 1;
  auto* s1 = Mark("Sore1", {-0.7f, 0.2f}, ETarget::t1);
  auto* s2 = Mark("Sore2", {-0.4f, 0.2f}, ETarget::t1);
  ASSERT_NO_FATAL_FAILURE(Play(StepOf(EInstrument::_spray_angina, {s1, s2}, {0}), throat));
  // The counter is filled from the step's marks, one job for each sore spot.
  EXPECT_EQ(throat->i_Need_Jobs_Counter, 2);
  HoldOn(throat, At(s1), 1.0f);
  EXPECT_FALSE(s1->gameObject()->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return AtRest(throat); }));
  // The instrument is back on the tray, but coming back does not report while a spot is left.
  EXPECT_EQ(Done(Global::job_Spray_Angina), 0);
  HoldOn(throat, At(s2), 1.0f);
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_Spray_Angina) == 1; }));
}

// ---------------------------------------------------------------- toothpaste and cream

struct Paste : Held {
  game::item_toothPaste* paste = nullptr;
  game::MoverDirector* spoon = nullptr;
  std::vector<game::subItem_fill*> blobs;
  std::vector<game::SinColorBlinker*> holes;
  std::vector<int> runs;  // the spoon's first leg of each run

  // Builds the toothpaste with its pot, spoon, blob pool and two holes. The pool size is a
  // parameter so that a test can run it dry.
  void Build(int blobCount) {
    paste = Instrument<game::item_toothPaste>("Paste", EInstrument::_toothPaste);
    eng::Transform* tr = paste->transform();
    eng::Transform* home = world->CreateObject("Home", tr)->transform();
    eng::GameObject* pot = world->CreateObject("Pot", tr);
    pot->transform()->setLocalPosition({0.2f, -0.1f, 0});
    eng::Transform* above = world->CreateObject("Above", pot->transform())->transform();
    above->setLocalPosition({0, 0.2f, 0});
    eng::Transform* in = world->CreateObject("In", pot->transform())->transform();
    eng::GameObject* sp = world->CreateObject("Spoon", tr);
    spoon = sp->AddComponent<game::MoverDirector>();
    spoon->m_GameObj = paste;
    // Home, above the pot, into it, above, home, and a last leg that stays at home. That last leg,
    // index 4, is the only one a loaded spoon runs; an empty one goes through all five.
    for (auto [a, b] : {std::pair{home, above}, {above, in}, {in, above}, {above, home}, {home, home}}) {
      game::CPoitsForMover l = Leg(a, b, 0.1f, game::EAnim::none);
      l._animalscaleKoef = false;
      spoon->m_Points.push_back(l);
    }
    paste->m_Spoon_mover = spoon;
    paste->m_Spoon_fill_point = world->CreateObject("Tip", sp->transform())->transform();
    paste->m_Filling = pot->transform();
    for (int i = 0; i < blobCount; ++i) {
      eng::GameObject* b = world->CreateObject(("Blob" + std::to_string(i)).c_str(), tr);
      auto* f = b->AddComponent<game::subItem_fill>();
      f->m_Render = b->AddComponent<eng::SpriteRenderer>();
      f->m_time_fill = 0.2f;
      // Blobs wait in the pool switched off until the spoon picks one up.
      b->SetActive(false);
      blobs.push_back(f);
    }
    paste->m_Fill_renders = blobs;
    for (int i = 0; i < 2; ++i) {
      holes.push_back(Mark(("Hole" + std::to_string(i)).c_str(), {-0.7f + 0.3f * static_cast<float>(i), 0.3f}, ETarget::t1));
      holes.back()->m_render->color = {0.2f, 0.1f, 0.1f, 1};
      holes.back()->gameObject()->SetActive(false);  // the paste shows its holes itself
    }
    ASSERT_NO_FATAL_FAILURE(Play(StepOf(EInstrument::_toothPaste, holes, {0}), paste));
  }
  // The index of the blob on the spoon; below zero the spoon is empty.
  bool Loaded() const { return paste->i_current_fill >= 0; }
};

TEST_F(Paste, TheSpoonLoadsInThePotAFingerLiftedEarlyDropsItLoadedAndAHoleIsFilledOnce) {
  ASSERT_NO_FATAL_FAILURE(Build(2));
  for (auto* h : holes) EXPECT_TRUE(h->gameObject()->activeSelf());
  EXPECT_FALSE(Loaded());
  // Taken and let go at once: the spoon still dips and comes back loaded, then the
  // toothpaste flies back with the paste on it.
  Take(paste);
  // Input is switched off while the spoon runs its legs. The finger lifted in the next line must
  // still be noticed once the run is over.
  EXPECT_FALSE(ctrl->m_enabled);
  Release();
  ASSERT_TRUE(StepUntil([&] { return AtRest(paste); }));
  EXPECT_TRUE(Loaded());
  EXPECT_TRUE(ctrl->m_enabled);
  // The blob hangs on the spoon's tip and no longer on the toothpaste, so it moves with the spoon.
  EXPECT_EQ(blobs[0]->transform()->parent(), paste->m_Spoon_fill_point);
  // Loaded, the next take runs only the last leg; kept down, it is dragged to a hole.
  Take(paste);
  EXPECT_EQ(spoon->i_cur_point, 4);
  Seconds(0.2f);
  EXPECT_TRUE(ctrl->m_enabled);
  MoveTo(At(holes[0]));
  // The finger lifts right after reaching the hole. The filling still runs to its end without it.
  Release();
  ASSERT_TRUE(StepUntil([&] { return !holes[0]->gameObject()->activeSelf(); }, 3));
  // The blob has been used up, so the next take has to dip into the pot again.
  EXPECT_FALSE(Loaded());
  ASSERT_TRUE(StepUntil([&] { return AtRest(paste); }));
  EXPECT_EQ(Done(Global::job_ToothPaste), 0);
  // The second hole ends the job; the pot goes back with the toothpaste.
  Take(paste);
  // The whole run of the spoon must be over before the drag to the hole, as input is off until
  // then.
  Seconds(1.0f);
  MoveTo(At(holes[1]));
  Release();
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_ToothPaste) == 1; }, 5));
  // The pot has to hang on the toothpaste again, or it would not follow the instrument back.
  EXPECT_EQ(paste->m_Filling->parent(), paste->transform());
}

// With no blob to pick up, the spoon makes its run for nothing: the hole stays visible and both
// jobs stay open.
TEST_F(Paste, ADryPoolLeavesTheSpoonEmptyAndTheHoleUnfilled) {
  ASSERT_NO_FATAL_FAILURE(Build(0));
  Take(paste);
  Seconds(1.0f);
  EXPECT_FALSE(Loaded());
  MoveTo(At(holes[0]));
  Release();
  ASSERT_TRUE(StepUntil([&] { return AtRest(paste); }));
  EXPECT_TRUE(holes[0]->gameObject()->activeSelf());
  EXPECT_EQ(paste->i_Need_Jobs_Counter, 2);
}

// The tube moves out and back in two legs and leaves a blob on the wound. Unlike a filled hole, a
// creamed wound stays visible, so the instrument has to remember which marks it has treated.
struct Cream : Held {
  game::item_Cream_for_Wounds* cream = nullptr;
  std::vector<game::SinColorBlinker*> wounds;
  std::vector<game::subItem_fill*> blobs;

  void Build(int blobCount) {
    cream = Instrument<game::item_Cream_for_Wounds>("Cream", EInstrument::_creamWounds);
    eng::Transform* tr = cream->transform();
    eng::Transform* home = world->CreateObject("Home", tr)->transform();
    eng::Transform* target = world->CreateObject("Target", tr)->transform();
    eng::GameObject* tube = world->CreateObject("Tube", tr);
    auto* mover = tube->AddComponent<game::MoverDirector>();
    mover->m_GameObj = cream;
    for (auto [a, b] : {std::pair{home, target}, {target, home}}) {
      game::CPoitsForMover l = Leg(a, b, 0.1f, game::EAnim::none);
      l._animalscaleKoef = false;
      mover->m_Points.push_back(l);
    }
    cream->m_Tubik_mover = mover;
    cream->m_Tubik_fill_point = tube->transform();
    cream->m_Tubik_Target_point = target;
    for (int i = 0; i < blobCount; ++i) {
      eng::GameObject* b = world->CreateObject(("Blob" + std::to_string(i)).c_str(), tr);
      auto* f = b->AddComponent<game::subItem_fill>();
      f->m_Render = b->AddComponent<eng::SpriteRenderer>();
      f->m_time_fill = 0.2f;
      f->m_time_move = 0.1f;
      // The blob grows from half size to full size over its move.
      f->m_Scele_move = eng::AnimationCurve::Linear(0, 0.5f, 1, 1);
      b->SetActive(false);
      blobs.push_back(f);
    }
    cream->m_Fill_renders = blobs;
    for (int i = 0; i < 2; ++i)
      wounds.push_back(Mark(("Wound" + std::to_string(i)).c_str(), {-0.8f + 0.4f * static_cast<float>(i), 0.0f}, ETarget::t1));
    ASSERT_NO_FATAL_FAILURE(Play(StepOf(EInstrument::_creamWounds, wounds, {0}), cream));
  }
};

TEST_F(Cream, EachWoundIsCreamedOnceToHalfAndTheJobEndsWithTheLast) {
  ASSERT_NO_FATAL_FAILURE(Build(3));
  Take(cream);
  MoveTo(At(wounds[0]));
  // The finger is still down: over a wound the cream lets itself go and returns to the tray
  // without waiting for a release.
  ASSERT_TRUE(StepUntil([&] { return AtRest(cream); }, 3));
  // The wound can go on fading after the tube is back, hence a second wait.
  ASSERT_TRUE(StepUntil([&] { return wounds[0]->m_render->color.a <= 0.5f; }, 2));
  // The fade ends at half and does not run on to zero, so the mark stays in place and can be
  // touched again.
  EXPECT_NEAR(wounds[0]->m_render->color.a, 0.5f, 0.001f);
  EXPECT_TRUE(wounds[0]->gameObject()->activeSelf());
  Release();
  // Over the creamed wound again: nothing happens.
  Take(cream);
  MoveTo(At(wounds[0]));
  Seconds(0.5f);
  // Still held half a second later, so the creamed wound did not start the tube again. The counter
  // confirms it: one wound was taken off the two, not both.
  EXPECT_TRUE(ctrl->holding());
  EXPECT_EQ(cream->i_Need_Jobs_Counter, 1);
  MoveTo(At(wounds[1]));
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_CreamWounds) == 1; }, 3));
  Release();
}

TEST_F(Cream, ADryPoolLeavesTheWoundToCreamAgain) {
  ASSERT_NO_FATAL_FAILURE(Build(0));
  Take(cream);
  MoveTo(At(wounds[0]));
  // Even without a blob the tube goes through its run and flies back. The missing blob shows only
  // in the counter and in Creamed(), which keep the wound open.
  ASSERT_TRUE(StepUntil([&] { return AtRest(cream); }, 3));
  Release();
  EXPECT_EQ(cream->i_Need_Jobs_Counter, 2);
  EXPECT_FALSE(cream->Creamed(wounds[0]->gameObject()->GetComponent<game::scr_Target_Marker>()));
}

// ---------------------------------------------------------------- inhaler and stethoscope

struct Inhaler : Held {
  game::item_Ingalyator* inhaler = nullptr;
  game::Sand_Clock* clock = nullptr;
  game::UI_Button_Move* holder = nullptr;
  game::SinColorBlinker* face = nullptr;

  // Sets up the inhaler, an interface with the sliding sand clock, and a face mark. withPlace
  // decides whether the mark has a child for the inhaler to settle on.
  void Build(bool withPlace) {
    inhaler = Instrument<game::item_Ingalyator>("Inhaler", EInstrument::_ingalyator_Lion);
    inhaler->f_Clock_Time = 1;
    eng::GameObject* ui = world->CreateObject("UI");
    auto* uim = ui->AddComponent<game::UI_Manager>();
    // A static that points into this test's world, so TearDown clears it again before the base
    // tears down.
    game::UI_Manager::mc_this = uim;
    eng::GameObject* h = world->CreateObject("SandClock", ui->transform());
    holder = h->AddComponent<game::UI_Button_Move>();
    holder->f_MoveTime = {0.2f, 0.2f};
    uim->SandClock = holder;
    eng::GameObject* c = world->CreateObject("Clock", h->transform());
    clock = c->AddComponent<game::Sand_Clock>();
    clock->m_MasksUp = world->CreateObject("Mask", c->transform())->transform();
    clock->m_DownSand = world->CreateObject("Sand", c->transform())->transform();
    clock->v_Y_mask_offset = {0, -1};
    // The lower sand rises from y = -1 to y = 0 as the clock runs, so 0 means full.
    clock->v_Y_sand_offset = {-1, 0};
    inhaler->m_Clock = clock;
    face = Mark("Face", {-0.6f, 0.3f}, ETarget::t1);
    // Reaches 0.25 to each side, more than the 0.15 the inhaler asks for, so a finger can be on
    // the mark and still be too far from its centre.
    face->gameObject()->GetComponent<eng::BoxCollider2D>()->setSize({0.5f, 0.5f});
    if (withPlace) {
      eng::Transform* place = world->CreateObject("Place", face->transform())->transform();
      // 0.05 left of and below the mark's centre, so settling here can be told from settling on
      // the mark itself.
      place->setPosition({-0.65f, 0.25f, 0});
    }
    ASSERT_NO_FATAL_FAILURE(Play(StepOf(EInstrument::_ingalyator_Lion, {face}, {0}), inhaler));
    holder->b_startAtEndPos = true;
    holder->Init_AtStart();  // off screen, as the interface starts it
  }
  void TearDown() override {
    game::UI_Manager::mc_this = nullptr;
    Held::TearDown();
  }
};

TEST_F(Inhaler, SettlesOnTheFaceRunsTheSandClockToItsEndAndReportsBack) {
  ASSERT_NO_FATAL_FAILURE(Build(true));
  Take(inhaler);
  eng::Vec3 f = At(face);
  // On the mark but not within 0.15 of its centre: still held.
  MoveTo({f.x + 0.12f, f.y + 0.12f, 0});
  Step(2);
  EXPECT_TRUE(ctrl->holding());
  MoveTo({f.x + 0.05f, f.y, 0});
  // It lets go as soon as it is close enough, before the finger lifts.
  EXPECT_FALSE(ctrl->holding());
  Release();
  ASSERT_TRUE(StepUntil([&] { return inhaler->m_state == game::item_Ingalyator::e_states::onface; }, 2));
  // It settles on the mark's first child.
  eng::Vec3 p = inhaler->transform()->position();
  EXPECT_NEAR(p.x, f.x - 0.05f, 0.001f);
  EXPECT_NEAR(p.y, f.y - 0.05f, 0.001f);
  ASSERT_TRUE(StepUntil([&] { return clock->SandIsFlow(); }, 2));
  // Half of the clock's 1 s. The sand must still be running, and nothing may be reported before it
  // has run out.
  Seconds(0.5f);
  EXPECT_TRUE(clock->SandIsFlow());
  EXPECT_EQ(Done(Global::job_Ingalyator), 0);
  ASSERT_TRUE(StepUntil([&] { return !clock->SandIsFlow(); }, 2));
  // Run to its end: the lower sand full.
  EXPECT_NEAR(clock->m_DownSand->localPosition().y, 0, 0.001f);
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_Ingalyator) == 1; }, 5));
}

TEST_F(Inhaler, AMarkWithoutAPlaceIsALoadErrorAndAtRunTimeTheMarkItself) {
  ASSERT_NO_FATAL_FAILURE(Build(false));
  // Lists the mark in the plan's step, where the check can find it and notice the missing child.
  big->m_Instrument_order[0]._helps_1 = {face};
  auto problems = game::CheckHeldInstruments(*world, "test");
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                          [](const std::string& p) { return p.find("no child for the inhaler") != std::string::npos; }));
  Take(inhaler);
  MoveTo(At(face));
  Release();
  ASSERT_TRUE(StepUntil([&] { return inhaler->m_state == game::item_Ingalyator::e_states::onface; }, 2));
  // Without a child the inhaler settles on the mark's own position and the job still runs to its
  // report.
  EXPECT_NEAR(inhaler->transform()->position().x, At(face).x, 0.001f);
  ASSERT_TRUE(StepUntil([&] { return Done(Global::job_Ingalyator) == 1; }, 5));
}

TEST_F(Held, TheStethoscopeZoomsOnAStrokeThenIsTakeableAndNoPlanMayHandItOut) {
  auto* st = Instrument<game::item_Fonedoskop>("Stethoscope", EInstrument::_fonedoskop);
  st->b_OnGesture = true;
  st->f_Camera_zoom_time = 0.2f;
  // A plan with the stethoscope in it exists only to make the check complain. The rest of the test
  // drives the instrument by hand, not through the tray.
  big->m_Instrument_order = {StepOf(EInstrument::_fonedoskop), StepOf(EInstrument::_candy_1)};
  auto problems = game::CheckHeldInstruments(*world, "test");
  EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                          [](const std::string& p) { return p.find("stethoscope") != std::string::npos; }));
  Enter();
  st->SetObjActive(true);
  st->DeActivate();
  st->Activate();
  game::CGesture g;
  g.phase = 0;
  st->OnGesture(g);
  // A gesture in phase 0 starts nothing; phase 1 below starts the zoom.
  EXPECT_EQ(st->m_state, game::item_Fonedoskop::e_states::none);
  g.phase = 1;
  st->OnGesture(g);
  // The zoom takes 0.2 s, so it has ended by now and the camera must stand exactly at its final
  // size and height.
  Seconds(0.3f);
  EXPECT_EQ(st->m_state, game::item_Fonedoskop::e_states::work);
  EXPECT_NEAR(camera->orthographicSize, 0.8f, 1e-5f);
  EXPECT_NEAR(camera->transform()->position().y, -0.2f, 1e-5f);
  EXPECT_TRUE(st->b_mayTaken);
  // The two modes swap: once zoomed in, the stethoscope can be taken and no longer answers to
  // gestures.
  EXPECT_FALSE(st->b_OnGesture);
}

// ---------------------------------------------------------------- registry rules

TEST_F(Held, TheRegistryMapsEachKindToAnInstrumentThatWorksAsIt) {
  // Three entries that break the registry's rules: two whose own kind is not the one required for
  // their listing, and one whose class is wrong, a candy listed as an inhaler.
  auto* nose = Instrument<game::item_Ear_Drops>("Nose", EInstrument::_nouseDrops);
  auto* aid = Instrument<game::item_Spray>("AidSpray", EInstrument::_spray_AidCar);
  auto* inh = Instrument<game::item_Candy>("NotAnInhaler", EInstrument::_ingalyator_Panda);
  // Runs the whole check anew on every call, so changes made to the instruments between calls are
  // seen.
  auto count = [&](const char* what) {
    auto problems = game::CheckHeldInstruments(*world, "test");
    return std::count_if(problems.begin(), problems.end(),
                         [&](const std::string& p) { return p.find(what) != std::string::npos; });
  };
  EXPECT_EQ(count("/Nose: listed as _nouseDrops it must be of kind _earDrops"), 1);
  EXPECT_EQ(count("/AidSpray: listed as _spray_AidCar it must be of kind _mixture"), 1);
  EXPECT_EQ(count("/NotAnInhaler: the registry's _ingalyator_Panda must be an inhaler"), 1);
  // Only the instrument's own kind changes; the registry still lists it as before. The candy
  // cannot be put right this way, because its complaint is about the class.
  nose->e_Instrument = EInstrument::_earDrops;
  aid->e_Instrument = EInstrument::_mixture;
  (void)inh;
  // Matches any problem that names the instrument, so the correction must not bring up a different
  // complaint either.
  EXPECT_EQ(count("/Nose:"), 0);
  EXPECT_EQ(count("/AidSpray:"), 0);
}

}  // namespace
