/*
 * Checks how a patient picks and shows its marks, fades its damage as it is cured, blocks grabbing
 * after a fright and reports a tap. The fixture builds one Animal_base and a Scene_Manager,
 * through which the patient reaches the item controller and the current area. A test first fills
 * the candidate lists and their triples, then calls Spawn, which draws from them and stores the
 * picks in m_Instrument_order. Seeds are set explicitly, so the draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "game/framework/rig.h"
#include "game/hospital/animal_base.h"
#include "game/input/following_item.h"
#include "game/motion/visual_toolkit.h"

using namespace game;

namespace {

// An area that records what its patients report.
class RecordingArea : public Game_Manager {
  ENG_COMPONENT(RecordingArea)
 public:
  std::vector<EAnimal> chosen;
  void Choosed(EAnimal a, bool) override { chosen.push_back(a); }
};

struct Patient : rig::Fixture {
  Scene_Manager* sm = nullptr;
  Animal_base* patient = nullptr;
  std::vector<SinColorBlinker*> wounds, plasters, small;

  void SetUp() override {
    rig::Fixture::SetUp();
    sm = world->CreateObject("Game")->AddComponent<Scene_Manager>();
    // Set by hand before the patient is initialised. It is static, so TearDown clears it again;
    // otherwise the next test would start with a pointer into a world that is gone.
    Scene_Manager::insta = sm;
    eng::GameObject* go = world->CreateObject("small_Bear_2");
    patient = go->AddComponent<Animal_base>();
    patient->m_Animal = EAnimal::small_Bear_2;
    // One slot for each position that the triples below name in their first number.
    patient->m_Instrument_order.resize(3);
    wounds = Marks("Wound", 5);
    plasters = Marks("Plaster", 5);
    small = Marks("Small", 2);
    patient->Init();
  }
  void TearDown() override {
    Scene_Manager::insta = nullptr;
    rig::Fixture::TearDown();
  }
  std::vector<SinColorBlinker*> Marks(const std::string& name, int n) {
    std::vector<SinColorBlinker*> out;
    for (int i = 0; i < n; ++i) {
      eng::GameObject* m = world->CreateObject(name + std::to_string(i), patient->transform());
      auto* b = m->AddComponent<SinColorBlinker>();
      b->m_render = m->AddComponent<eng::SpriteRenderer>();
      // Starts faint so that the test can tell that Spawn raises a picked mark to full alpha.
      b->m_render->color.a = 0.3f;
      out.push_back(b);
    }
    return out;
  }
  // Gives the position within the list, or -1 for a mark that is not in it, which the last check
  // of the synchronised test relies on.
  static int IndexOf(const std::vector<SinColorBlinker*>& list, SinColorBlinker* m) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == m) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(Patient, PicksDistinctMarksAndShowsOrHidesThemByTheTriple) {
  // The same patient is spawned 20 times without a reset, so each Spawn also has to undo the last
  // one: a mark no longer picked must be hidden, untagged and back on the default layer.
  for (int seed = 1; seed <= 20; ++seed) {
    eng::Random::InitState(static_cast<uint64_t>(seed));
    patient->m_Helpers1 = wounds;
    // The triple reads slot, number of marks, shown or hidden. {1, 3, 1} puts three marks into
    // slot 1 and shows them.
    patient->v_Instrument_help1 = {1, 3, 1};
    patient->m_Layer1 = ELayer::Target2;
    patient->Spawn(Global::v_non_move_points);
    const auto& picked = patient->m_Instrument_order[1]._helps_1;
    ASSERT_EQ(picked.size(), 3u);
    // The set drops duplicates, so a mark drawn twice would leave fewer than three.
    std::set<SinColorBlinker*> distinct(picked.begin(), picked.end());
    EXPECT_EQ(distinct.size(), 3u) << "seed " << seed;
    for (SinColorBlinker* m : wounds) {
      bool isPicked = distinct.count(m) > 0;
      EXPECT_EQ(m->gameObject()->activeSelf(), isPicked);
      EXPECT_EQ(m->gameObject()->tag(), isPicked ? "Target" : "Untagged");
      EXPECT_EQ(m->gameObject()->layer(), isPicked ? eng::Layers::Target2 : eng::Layers::Default);
      if (isPicked) EXPECT_FLOAT_EQ(m->m_render->color.a, 1);
    }
  }
  // z = 0 picks the marks (tag and layer) but keeps them hidden.
  patient->v_Instrument_help1 = {0, 2, 0};
  patient->Spawn(Global::v_non_move_points);
  ASSERT_EQ(patient->m_Instrument_order[0]._helps_1.size(), 2u);
  for (SinColorBlinker* m : patient->m_Instrument_order[0]._helps_1) {
    EXPECT_FALSE(m->gameObject()->activeSelf());
    EXPECT_EQ(m->gameObject()->tag(), "Target");
  }
}

TEST_F(Patient, SynchronisedSetsTakeTheSamePositionsAndNeverIndexPastAList) {
  patient->b_Synhronize_Helps = true;
  patient->m_Helpers1 = wounds;
  patient->v_Instrument_help1 = {0, 3, 1};
  patient->m_Helpers2 = plasters;
  patient->v_Instrument_help2 = {1, 3, 1};
  for (int seed = 1; seed <= 20; ++seed) {
    eng::Random::InitState(static_cast<uint64_t>(seed));
    patient->Spawn(Global::v_non_move_points);
    const auto& a = patient->m_Instrument_order[0]._helps_1;
    const auto& b = patient->m_Instrument_order[1]._helps_1;
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    // The two lists hold different objects, so positions are compared: if wound 4 is drawn first,
    // plaster 4 has to come first as well.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(IndexOf(wounds, a[k]), IndexOf(plasters, b[k])) << "seed " << seed;
  }
  // Sets that do not fit set 1's draws: a longer second set, a shorter candidate
  // list and an empty first set each fall back to fresh draws within their lists.
  struct Case {
    const char* what;
    std::vector<SinColorBlinker*> first;
    int firstCount;
    std::vector<SinColorBlinker*> second;
    int secondCount;
  };
  std::vector<Case> cases = {
      {"second picks more", wounds, 1, plasters, 4},
      {"second list shorter", wounds, 3, small, 2},
      {"first set empty", {}, 0, plasters, 3},
  };
  for (const Case& c : cases) {
    for (int seed = 1; seed <= 20; ++seed) {
      eng::Random::InitState(static_cast<uint64_t>(seed));
      // Position 4 exists in the lists of five but lies past the end of the list of two. Reusing
      // these old draws would index outside it, and with an empty first set nothing would have
      // replaced them.
      patient->m_temp_int = {4, 4, 4, 4};  // stale draws of an earlier spawn
      patient->m_Helpers1 = c.first;
      patient->v_Instrument_help1 = {0, static_cast<float>(c.firstCount), 1};
      patient->m_Helpers2 = c.second;
      patient->v_Instrument_help2 = {1, static_cast<float>(c.secondCount), 1};
      patient->Spawn(Global::v_non_move_points);
      const auto& b = patient->m_Instrument_order[1]._helps_1;
      // Shows that the second set gets its full count even where the first drew fewer, as with 1
      // against 4.
      ASSERT_EQ(b.size(), static_cast<size_t>(c.secondCount)) << c.what;
      std::set<SinColorBlinker*> distinct(b.begin(), b.end());
      EXPECT_EQ(distinct.size(), b.size()) << c.what;
      for (SinColorBlinker* m : b) EXPECT_GE(IndexOf(c.second, m), 0) << c.what;
    }
  }
}

TEST_F(Patient, CuresFadeTheDamageAndTheLastOneHidesIt) {
  eng::GameObject* d = world->CreateObject("Wound", patient->transform());
  auto* r = d->AddComponent<eng::SpriteRenderer>();
  patient->m_Damages = {r};
  // Three cures are needed, so each takes a third of the alpha: 1, then 2/3, then 1/3, and the
  // third hides the object.
  patient->i_Aid_count = 3;
  patient->Spawn(Global::v_non_move_points);
  EXPECT_TRUE(d->activeSelf());
  EXPECT_FLOAT_EQ(r->color.a, 1);
  patient->Cured();
  EXPECT_NEAR(r->color.a, 2.0f / 3, 1e-5);
  patient->Cured();
  EXPECT_NEAR(r->color.a, 1.0f / 3, 1e-5);
  EXPECT_TRUE(d->activeSelf());
  patient->Cured();
  EXPECT_FALSE(d->activeSelf());
  // The next visit shows it again at full strength.
  patient->Spawn(Global::v_non_move_points);
  EXPECT_TRUE(d->activeSelf());
  EXPECT_FLOAT_EQ(r->color.a, 1);
}

TEST_F(Patient, FrightBlocksGrabbingForAMomentWithTheControllerStillRegistered) {
  eng::GameObject* c = world->CreateObject("Controller");
  auto* ctrl = c->AddComponent<TouchItemControl>();
  // The patient finds the controller through the scene manager, so it has to be registered before
  // the fright.
  sm->m_itemController = ctrl;
  patient->m_Fear_sound = {rig::TestClip("fear.wav", 0.2f)};
  patient->Spawn(Global::v_non_move_points);
  Step();
  patient->Scared();
  EXPECT_TRUE(ctrl->TakingBlocked());
  // The block is a state of its own; the controller component stays enabled throughout.
  EXPECT_TRUE(ctrl->enabled());
  // Parked meanwhile: the block still runs out by itself.
  patient->Init_AtStart();
  Step(10);  // 0.5 s
  // Still blocked after 10 ticks and free after 16, so the block ends somewhere between 0.5 and
  // 0.8 s, with no further call from the patient.
  EXPECT_TRUE(ctrl->TakingBlocked());
  Step(6);  // 0.8 s
  EXPECT_FALSE(ctrl->TakingBlocked());
}

TEST_F(Patient, ATapReportsThePatientsOwnKind) {
  auto* area = world->CreateObject("Area")->AddComponent<RecordingArea>();
  sm->m_current_manager = area;
  for (EAnimal kind : {EAnimal::small_Bear_2, EAnimal::small_Hippo, EAnimal::small_Giraf_2}) {
    // Changed on the same patient without another Init, so the kind has to be read at the moment
    // of the tap and not kept from earlier.
    patient->m_Animal = kind;
    patient->Touched();
  }
  EXPECT_EQ(area->chosen, (std::vector<EAnimal>{EAnimal::small_Bear_2, EAnimal::small_Hippo, EAnimal::small_Giraf_2}));
}

}  // namespace
