#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/screen.h"
#include "game/framework/rig.h"
#include "game/hospital/animal_base.h"
#include "game/input/following_item.h"
#include "game/minigames/aid_car.h"
#include "game/minigames/road_types.h"
#include "game/motion/path_movers.h"
#include "game/motion/visual_toolkit.h"

using namespace game;

namespace {

// An instrument that comes on screen, sets its job and reports like a real one, and
// leaves when the test says so.
class StubItem : public G_Following_Item {
  ENG_COMPONENT(StubItem)
 public:
  std::string job;
  int count = 1;
  int onScreen = 0, offScreen = 0;
  void Item_Move_On_Screen() override {
    ++onScreen;
    SetObjActive(true);
    Game_Manager* m = Scene_Manager::insta->m_current_manager;
    if (!job.empty()) m->SetJob(job, count);
    m->Item_On_Screen();
  }
  // Leaves in a moment and reports it, as a real one does once it is off screen; one
  // that is not on screen has nothing to report.
  void Item_Move_Off_Screen() override {
    ++offScreen;
    if (gameObject()->activeInHierarchy()) StartRoutine(Leave());
  }
  eng::Routine Leave() {
    co_await eng::WaitSeconds(0.1f);
    SetObjActive(false);
    Scene_Manager::insta->m_current_manager->Item_Off_Screen();
  }
};

const char* kTriggers[] = {"_happy", "_happy_3", "_openMouth", "_seat", "_afterRentgen", "_scared", "_idleX"};

struct AidCar : rig::SceneFixture {
  AidCar_Manager* car = nullptr;
  Animal_base* patient = nullptr;
  eng::Animator* anim = nullptr;
  std::vector<StubItem*> items;
  std::vector<std::string> warnings;

  void SetUp() override {
    rig::SceneFixture::SetUp();
    RegisterRoadTypes();
    eng::Types::Add<StubItem>("StubItem").inherits<G_Following_Item>();
    eng::Screen::SetSize(1000, 500);
    eng::log::SetSink([this](eng::LogLevel l, std::string_view m) {
      if (l == eng::LogLevel::Warning) warnings.emplace_back(m);
    });
  }
  void TearDown() override {
    eng::log::SetSink(nullptr);
    rig::SceneFixture::TearDown();
  }

  StubItem* Item(EInstrument kind, const char* job, int count = 1) {
    auto* it = world->CreateObject(std::string(Name(kind)))->AddComponent<StubItem>();
    it->job = job;
    it->count = count;
    sm->m_Instrument_manager->m_Instruments.push_back(CInstrument{std::string(Name(kind)), kind, {it}});
    items.push_back(it);
    return it;
  }
  static CInstrumentAnimal StepOf(EInstrument kind, bool happy = false, bool mouth = false, bool idle = false) {
    CInstrumentAnimal s;
    s._instrument = kind;
    s._happyAnim = happy;
    s._openMouthAnimIfAway = mouth;
    s._idleAnimIfAway = idle;
    return s;
  }

  // The patient (a close-up giraffe), the registries and the interior; `plan` is its order.
  void Make(std::vector<CInstrumentAnimal> plan, bool desk = true, bool xray = true) {
    Build(false);
    sm->m_Animals_manager = world->CreateObject("Animals")->AddComponent<Animals_manager>();
    sm->m_Instrument_manager = world->CreateObject("Instruments")->AddComponent<Instruments_manager>();
    eng::GameObject* p = world->CreateObject("Patient", sm->m_Animals_manager->transform());
    patient = p->AddComponent<Animal_base>();
    patient->m_Animal = EAnimal::big_Giraf;
    patient->m_Instrument_order = std::move(plan);
    patient->m_Laught_sound = rig::TestClip("test/laugh.json");
    patient->m_SeatInChar_sound = rig::TestClip("test/seat.json");
    patient->m_Offset = {0.1f, 0.05f, 0};
    patient->m_MoverDirector = p->AddComponent<MoverDirector>();
    anim = p->AddComponent<eng::Animator>();
    patient->m_MoverDirector->m_Animator = anim;
    sm->m_Animals_manager->m_Animals = {patient};
    if (desk) Item(EInstrument::_Desk, "");
    if (xray) Item(EInstrument::_rentget, "job_bones", 1);
    car = static_cast<AidCar_Manager*>(aid);
    eng::Transform* root = car->transform();
    car->m_Animal_point = world->CreateObject("Point", root)->transform();
    car->m_Pillow = world->CreateObject("Pillow", root)->transform();
    car->m_Pillow->setLocalPosition({-0.5f, 0.2f, 0});
    eng::Transform* door = world->CreateObject("Door", root)->transform();
    CPoitsForMover leg;
    leg._point1 = door;
    leg._point2 = car->m_Animal_point;
    leg._moveTime = 0.5f;
    car->m_Animal_movePoints = {leg};
    world->EndBatch();
    // A controller that only keeps the triggers (no transitions consume them).
    auto ctl = std::make_shared<eng::AnimatorController>();
    ctl->states.push_back(eng::AnimatorState{"idle"});
    for (const char* t : kTriggers) ctl->triggers.push_back(t);
    anim->SetController(ctl);
    Step(40);  // start-up: into the start menu
  }
  // Straight into the interior with a road patient, as the road trip leaves it.
  void Enter() {
    Global::game_choosed_animal = EAnimal::small_Giraf;
    sm->SwitchScene(sm->m_current_manager, car);
    ASSERT_TRUE(StepUntil([&] { return !ads.pending.empty(); }, 200));
    ads.Answer();
    ASSERT_TRUE(StepUntil([&] { return sm->phase() == Scene_Manager::SwitchPhase::Idle; }, 200));
  }
  int Spawned(EInstrument kind) {
    for (StubItem* it : items)
      if (it->name() == Name(kind)) return it->onScreen;
    return -1;
  }
  bool Fired(const char* t) {
    bool set = anim->IsTriggerSet(t);
    anim->ResetTrigger(t);
    return set;
  }
  int Sounds(const char* name) {
    int n = 0;
    for (auto& e : rig::Events("sound"))
      if (e["name"] == name) ++n;
    return n;
  }
};

TEST_F(AidCar, ThePlanRunsStepByStepToTheSweetAndLeaves) {
  Make({StepOf(EInstrument::_rentget), StepOf(EInstrument::_bint, false, true),
        StepOf(EInstrument::_spray_AidCar, true), StepOf(EInstrument::_candy_1)});
  StubItem* bint = Item(EInstrument::_bint, "job_bints", 2);
  StubItem* spray = Item(EInstrument::_spray_AidCar, "job_spray_mixture", 1);
  StubItem* candy = Item(EInstrument::_candy_1, "job_candy", 1);
  // Three bandage places on the patient, two of them picked for step 1 when it is spawned.
  for (int i = 0; i < 3; ++i)
    patient->m_Helpers1.push_back(world->CreateObject("Mark", patient->transform())->AddComponent<SinColorBlinker>());
  patient->v_Instrument_help1 = {1, 2, 0};
  Enter();
  // The close-up of the road's patient lies at the spawn point, the pillow moved by its offset.
  EXPECT_EQ(car->Patient(), patient);
  EXPECT_TRUE(patient->gameObject()->activeSelf());
  EXPECT_NEAR(car->m_Pillow->localPosition().x, -0.4f, 1e-5f);
  const float control = Now();
  // The first instrument comes 1.5 s + 1 s after control is handed over.
  ASSERT_TRUE(StepUntil([&] { return Spawned(EInstrument::_rentget) == 1; }, 100));
  EXPECT_NEAR(Now() - control, 2.5f, 0.11f);
  EXPECT_TRUE(Fired("_scared"));
  EXPECT_EQ(car->i_choosed_item, 0);

  // X-ray done: reaction, the desk goes, the machine goes once back at rest.
  car->JobComplited("job_bones");
  EXPECT_TRUE(Fired("_afterRentgen"));
  EXPECT_FALSE(Fired("_happy_3"));
  car->Item_On_Resp();
  EXPECT_EQ(items[1]->offScreen, 1);  // the X-ray machine; its leaving brings the next step
  ASSERT_TRUE(StepUntil([&] { return bint->onScreen == 1; }, 40));
  EXPECT_TRUE(Fired("_scared"));
  // The bandages come with the places the patient picked at its spawn.
  EXPECT_EQ(bint->m_Help_Blinker.size(), 2u);
  EXPECT_EQ(bint->m_Help_Blinker, patient->m_Instrument_order[1]._helps_1);

  // Bandages: each one shows at once; the last opens the mouth.
  car->JobComplited("job_bints");
  EXPECT_FALSE(Fired("_openMouth"));
  car->JobComplited("job_bints");
  EXPECT_TRUE(Fired("_openMouth"));
  bint->Item_Move_Off_Screen();
  ASSERT_TRUE(StepUntil([&] { return spray->onScreen == 1; }, 40));
  EXPECT_TRUE(Fired("_scared"));

  // Spray: a happy reaction with a laugh.
  const int laughs = Sounds("test/laugh.json");
  car->JobComplited("job_spray_mixture");
  EXPECT_TRUE(Fired("_happy_3"));
  EXPECT_EQ(Sounds("test/laugh.json"), laughs + 1);
  spray->Item_Move_Off_Screen();
  ASSERT_TRUE(StepUntil([&] { return candy->onScreen == 1; }, 40));
  EXPECT_FALSE(Fired("_scared"));  // a sweet never frightens

  // The sweet: 2 s later a laugh and fireworks, 7 s after it the way back.
  const float eaten = Now();
  car->JobComplited("job_candy");
  ASSERT_EQ(rig::Events("cured").size(), 1u);
  EXPECT_EQ(rig::Events("cured")[0]["animal"], "small_Giraf");
  ASSERT_TRUE(StepUntil([&] { return Fired("_happy"); }, 60));
  EXPECT_NEAR(Now() - eaten, 2.0f, 0.11f);
  ASSERT_TRUE(StepUntil([&] { return !rig::Events("scene_switch").empty() &&
                                     rig::Events("scene_switch").back()["from"] == "AidCar_Manager"; },
                        200));
  EXPECT_NEAR(Now() - eaten, 7.0f + car->time_back, 0.15f);
  EXPECT_EQ(rig::Events("scene_switch").back()["to"], "MainMenu_manager");
  // After the last step nothing more comes.
  car->NextItem();
  Step(40);
  EXPECT_EQ(candy->onScreen, 1);
}

TEST_F(AidCar, ReactionTable) {
  struct Case {
    const char* what;
    CInstrumentAnimal step;
    const char* job;
    const char* trigger;  // fired when the job is done (null: none)
  };
  const Case cases[] = {
      {"happy", StepOf(EInstrument::_bint, true), "job_bints", "_happy_3"},
      {"open mouth", StepOf(EInstrument::_bint, false, true), "job_bints", "_openMouth"},
      {"idle", StepOf(EInstrument::_bint, false, false, true), "job_bints", "_seat"},
      {"happy wins over the others", StepOf(EInstrument::_spray_AidCar, true, true, true), "job_spray_mixture",
       "_happy_3"},
      {"no reaction", StepOf(EInstrument::_spray_AidCar), "job_spray_mixture", nullptr},
  };
  Make({});
  Enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car->e_Current_InstrumentAnimal = {c.step};
    car->i_current_item = 0;
    car->SetJob(c.job, 1);
    for (const char* t : kTriggers) anim->ResetTrigger(t);
    car->JobComplited(c.job);
    for (const char* t : {"_happy_3", "_openMouth", "_seat"})
      EXPECT_EQ(Fired(t), c.trigger && std::string(c.trigger) == t) << t;
  }
  // A report for another job, or one that leaves units to do, reacts in no way.
  car->SetJob("job_spray_mixture", 2);
  car->JobComplited("job_bints");
  car->JobComplited("job_spray_mixture");
  for (const char* t : kTriggers) EXPECT_FALSE(Fired(t)) << t;
}

TEST_F(AidCar, AnEmptyOrderBringsNothingAndMissingToolsAreSkippedWithAWarning) {
  Make({}, false, false);
  Enter();
  Step(80);
  EXPECT_EQ(car->i_choosed_item, -1);
  // Hooks outside the order are ignored.
  car->Item_On_Screen();
  car->NextItem();
  car->SetJob("job_bones", 1);
  car->JobComplited("job_bones");  // no desk
  car->Item_On_Resp();             // no X-ray machine
  car->SetJob("job_bints", 1);
  car->JobComplited("job_bints");  // no desk again: already said
  int desk = 0, xray = 0;
  for (auto& w : warnings) {
    desk += w.find("desk") != std::string::npos;
    xray += w.find("X-ray") != std::string::npos;
  }
  EXPECT_EQ(desk, 1);
  EXPECT_EQ(xray, 1);
}

TEST_F(AidCar, MonitorTraceWrapsByThreeSpacingsAndThePassingCarFacesItsWay) {
  Make({});
  eng::GameObject* m = world->CreateObject("Monitor", car->transform());
  auto* mon = m->AddComponent<AidCar_Monitor>();
  mon->m_Pulses_tr = world->CreateObject("Trace", m->transform())->transform();
  for (int i = 0; i < 5; ++i) mon->m_Pulses.push_back(world->CreateObject("Piece", mon->m_Pulses_tr)->transform());
  mon->m_end_point = world->CreateObject("End", m->transform())->transform();
  mon->m_end_point->setLocalPosition({1.2f, 0, 0});
  mon->f_move_speed = 1;
  mon->Init();
  mon->Init_AtStart();
  EXPECT_NEAR(mon->m_Pulses[4]->localPosition().x, 2.0f, 1e-5f);
  car->gameObject()->SetActive(true);
  Step(1);  // 0.05 s: pieces past x 1.2 go back 1.5, however many pieces there are
  EXPECT_NEAR(mon->m_Pulses[2]->localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(mon->m_Pulses[3]->localPosition().x, 1.5f - 1.5f, 1e-5f);
  EXPECT_NEAR(mon->m_Pulses[4]->localPosition().x, 2.0f - 1.5f, 1e-5f);

  eng::GameObject* pass = world->CreateObject("Passer", car->transform());
  auto* mover = pass->AddComponent<AidMachine_Mover>();
  mover->m_PointLeft = world->CreateObject("L", pass->transform())->transform();
  mover->m_PointRight = world->CreateObject("R", pass->transform())->transform();
  mover->m_CarMover = world->CreateObject("Vehicle", pass->transform())->AddComponent<MovePointToPoint>();
  mover->m_CarMover->f_move_time = 0.5f;
  mover->v_betweens_car_delay = {0.1f, 0.1f};
  mover->m_PointLeft->setPosition({-3, 0, 0});
  mover->m_PointRight->setPosition({3, 0, 0});
  int leftwards = 0, rightwards = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    eng::Random::InitState(seed);
    mover->Init_AtStart();
    EXPECT_FALSE(mover->m_CarMover->gameObject()->activeSelf());
    Step(4);
    ASSERT_TRUE(mover->m_CarMover->gameObject()->activeSelf());
    eng::Transform* v = mover->m_CarMover->transform();
    const float before = v->position().x;
    Step(4);
    const float after = v->position().x;
    const bool goesRight = after > before;
    EXPECT_EQ(v->localScale().x > 0, goesRight) << "the picture faces the way it goes";
    (goesRight ? rightwards : leftwards)++;
  }
  EXPECT_GT(leftwards, 0);
  EXPECT_GT(rightwards, 0);
}

// The monitor beeps once for every peak of the trace that reaches the beep point, so the
// beeps keep the trace's rhythm (a spacing over the speed), and the heart flashes with
// each; pieces wrapping round never beep.
TEST_F(AidCar, MonitorBeepsOncePerPeakInTimeWithTheTrace) {
  Make({});
  eng::GameObject* m = world->CreateObject("Monitor", car->transform());
  m->transform()->setLocalScale({0.5f, 0.5f, 1});
  auto* mon = m->AddComponent<AidCar_Monitor>();
  mon->m_Pulses_tr = world->CreateObject("Trace", m->transform())->transform();
  for (int i = 0; i < 3; ++i) mon->m_Pulses.push_back(world->CreateObject("Piece", mon->m_Pulses_tr)->transform());
  mon->m_end_point = world->CreateObject("End", m->transform())->transform();
  mon->m_end_point->setLocalPosition({0.75f, 0, 0});
  mon->m_beep_point = world->CreateObject("Beep", m->transform())->transform();
  mon->m_beep_point->setLocalPosition({0.31f, 0, 0});
  mon->f_peak_x = 0.1f;  // each peak lies 0.1 right of its piece's centre
  mon->a_Beep = rig::TestClip("test/beep.json", 0.1f);
  eng::GameObject* h = world->CreateObject("Heart", m->transform());
  mon->m_HeartBlinker = h->AddComponent<SinColorBlinker>();
  mon->m_HeartBlinker->i_disableBlinkCounter = 1;
  mon->m_HeartBlinker->f_ColorSpeed = 1800;  // one flash takes 0.2 s
  mon->f_move_speed = 1;                     // a peak every 0.5 s
  mon->Init();
  mon->Init_AtStart();
  car->gameObject()->SetActive(true);
  eng::trace::ClearCaptured();
  std::vector<int> beeps;
  int flashing = 0;
  for (int i = 0; i < 80; ++i) {  // 4 s
    Step(1);
    if (mon->m_HeartBlinker->m_enabled) ++flashing;
  }
  for (auto& e : rig::Events("sound"))
    if (e["name"] == "test/beep.json") beeps.push_back(e["f"].get<int>());
  // Peaks start at 0.1, 0.6 and 1.1 (wrapping at 0.75): the first reaches 0.31 after
  // 0.21 s, then one every 0.5 s (10 frames).
  ASSERT_EQ(beeps.size(), 8u);
  for (size_t i = 1; i < beeps.size(); ++i) EXPECT_EQ(beeps[i] - beeps[i - 1], 10) << "beep " << i;
  EXPECT_GT(flashing, 8 * 2);
  EXPECT_LT(flashing, 80 / 2) << "the heart rests between beats";
}

}  // namespace
