/*
 * Exercises the registries that find patients, instruments and pooled effects by an enum kind, and
 * what they do when a kind has no match. Patients and instruments are recording subclasses, so a
 * test sees which object a call reached instead of real movement. The effect tests follow a pool
 * member through its cycle: a spawn takes an idle member and may move it under a holder, its delay
 * runs out over stepped frames, and it goes back under the pool for the next spawn. Their timings
 * rest on the fixture's frame of 0.05 s.
 */
#include <gtest/gtest.h>

#include "game/framework/effects.h"
#include "game/framework/registries.h"
#include "game/hospital/animal_base.h"
#include "rig.h"

using namespace game;

namespace {

class TestPatient : public Animal_base {
  ENG_COMPONENT(TestPatient)
 public:
  // A start value that no spawn in these tests passes, so finding it unchanged proves that Spawn
  // was not called.
  Vec2i spawned{-9, -9};
  eng::Transform* at = nullptr;
  int resets = 0;
  using Animal_base::Spawn;
  // Declaring Spawn here would hide the base class's other overloads; the using-declaration above
  // keeps them callable. Neither override calls the base, so a spawn is only recorded.
  void Spawn(Vec2i p) override { spawned = p; }
  void Spawn(eng::Transform* t, Vec2i p) override { at = t; spawned = p; }
  void Init_AtStart() override { ++resets; }
};

// The overrides count calls and do not forward to the base class, so an item stays where it is and
// the counters alone show what the registry sent.
class TestItem : public G_Following_Item {
  ENG_COMPONENT(TestItem)
 public:
  int onScreen = 0, offScreen = 0, followers = 0;
  bool collider = true;
  void Item_Move_On_Screen() override { ++onScreen; }
  void Item_Move_Off_Screen() override { ++offScreen; }
  void ChildFollowers(const CInstrumentAnimal&) override { ++followers; }
  void EnableCollider(bool v) override { collider = v; }
};

struct Registries : rig::Fixture {
  template <class T> T* Make(const char* name) { return world->CreateObject(name)->AddComponent<T>(); }
};

TEST_F(Registries, PatientsByKind) {
  auto* reg = Make<Animals_manager>("Animals");
  EXPECT_EQ(reg->GetAnimal(EAnimal::small_Lion), nullptr);  // empty registry: none
  reg->SpawnAnimal(EAnimal::small_Lion, {1, 2});            // and nothing to spawn

  auto* giraffe = Make<TestPatient>("Giraffe");
  giraffe->m_Animal = EAnimal::small_Giraf;
  auto* lion = Make<TestPatient>("Lion");
  lion->m_Animal = EAnimal::small_Lion;
  reg->m_Animals = {giraffe, lion};
  EXPECT_EQ(reg->GetAnimal(EAnimal::small_Lion), lion);
  EXPECT_EQ(reg->GetAnimal(EAnimal::big_Owl), giraffe);  // unknown kind: the first patient
  reg->SpawnAnimal(EAnimal::big_Owl, {1, 2});
  // The same unknown kind that made GetAnimal fall back to the giraffe must not spawn it, so
  // SpawnAnimal cannot simply rely on GetAnimal's result.
  EXPECT_EQ(giraffe->spawned, (Vec2i{-9, -9}));  // spawning needs a match
  reg->SpawnAnimal(EAnimal::small_Lion, Global::v_non_move_points);
  EXPECT_EQ(lion->spawned, (Vec2i{888, 888}));
  auto* seat = world->CreateObject("Seat")->transform();
  reg->SpawnAnimal(EAnimal::small_Giraf, seat, {-1, -1});
  EXPECT_EQ(giraffe->at, seat);

  lion->gameObject()->SetActive(false);
  reg->Init_AtStart();  // only patients in play are parked
  EXPECT_EQ(giraffe->resets, 1);
  EXPECT_EQ(lion->resets, 0);
}

TEST_F(Registries, InstrumentsByKind) {
  auto* reg = Make<Instruments_manager>("Instruments");
  auto* cream = Make<TestItem>("Cream");
  auto* patch1 = Make<TestItem>("Patch1");
  auto* patch2 = Make<TestItem>("Patch2");
  auto* desk = Make<TestItem>("Desk");
  patch1->gameObject()->SetActive(false);
  reg->m_Instruments = {{"_creamWounds", EInstrument::_creamWounds, {cream}},
                        {"_patch", EInstrument::_patch, {patch1, patch2}},
                        {"_Desk", EInstrument::_Desk, {desk}},
                        {"_candy_1", EInstrument::_candy_1, {}}};
  EXPECT_EQ(reg->GetInstrument(EInstrument::_patch), patch1);
  // GetInstrument returned patch1 as the first copy, although it is inactive. This lookup wants an
  // inactive copy, so it finds patch1 again but gives null for the cream, whose one copy is
  // active.
  EXPECT_EQ(reg->GetInstrumentInactive(EInstrument::_patch), patch1);
  EXPECT_EQ(reg->GetInstrumentInactive(EInstrument::_creamWounds), nullptr);
  EXPECT_EQ(reg->GetInstrument(EInstrument::_pincet), nullptr);
  EXPECT_EQ(reg->GetInstrument(EInstrument::_candy_1), nullptr);  // an entry without copies

  reg->SpawnInstrument(EInstrument::_creamWounds);
  EXPECT_EQ(cream->onScreen, 1);
  EXPECT_EQ(reg->GetCurrentInstrument(), cream);
  reg->SpawnInstrument(EInstrument::_pincet);  // unknown kind: nothing changes
  EXPECT_EQ(reg->GetCurrentInstrument(), cream);
  // Unlike the unknown kind before it, this kind has an entry, so it does become current. With no
  // copies in that entry, the current instrument then reads as null.
  reg->SpawnInstrument(EInstrument::_candy_1);  // no copies: current, nothing sent
  EXPECT_EQ(reg->GetCurrentInstrument(), nullptr);

  CInstrumentAnimal step;
  step._instrument = EInstrument::_patch;
  auto* wound1 = Make<SinColorBlinker>("Wound1");
  auto* wound2 = Make<SinColorBlinker>("Wound2");
  step._helps_1 = {wound1, wound2};
  reg->SpawnInstrument(step);  // every copy gets the marks and comes on screen
  EXPECT_EQ(patch1->m_Help_Blinker, step._helps_1);
  EXPECT_EQ(patch2->m_Help_Blinker, step._helps_1);
  EXPECT_EQ(patch1->onScreen + patch2->onScreen, 2);
  step._onDesk = true;
  reg->SpawnInstrument(step);  // on the tray: the tray carries the step
  EXPECT_EQ(desk->followers, 1);
  EXPECT_EQ(desk->onScreen, 1);
  // Still 1 from the spawn before: with _onDesk set, the patches are not sent on screen again and
  // the desk comes instead. The current instrument stays the patch, not the desk.
  EXPECT_EQ(patch2->onScreen, 1);
  EXPECT_EQ(reg->GetCurrentInstrument(), patch1);

  // The global kind and the registry's current one are now both _patch. The flag is set by hand so
  // that NextItem has something to clear, and the collider record has been true since
  // construction.
  Global::current_instrument = EInstrument::_patch;
  patch1->b_mayTaken = true;
  reg->NextItem();
  EXPECT_FALSE(patch1->b_mayTaken);
  EXPECT_FALSE(patch2->collider);
}

// ---------------------------------------------------------------- effects

struct Effects : rig::Fixture {
  Effect_Manager* pool = nullptr;
  Effect_disable_by_time* sparkle = nullptr;
  void SetUp() override {
    rig::Fixture::SetUp();
    eng::GameObject* go = world->CreateObject("Effects");
    pool = go->AddComponent<Effect_Manager>();
    eng::GameObject* s = world->CreateObject("Sparkle", go->transform());
    sparkle = s->AddComponent<Effect_disable_by_time>();
    // At 0.05 s a frame this delay lasts about 10 frames, the measure for the step counts in the
    // tests below.
    sparkle->f_TimeDelay = 0.5f;
    sparkle->m_Offset = {0, 0.1f, 0};
    pool->m_Effects = {{"eff_ItemPlaced", EEffect::eff_ItemPlaced, {sparkle}},
                       {"eff_smoke", EEffect::eff_smoke, {}}};
    sparkle->Init();
    sparkle->Init_AtStart();
  }
};

TEST_F(Effects, PoolGrowsWhileBusyAndReusesIdleMembers) {
  eng::Transform* holder = world->CreateObject("Holder")->transform();
  Effect_base* a = pool->SpawnEffect(EEffect::eff_ItemPlaced, {1, 2, 3}, holder, {1, 1, 1, 1});
  EXPECT_EQ(a, sparkle);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->transform()->parent(), holder);
  // The member's own offset is added to the requested position: 2 + 0.1 = 2.1.
  EXPECT_NEAR(a->transform()->position().y, 2.1f, 1e-5f);
  // 4 frames are 0.2 s, short of the 0.5 s delay, so the first member is still busy and the next
  // spawn has to add a second one.
  Step(4);
  Effect_base* b = pool->SpawnEffect(EEffect::eff_ItemPlaced, {0, 0, 0}, nullptr, {1, 1, 1, 1});
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  EXPECT_EQ(pool->m_Effects[0]._cached.size(), 2u);
  EXPECT_EQ(b->transform()->parent(), pool->transform());
  Step(20);  // both park themselves
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_FALSE(b->gameObject()->activeSelf());
  EXPECT_EQ(a->transform()->parent(), pool->transform());
  // Both members are idle now. The first in the list is taken and the pool stays at two, so it
  // grows only when no member is free.
  EXPECT_EQ(pool->SpawnEffect(EEffect::eff_ItemPlaced, {}, nullptr, {1, 1, 1, 1}), a);
  EXPECT_EQ(pool->m_Effects[0]._cached.size(), 2u);
}

TEST_F(Effects, NothingToSpawn) {
  EXPECT_EQ(pool->SpawnEffect(EEffect::none, {}, nullptr, {1, 1, 1, 1}), nullptr);
  EXPECT_EQ(pool->SpawnEffect(EEffect::eff_ball_explode, {}, nullptr, {1, 1, 1, 1}), nullptr);  // no entry
  EXPECT_EQ(pool->SpawnEffect(EEffect::eff_smoke, {}, nullptr, {1, 1, 1, 1}), nullptr);         // empty pool
  // The two objects are the pool and Sparkle from SetUp: a failed spawn leaves no stray object
  // behind.
  EXPECT_EQ(world->objectCount(), 2u);
}

// A member spawned under a parent that goes inactive goes back to the pool: it
// does not come back frozen with its parent, and the next spawn reuses it.
TEST_F(Effects, AMemberWhoseParentGoesInactiveIsParked) {
  eng::GameObject* holder = world->CreateObject("Holder");
  Effect_base* a = pool->SpawnEffect(EEffect::eff_ItemPlaced, {}, holder->transform(), {1, 1, 1, 1});
  ASSERT_EQ(a, sparkle);
  // Only 0.1 s of the 0.5 s delay has passed, so the parking seen below comes from the inactive
  // parent and not from the timer.
  Step(2);
  holder->SetActive(false);
  Step();
  EXPECT_EQ(a->transform()->parent(), pool->transform());
  EXPECT_FALSE(a->gameObject()->activeSelf());
  holder->SetActive(true);
  Step(30);
  EXPECT_EQ(holder->transform()->childCount(), 0);
  EXPECT_EQ(pool->SpawnEffect(EEffect::eff_ItemPlaced, {}, nullptr, {1, 1, 1, 1}), a);
  EXPECT_EQ(pool->m_Effects[0]._cached.size(), 1u);
  // Parked on the spot when a spawn comes in the same frame.
  a->transform()->SetParent(holder->transform(), true);
  // No frame is stepped between this and the spawn, so the spawn itself has to notice that the
  // member is stranded. Otherwise it would count as busy and the pool would grow to two.
  holder->SetActive(false);
  EXPECT_EQ(pool->SpawnEffect(EEffect::eff_ItemPlaced, {}, nullptr, {1, 1, 1, 1}), a);
  EXPECT_EQ(pool->m_Effects[0]._cached.size(), 1u);
  // An object under an inactive parent is not active in the hierarchy, so this also shows that the
  // member has left the holder.
  EXPECT_TRUE(a->gameObject()->activeInHierarchy());
}

TEST_F(Effects, StartParksBusyMembers) {
  eng::Transform* holder = world->CreateObject("Holder")->transform();
  pool->SpawnEffect(EEffect::eff_ItemPlaced, {}, holder, {1, 1, 1, 1});
  // No frame has run since the spawn, so the delay cannot have ended: the member is parked by this
  // call alone.
  pool->Init_AtStart();
  EXPECT_FALSE(sparkle->gameObject()->activeSelf());
  EXPECT_EQ(sparkle->transform()->parent(), pool->transform());
}

}  // namespace
