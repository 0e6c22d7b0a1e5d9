// Particle emitters: how many particles come out, how long they live, what the stop
// action does, and that a running stream allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/backend/backend.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC reports AddressSanitizer through this macro, while Clang answers through __has_feature.
#define AH_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The query needs its own nested #if, because a compiler without __has_feature could not parse the
// call even behind a defined() check in the same condition.
#define AH_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef AH_COUNT_ALLOCATIONS
// The macro ends up as 0 or 1 rather than merely defined or not, since
// SteadyStreamAllocatesNothing also tests it in an ordinary if.
#define AH_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> g_allocations{0};
}

#if AH_COUNT_ALLOCATIONS
// Counts heap allocations of the whole test program (cheap; only read here). The
// sanitizer builds keep their own allocator.
void* operator new(std::size_t n) {
  // Relaxed order is enough, as the number guards no other data. The default operator new[]
  // forwards here, so plain array allocations are counted too.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like running out of memory, so a request for 0
  // bytes asks for 1.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The memory now comes from malloc, so both forms of delete must be replaced to hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using eng::ParticleSystem;

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Time::Reset();
    // With a fixed 0.1 s step, Frames(n) is worth n * 0.1 seconds whatever the speed of the
    // machine, which lets the tests expect exact counts.
    eng::Time::SetFixedFrameTime(0.1f);
    world.AddSystem(&manager);
    go = world.CreateObject("Sparks");
    ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // The long life and zero rate keep particles from dying during the counting rows (3 s at most)
    // and from appearing unless a test asks for them.
    ps->startLifetime = 100;
    ps->rateOverTime = 0;
    ps->Stop();  // it started when it was added
  }
  void TearDown() override {
    // The manager is declared after the world and so destroyed before it; removing it first keeps
    // the world from holding a pointer to a dead system.
    world.RemoveSystem(&manager);
    // The frame time is static and would otherwise carry over into later tests.
    eng::Time::SetFixedFrameTime(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  eng::World world;
  eng::ParticleSystemManager manager{&world};
  eng::GameObject* go = nullptr;
  ParticleSystem* ps = nullptr;
};

TEST_F(ParticlesTest, EmissionCounts) {
  struct Case {
    const char* what;
    float rate;
    std::vector<eng::ParticleBurst> bursts;
    float duration;
    bool looping;
    int maxParticles;
    int frames;
    int expected;
  };
  // Worked out: 7 per second over 3 s is 21 although each 0.5 s cycle yields 3.5, so the fraction
  // must carry over. The timed bursts give 5 + 2 * 3 = 11. In 2.5 s, 1 s cycles start at 0, 1 and
  // 2, giving 3 * 2 = 6. The last row would reach 30 + 50 = 80 without its cap of 40.
  const Case cases[] = {
      {"rate x time", 10, {}, 5, true, 1000, 20, 20},
      {"rate across loop cycles", 7, {}, 0.5f, true, 1000, 30, 21},
      {"rate stops at the end of a one-off", 10, {}, 1, false, 1000, 30, 10},
      {"bursts at 0 and later, repeated", 0, {{0, 5, 1, 0}, {0.5f, 3, 2, 0.2f}}, 2, false, 1000, 30, 11},
      {"bursts again every cycle", 0, {{0, 2, 1, 0}}, 1, true, 1000, 25, 6},
      {"capped at maxParticles", 50, {{0, 30, 1, 0}}, 5, true, 40, 10, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one emitter, so live particles and the playing state of the last row must go
    // before the next one is set up.
    ps->Clear();
    ps->Stop();
    ps->rateOverTime = c.rate;
    ps->bursts = c.bursts;
    ps->duration = c.duration;
    ps->looping = c.looping;
    ps->maxParticles = c.maxParticles;
    ps->Play();
    Frames(c.frames);
    EXPECT_EQ(ps->particleCount(), c.expected);
    EXPECT_EQ(static_cast<int>(ps->quads().size()), c.expected);
  }
}

TEST_F(ParticlesTest, EmitWorksWhetherPlayingOrNotAndRespectsTheCap) {
  ps->maxParticles = 5;
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_FALSE(ps->isPlaying());
  // Only 2 of the 10 fit: a request over the cap is cut down, not refused as a whole. The negative
  // count below leaves the particles as they are.
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Emit(-4);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->quads().empty());
}

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ps->startLifetime = 0.5f;
  ps->Emit(3);
  Frames(4);
  EXPECT_EQ(ps->particleCount(), 3);
  // The fifth step brings the age to 0.5 s; reaching the lifetime already counts as dead.
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 0);
  // A range picks per particle within it.
  ps->startLifetime = {0.2f, 0.6f};
  ps->Emit(50);
  for (auto& p : ps->particles()) {
    EXPECT_GE(p.lifetime, 0.2f);
    EXPECT_LE(p.lifetime, 0.6f);
  }
  // 6 steps make 0.6 s, the upper end of the range, so even the longest-lived particle is gone.
  Frames(6);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, StopActionDisableHidesTheObjectAfterTheLastParticle) {
  struct Case { const char* what; eng::ParticleStopAction action; bool stopByCall; bool hidden; };
  const Case cases[] = {
      {"one-off ends, disable", eng::ParticleStopAction::Disable, false, true},
      {"Stop(), disable", eng::ParticleStopAction::Disable, true, true},
      {"one-off ends, no action", eng::ParticleStopAction::None, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier row with the Disable action leaves the object hidden.
    go->SetActive(true);
    ps->stopAction = c.action;
    // The row ended by Stop() has to loop, or its 0.3 s duration would end it anyway and the call
    // would prove nothing.
    ps->looping = c.stopByCall;
    ps->duration = 0.3f;
    ps->rateOverTime = 10;
    ps->startLifetime = 0.5f;
    ps->Play();
    Frames(3);
    if (c.stopByCall) ps->Stop();
    Frames(1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_TRUE(go->activeSelf());  // particles still out
    // Emission ends by about 0.3 s and a particle lives 0.5 s, so the last dies near 0.8 s; these
    // steps bring the clock to 1.0 s.
    Frames(6);
    EXPECT_EQ(go->activeSelf(), !c.hidden);
  }
  // Shown again with playOnAwake: plays afresh.
  ps->playOnAwake = true;
  ps->stopAction = eng::ParticleStopAction::Disable;
  // The last row left the object active, so it is hidden first to make the next call a real
  // change. No frame runs afterwards, hence a count of 0.
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, OneParticleBurstEffectHidesItselfWhenDone) {
  // The pooled explosion: shown, tinted, one particle, hidden when it is gone.
  ps->playOnAwake = true;
  ps->looping = false;
  // The emitter's 0.2 s end before the particle's 0.4 s, so the object must wait for the particle:
  // still shown after 3 steps, hidden after 5.
  ps->duration = 0.2f;
  ps->startLifetime = 0.4f;
  ps->stopAction = eng::ParticleStopAction::Disable;
  go->SetActive(false);
  go->SetActive(true);
  ps->startColor = {1, 0, 0, 1};
  ps->Emit(1);
  // No frame has run since Emit, so quads() has to include new particles at once.
  ASSERT_EQ(ps->quads().size(), 1u);
  EXPECT_EQ(ps->quads()[0].color, (eng::Color{1, 0, 0, 1}));
  Frames(3);
  EXPECT_TRUE(go->activeSelf());
  Frames(2);
  EXPECT_FALSE(go->activeSelf());
}

TEST_F(ParticlesTest, MotionSizeAndColourOverLife) {
  ps->startSpeed = 2;
  ps->direction = {1, 0};
  ps->spread = 0;
  ps->gravity = {0, -10};
  ps->startLifetime = 1;
  ps->startSize = 0.5f;
  ps->sizeOverLifetime = eng::AnimationCurve::Linear(0, 1, 1, 0);
  ps->colorOverLifetime = eng::ColorGradient({1, 1, 1, 1}, {1, 1, 1, 0});
  go->transform()->setPosition({3, 0, 0});
  ps->Emit(1);
  // 0.5 s is half of the 1 s life, so the falling line and the fade both stand at 0.5: size 0.5 *
  // 0.5 = 0.25, alpha 0.5. Speed 2 covers 1 unit from x = 3, and gravity adds -10 * 0.5 = -5 to
  // the velocity.
  Frames(5);
  ASSERT_EQ(ps->particleCount(), 1);
  const auto& p = ps->particles()[0];
  EXPECT_NEAR(p.velocity.x, 2, 1e-4f);
  EXPECT_NEAR(p.velocity.y, -5, 1e-4f);
  const auto& q = ps->quads()[0];
  EXPECT_NEAR(q.position.x, 3 + 1.0f, 1e-4f);
  // Only the sign is checked, because the exact drop depends on how the steps are integrated; the
  // closed form would give -1.25.
  EXPECT_LT(q.position.y, 0);
  EXPECT_NEAR(q.size, 0.25f, 1e-3f);
  EXPECT_NEAR(q.color.a, 0.5f, 1e-3f);
}

TEST_F(ParticlesTest, LocalParticlesFollowTheEmitterWorldOnesStay) {
  ps->startSpeed = 0;
  ps->simulationSpace = eng::ParticleSimulationSpace::World;
  ps->Emit(1);
  ps->simulationSpace = eng::ParticleSimulationSpace::Local;
  auto* other = world.CreateObject("Local")->AddComponent<ParticleSystem>();
  // This emitter's simulationSpace is left at its default, which the last check expects to act as
  // Local.
  other->playOnAwake = false;
  other->startSpeed = 0;
  other->Emit(1);
  // (the first one keeps world coordinates it was born with)
  ps->simulationSpace = eng::ParticleSimulationSpace::World;
  go->transform()->setPosition({5, 0, 0});
  other->transform()->setPosition({5, 0, 0});
  Frames(1);
  EXPECT_NEAR(ps->quads()[0].position.x, 0, 1e-5f);
  EXPECT_NEAR(other->quads()[0].position.x, 5, 1e-5f);
}

TEST_F(ParticlesTest, InactiveEmittersAreNotTickedAndCopiesStartEmpty) {
  ps->rateOverTime = 10;
  ps->Play();
  Frames(2);
  int n = ps->particleCount();
  EXPECT_GT(n, 0);
  // The copy takes over settings such as the rate, but not the live particles of the source.
  eng::GameObject* copy = world.Instantiate(go);
  auto* cps = copy->GetComponent<ParticleSystem>();
  EXPECT_EQ(cps->particleCount(), 0);
  EXPECT_FLOAT_EQ(cps->rateOverTime, 10);
  ps->setEnabled(false);  // disabling clears
  Frames(3);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticlesTest, SteadyStreamAllocatesNothing) {
  if (!AH_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
  ps->maxParticles = 300;
  ps->rateOverTime = 100;
  ps->startLifetime = 1;
  // Three bursts of 20 per 0.5 s cycle add 120 particles a second to the rate's 100. With a 1 s
  // life about 220 are alive, below the cap of 300, so births and deaths both go on while
  // allocations are counted.
  ps->bursts = {{0.1f, 20, 3, 0.1f}};
  ps->duration = 0.5f;
  ps->looping = true;
  ps->sizeOverLifetime = eng::AnimationCurve::Linear(0, 1, 1, 0);
  ps->colorOverLifetime = eng::ColorGradient({1, 1, 1, 1}, {1, 1, 1, 0});
  ps->Play();
  Frames(30);  // warm up: pools reach their size
  long before = g_allocations.load();
  // Simulate is called directly so that the work of world.Step() does not enter the count.
  for (int i = 0; i < 50; ++i) ps->Simulate(0.1f);
  EXPECT_EQ(g_allocations.load() - before, 0);
  // Guards against passing merely because the stream had dried up.
  EXPECT_GT(ps->particleCount(), 50);
}

TEST(ParticleDrawing, ParticlesReachTheScreen) {
  auto video = eng::backend::CreateHeadlessVideo(200, 100);
  ASSERT_NE(video, nullptr);
  eng::Time::Reset();
  eng::Time::SetFixedFrameTime(0.1f);
  eng::World world;
  eng::ParticleSystemManager particles(&world);
  eng::RenderSystem render(&world);
  world.AddSystem(&particles);
  world.AddSystem(&render);
  auto* camObj = world.CreateObject("Camera");
  camObj->transform()->setLocalPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->orthographicSize = 1;  // 50 px per unit
  cam->backgroundColor = eng::Color::Black();
  auto* go = world.CreateObject("Confetti");
  go->transform()->setPosition({1, 0.5f, 0});
  auto* ps = go->AddComponent<ParticleSystem>();
  // Adding the component starts it, and its default stream could put more squares in the picture
  // than the one emitted below.
  ps->Stop();
  ps->startSpeed = 0;
  ps->startSize = 0.4f;  // 20 px, no sprite: a plain square
  ps->startColor = {0, 1, 0, 1};
  ps->startLifetime = 10;
  ps->Emit(1);
  world.Step();
  eng::Image img;
  ASSERT_TRUE(video->device()->ReadPixels(img));
  // Image rows run from the top, so the height is flipped here. The emitter at (1, 0.5) lands at
  // 100 + 50 = 150 and 50 + 25 = 75, and its square spans x 140 to 160.
  auto px = [&](int x, int yUp) { return img.at(x, img.height - 1 - yUp); };
  EXPECT_EQ(px(150, 75)[1], 255);
  EXPECT_EQ(px(150, 75)[0], 0);
  EXPECT_EQ(px(165, 75)[1], 0);  // outside the 20 px square
  // Both systems are locals destroyed before the world, so they are taken out of it first.
  world.RemoveSystem(&render);
  world.RemoveSystem(&particles);
  eng::Time::SetFixedFrameTime(0);
}

TEST(ParticleTypes, SceneFields) {
  eng::RegisterParticleTypes();
  // The second call checks that registering twice does no harm.
  eng::RegisterParticleTypes();
  const eng::ComponentType* t = eng::Types::Find("ParticleSystem");
  ASSERT_NE(t, nullptr);
  ParticleSystem ps;
  eng::FieldContext ctx;
  auto set = [&](const char* f, const nlohmann::json& j) {
    // Cleared on each call so that the later search for "amount" sees the message of that parse
    // and no older one.
    ctx.error.clear();
    const eng::FieldDesc* d = t->FindField(f);
    return d && d->parse(ps, j, ctx);
  };
  EXPECT_TRUE(set("startLifetime", nlohmann::json::array({0.5, 1.5})));
  EXPECT_EQ(ps.startLifetime.min, 0.5f);
  EXPECT_EQ(ps.startLifetime.max, 1.5f);
  EXPECT_TRUE(set("startSpeed", 3));
  EXPECT_EQ(ps.startSpeed.max, 3.0f);
  EXPECT_TRUE(set("stopAction", "Disable"));
  EXPECT_EQ(ps.stopAction, eng::ParticleStopAction::Disable);
  EXPECT_TRUE(set("simulationSpace", "World"));
  EXPECT_TRUE(set("bursts", nlohmann::json::parse(R"([{"time": 0, "count": 4}])")));
  ASSERT_EQ(ps.bursts.size(), 1u);
  EXPECT_EQ(ps.bursts[0].count, 4);
  // 0.75 lies halfway between the red keys at 0.5 (opaque) and 1 (alpha 00), which gives red with
  // alpha 0.5.
  EXPECT_TRUE(set("colorOverLifetime", nlohmann::json::parse(R"([[0, "#ffffff"], [0.5, "#ff0000"], [1, "#ff000000"]])")));
  EXPECT_EQ(ps.colorOverLifetime.Evaluate(0.75f), (eng::Color{1, 0, 0, 0.5f}));
  EXPECT_TRUE(set("startColor", "#00ff00"));
  EXPECT_EQ(ps.startColor, (eng::Color{0, 1, 0, 1}));

  EXPECT_FALSE(set("maxParticles", -1));
  EXPECT_FALSE(set("maxParticles", 10000000));
  // An unknown key is an error, not ignored, and the message has to name it.
  EXPECT_FALSE(set("bursts", nlohmann::json::parse(R"([{"time": 0, "amount": 4}])")));
  EXPECT_NE(ctx.error.find("amount"), std::string::npos);
  EXPECT_FALSE(set("startSize", "big"));
  EXPECT_FALSE(set("stopAction", "Explode"));
  EXPECT_FALSE(set("colorOverLifetime", nlohmann::json::array()));
  for (const char* m : {"Play", "Stop", "Clear"}) EXPECT_TRUE(t->methods.count(m)) << m;
}

}  // namespace
