// The cabinet on a fixed clock: a patient walks in and sits, the hint starts the
// close-up, and the plan is handed out step by step with scripted drags.
#include "game/framework/screen_layout.h"
#include "game/motion/visual_toolkit.h"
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

// A child leaves the cabinet while the tray is out with its instruments and comes back
// with the same patient: the tray's instruments went back with it (they stayed on the
// parked tray, taken, and the next tray found none: the patient could not be cured).
TEST_F(Cabinet, LeavingWithTheTrayOutPutsItsInstrumentsBackForTheNextVisit) {
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return desk->b_OnScreen; }));
  ASSERT_EQ(desk->Carried().size(), bints.size());
  cab->BackButton();
  Seconds(2);
  Enter();
  for (auto* b : bints) EXPECT_FALSE(b->gameObject()->activeSelf());
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return desk->b_OnScreen; }));
  EXPECT_EQ(desk->Carried().size(), bints.size());
  BandageAll();
  EXPECT_EQ(big->i_Aid_count_current, 1);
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

// The close-up on screens of different shapes: wide screens keep it as laid out;
// narrower ones draw the patient (with its chair) smaller and shifted, and a tray
// with its own correction rests nearer the right edge on nearly square screens.
struct ScreenShape {
  int w, h;
  float blend;         // 0: as laid out (16:9 and wider), 1: the 4:3 layout
  bool squareTray;     // below 1.4: the tray's correction applies
};

struct CloseupOnScreens : CabinetFixture, testing::WithParamInterface<ScreenShape> {
  void Screen() override { eng::Screen::SetSize(GetParam().w, GetParam().h); }
};

TEST_P(CloseupOnScreens, PatientChairAndTrayTakeTheirPlacesForTheScreen) {
  const ScreenShape sh = GetParam();
  auto* desk = Desk();
  desk->f_Quadrat_Correction = -0.2f;
  Instrument<game::item_Bint>("Bint", EInstrument::_bint);
  auto* wound = Mark("Wound", {-0.6f, -0.2f}, ETarget::t1);
  big->m_Instrument_order = {StepOf(EInstrument::_bint, {wound}, {0}, true)};
  big->m_MoverDirector->f_Scale_mult = 1.2f;
  eng::GameObject* near = world->CreateObject("ChairNear");
  near->transform()->setPosition({-0.6f, -0.4f, 0.3f});
  near->transform()->setLocalScale({0.9f, 0.9f, 1});
  near->SetActive(false);
  cab->m_Chair_near = near;
  cab->v_Closeup_Square_Shift = {0.2f, 0.1f};
  cab->f_Closeup_Square_Scale = 0.7f;

  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  const float s = 1 + sh.blend * (0.7f - 1);
  const eng::Vec3 seat = big->transform()->position();
  EXPECT_NEAR(seat.x, -0.5f + 0.2f * sh.blend, 1e-3f);
  EXPECT_NEAR(seat.y, -0.1f + 0.1f * sh.blend, 1e-3f);
  EXPECT_NEAR(big->transform()->localScale().x, 1.2f * s, 1e-3f);
  // The chair stays under the patient at the patient's scale.
  EXPECT_TRUE(near->activeSelf());
  EXPECT_NEAR(near->transform()->position().x, seat.x + (-0.6f + 0.5f) * s, 1e-3f);
  EXPECT_NEAR(near->transform()->position().y, seat.y + (-0.4f + 0.1f) * s, 1e-3f);
  EXPECT_NEAR(near->transform()->localScale().x, 0.9f * s, 1e-3f);

  ASSERT_TRUE(StepUntil([&] { return desk->b_OnScreen; }));
  const float right = sm->m_AnchorRight->position().x;
  EXPECT_NEAR(desk->transform()->position().x, right - 0.6f + (sh.squareTray ? 0.2f : 0), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CloseupOnScreens,
                         testing::Values(ScreenShape{800, 600, 1, true}, ScreenShape{1600, 1000, 0.4f, false},
                                         ScreenShape{1920, 1080, 0, false}, ScreenShape{2340, 1080, 0, false}),
                         [](const testing::TestParamInfo<ScreenShape>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

TEST_F(Cabinet, EveryWaitingRoomKindComesToTheCloseUpInItsBigLook) {
  // The monkey, owl and penguin have big looks with plans too; a small look in the
  // close-up has no marks and no plan, and the visit would stop there.
  for (auto [small, bigKind] : {std::pair{game::EAnimal::small_Monkey, game::EAnimal::big_Monkey},
                                std::pair{game::EAnimal::small_Owl, game::EAnimal::big_Owl},
                                std::pair{game::EAnimal::small_Pinguin, game::EAnimal::big_Pinguin},
                                std::pair{game::EAnimal::small_Giraf_2, game::EAnimal::big_Giraf_2}}) {
    EXPECT_EQ(game::Cabinet_manager::SmallToBig(small), bigKind) << game::Name(small);
    EXPECT_EQ(game::Cabinet_manager::BigToSmall(bigKind), small) << game::Name(bigKind);
  }
}

// The screen changes shape in the middle of a tray step (a window resized, a tablet
// turned): the tray and what it carries keep to the right edge (further in on a nearly
// square screen), the instruments still to come take their new places, and the close-up
// patient is fitted to the new shape as if it had come in on it.
TEST_F(Cabinet, ResizedScreenLaysTheTrayAndTheCloseUpOutAgain) {
  // The edge anchors as the scene has them: authored for the widest screen, corrected.
  for (eng::Transform* a : {sm->m_AnchorRight, sm->m_AnchorLeft}) {
    a->setPosition({a == sm->m_AnchorRight ? 2.15f : -2.15f, 0, 0});
    auto* corr = a->gameObject()->AddComponent<game::xCorrection>();
    corr->m_Camera = camera;
    corr->Init();
    sm->_corr.push_back(corr);
  }
  ASSERT_NEAR(sm->m_AnchorRight->position().x, 2.0f, 1e-4f);
  cab->v_Closeup_Square_Shift = {0.2f, 0.1f};
  cab->f_Closeup_Square_Scale = 0.8f;
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return AtRest(bints[2]) && !ctrl->TakingBlocked(); }));
  const eng::Vec3 wideAt = big->transform()->position(), wideScale = big->transform()->localScale();
  const float wideTray = desk->transform()->position().x;
  EXPECT_NEAR(wideTray, 2.0f - 0.6f, 1e-4f);

  // Touches for the screen as it is now (the camera shows two units of height).
  auto touch = [&](eng::TouchPhase ph, eng::Vec3 w) {
    float W = static_cast<float>(eng::Screen::width()), H = static_cast<float>(eng::Screen::height());
    eng::Input::Feed(0, ph, {W / 2 + w.x * H / 2, H / 2 + w.y * H / 2});
  };
  auto drag = [&](game::G_Following_Item* it, eng::Vec3 to) {
    touch(eng::TouchPhase::Began, it->transform()->position());
    Step(3);
    touch(eng::TouchPhase::Moved, to);
    Step(2);
    touch(eng::TouchPhase::Ended, to);
    Step();
  };

  eng::Screen::SetSize(600, 450);  // 4:3
  game::RelayoutScreen(*sm);
  const float right = 600.0f / 450.0f;
  EXPECT_NEAR(sm->m_AnchorRight->position().x, right, 1e-4f);
  EXPECT_NEAR(desk->transform()->position().x, right - 0.6f - desk->f_Quadrat_Correction, 1e-4f);
  for (auto* b : bints) {
    EXPECT_NEAR(b->transform()->position().x, b->transform()->parent()->position().x, 1e-4f) << b->name();
    EXPECT_NEAR(b->m_Resp_Point.x, b->transform()->position().x, 1e-4f) << b->name();
  }
  EXPECT_NEAR(big->transform()->position().x, wideAt.x + 0.2f, 1e-4f);
  EXPECT_NEAR(big->transform()->position().y, wideAt.y + 0.1f, 1e-4f);
  EXPECT_NEAR(big->transform()->localScale().y, wideScale.y * 0.8f, 1e-4f);

  // A bandage let go away from the patient flies back to its slot where the tray is now;
  // one laid on its wound does its job.
  drag(bints[1], {0, 0.8f, 0});
  ASSERT_TRUE(StepUntil([&] { return AtRest(bints[1]); }));
  EXPECT_NEAR(bints[1]->transform()->position().x, desk->m_SpawnPoints[1]->position().x, 1e-4f);
  ASSERT_TRUE(StepUntil([&] { return !ctrl->TakingBlocked(); }));
  drag(bints[0], wounds[0]->transform()->position());
  ASSERT_TRUE(StepUntil([&] { return !bints[0]->gameObject()->activeSelf(); }));
  EXPECT_EQ(JobEvents("job_done"), std::vector<std::string>{"job_bints:2"});

  // Back to the wide screen: the close-up as it came in, the tray at the edge again.
  eng::Screen::SetSize(800, 400);
  game::RelayoutScreen(*sm);
  EXPECT_NEAR(desk->transform()->position().x, wideTray, 1e-4f);
  EXPECT_NEAR(big->transform()->position().x, wideAt.x, 1e-4f);
  EXPECT_NEAR(big->transform()->localScale().y, wideScale.y, 1e-4f);
  for (size_t i = 1; i < bints.size(); ++i) {
    ASSERT_TRUE(StepUntil([&] { return AtRest(bints[i]) && !ctrl->TakingBlocked(); }));
    drag(bints[i], wounds[i]->transform()->position());
    ASSERT_TRUE(StepUntil([&] { return !bints[i]->gameObject()->activeSelf(); }));
  }
  // The candy, parked through both changes, comes to its rest place for this screen.
  ASSERT_TRUE(StepUntil([&] { return AtRest(candy); }));
  EXPECT_NEAR(candy->transform()->position().x, 2.0f + candy->m_Offset.x, 1e-4f);
}

}  // namespace
