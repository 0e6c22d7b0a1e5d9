// The cabinet on a fixed clock: a patient walks in and sits, the hint starts the
// close-up, and the plan is handed out step by step with scripted drags.
#include "tests/game/hospital/cabinet_rig.h"

namespace {

using cabrig::CabinetFixture;
using game::EInstrument;
using game::ETarget;
using game::Global;

struct Cabinet : CabinetFixture {
  game::item_Desk* desk = nullptr;
  std::vector<game::item_Bint*> bints;
  game::item_Candy* candy = nullptr;
  game::SinColorBlinker* mouth = nullptr;
  std::vector<game::SinColorBlinker*> wounds;

  void SetUp() override {
    CabinetFixture::SetUp();
    desk = Desk();
    for (int i = 0; i < 3; ++i)
      bints.push_back(Instrument<game::item_Bint>(("Bint" + std::to_string(i)).c_str(), EInstrument::_bint));
    candy = Instrument<game::item_Candy>("Candy", EInstrument::_candy_1, 0.3f, ETarget::t2, 1 << cabrig::kTargetLayer2);
    candy->m_Render = candy->gameObject()->AddComponent<eng::SpriteRenderer>();
    candy->m_Sprites = {eng::SpriteRef{}, eng::SpriteRef{}};
    mouth = Mark("Mouth", {-0.4f, 0.4f}, ETarget::t2, cabrig::kTargetLayer2);
    big->m_Mouth_for_Candy = mouth;
    for (int i = 0; i < 3; ++i)
      wounds.push_back(Mark(("Wound" + std::to_string(i)).c_str(), {-0.9f + 0.4f * i, -0.3f}, ETarget::t1));
    big->i_Aid_count = 4;
    big->m_Instrument_order = {StepOf(EInstrument::_bint, wounds, {0, 1, 2}, true), StepOf(EInstrument::_candy_1)};
  }

  void BandageAll() {
    for (size_t i = 0; i < bints.size(); ++i) {
      ASSERT_TRUE(StepUntil([&] { return AtRest(bints[i]) && !ctrl->TakingBlocked(); })) << "bandage " << i;
      Drag(bints[i], wounds[i]->transform()->position(), static_cast<int>(i));
      ASSERT_TRUE(StepUntil([&] { return !bints[i]->gameObject()->activeSelf(); })) << "bandage " << i;
    }
  }
};

TEST_F(Cabinet, PlanIsHandedOutInOrderAndTheCandyCuresAndLeaves) {
  Enter();
  EXPECT_EQ(Global::game_choosed_animal, game::EAnimal::big_Giraf);
  EXPECT_EQ(cab->e_Current_InstrumentAnimal, &big->m_Instrument_order);  // the patient's own plan
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  EXPECT_FALSE(small->gameObject()->activeSelf());
  EXPECT_EQ(cab->e_current_animal, game::EAnimal::big_Giraf);

  BandageAll();
  // Each bandage stays on its wound as a still white mark that cannot be targeted again.
  for (auto* w : wounds) {
    EXPECT_TRUE(w->gameObject()->activeSelf());
    EXPECT_EQ(w->gameObject()->tag(), "Untagged");
    EXPECT_EQ(w->m_render->color, eng::Color::White());
  }
  // Three bandages cure three times: the damage count went 4 -> 1.
  EXPECT_EQ(big->i_Aid_count_current, 1);

  // The tray leaves; the candy follows one second after it has gone.
  ASSERT_TRUE(StepUntil([&] { return !desk->gameObject()->activeSelf(); }));
  float gone = eng::Time::time();
  ASSERT_TRUE(StepUntil([&] { return candy->gameObject()->activeSelf(); }));
  EXPECT_NEAR(eng::Time::time() - gone, 1.0f, 2 * dt);
  ASSERT_TRUE(StepUntil([&] { return AtRest(candy) && !ctrl->TakingBlocked(); }));
  EXPECT_EQ(candy->m_Help_Blinker, std::vector<game::SinColorBlinker*>{mouth});

  Drag(candy, mouth->transform()->position());
  ASSERT_TRUE(StepUntil([&] { return !candy->gameObject()->activeSelf(); }));
  float eaten = eng::Time::time();
  EXPECT_EQ(JobEvents("job_set"), (std::vector<std::string>{"job_bints:3", "job_candy:1"}));
  EXPECT_EQ(JobEvents("job_done"),
            (std::vector<std::string>{"job_bints:2", "job_bints:1", "job_bints:0", "job_candy:0"}));

  ASSERT_TRUE(StepUntil([&] { return !rig::Events("cured").empty(); }));
  EXPECT_EQ(rig::Events("cured")[0]["animal"], "small_Giraf");
  EXPECT_EQ(Global::game_cured_animal, game::EAnimal::small_Giraf);
  EXPECT_EQ(Global::game_choosed_animal, game::EAnimal::small_Giraf);
  ASSERT_TRUE(StepUntil([&] { return !rig::Events("scene_switch").empty(); }));
  // 2 s to the laughter, 5 s of fireworks, then the back path's own wait.
  EXPECT_NEAR(eng::Time::time() - eaten, 7 + cab->time_back, 0.2f);
  EXPECT_EQ(rig::Events("scene_switch")[0]["from"], "Cabinet_manager");
  EXPECT_EQ(rig::Events("scene_switch")[0]["to"], "MainMenu_manager");
  EXPECT_GT(Global::i_cabinet_mixture_remove, 0);  // some dust was drawn: no tidy-up yet
}

TEST_F(Cabinet, ArrivingInstrumentsFrightenThePatientButCandiesDoNot) {
  big->m_Fear_sound = {rig::TestClip("test/fear.json", 0.2f)};
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return desk->b_OnScreen; }));
  EXPECT_TRUE(ctrl->TakingBlocked());  // frightened: the tray cannot be used at once
  Seconds(0.8f);
  EXPECT_FALSE(ctrl->TakingBlocked());
  BandageAll();
  ASSERT_TRUE(StepUntil([&] { return candy->b_OnScreen; }));
  EXPECT_FALSE(ctrl->TakingBlocked());
  int frights = 0;
  for (auto& e : rig::Events("sound"))
    if (e["name"] == "test/fear.json") ++frights;
  EXPECT_EQ(frights, 1);
}

TEST_F(Cabinet, BrokenStepsAreSkippedWithAWarningInsteadOfLocking) {
  // A plaster step without marks and a candy without looks cannot be played.
  Instrument<game::item_Patch>("Patch", EInstrument::_patch);
  auto* candy2 = Instrument<game::item_Candy>("Candy2", EInstrument::_candy_2);
  (void)candy2;
  big->m_Instrument_order = {StepOf(EInstrument::_patch, {}, {0}, true), StepOf(EInstrument::_candy_2),
                             StepOf(EInstrument::_candy_1)};
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return AtRest(candy); }, 5));
  EXPECT_EQ(cab->i_current_item, 2);
  EXPECT_FALSE(desk->gameObject()->activeSelf());
}

TEST_F(Cabinet, BackDuringTheSeatHintStartsNoCabinetFade) {
  Enter();
  ASSERT_TRUE(StepUntil([&] { return cab->b_set_in_chair; }));
  cab->StartGame();
  cab->BackButton();  // before the 0.1 s delay ends
  Seconds(1);
  EXPECT_TRUE(small->gameObject()->activeSelf());
  EXPECT_FALSE(big->gameObject()->activeSelf());
}

}  // namespace
