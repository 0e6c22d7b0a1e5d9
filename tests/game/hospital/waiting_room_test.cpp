/*
 * Plays the waiting room in the real game scene, loaded from the built assets with a fixed random
 * seed and a fixed time step. The fixture enters the room from the start menu and answers the
 * interstitial that holds up the switch; most tests then wait for Choosable() before they act,
 * because patients are still being seated after the room is activated. From there they call the
 * same entry points a touch would reach and follow the result through room state, captured trace
 * events and the camera. Covered are seating and replacing patients, the camera and its buttons,
 * the phone, the clock, and the watering and rubbish chores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/anim/types.h"
#include "engine/audio/types.h"
#include "engine/core/random.h"
#include "engine/physics/types.h"
#include "engine/platform/resources.h"
#include "engine/render/particles.h"
#include "engine/render/screen.h"
#include "engine/render/types.h"
#include "engine/scene/scene.h"
#include "game/framework/rig.h"
#include "game/hospital/animal_base.h"
#include "game/hospital/main_menu.h"
#include "game/instruments/chore_tools.h"
#include "game/instruments/props.h"
#include "game/minigames/chores.h"
#include "sdk/core/zelk_preloader.h"

using namespace game;
using rig::Events;

namespace {

// The real game scene, entered at the waiting room, on a fixed clock.
struct WaitingRoom : rig::Fixture {
  Scene_Manager* sm = nullptr;
  MainMenu_manager* room = nullptr;

  // The component types are registered before LoadScene() so that the scene file can create them,
  // and the seed is set before loading so that random draws repeat from run to run. Without built
  // assets the test is skipped here; its body does not run, but TearDown() still does.
  void SetUp() override {
    rig::Fixture::SetUp();
    eng::RegisterRenderTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterAnimTypes();
    eng::RegisterAudioTypes();
    eng::RegisterParticleTypes();
    sdk::RegisterPreloaderTypes();
    game::RegisterGameTypes();
    eng::Resources::SetRoot(AH_ASSET_DIR);
    if (!eng::Resources::Exists("scenes/game.json")) GTEST_SKIP() << "assets not built";
    eng::Random::InitState(7);
    eng::SceneLoadResult r = eng::LoadScene(*world, "scenes/game.json");
    ASSERT_TRUE(r.ok()) << r.AllErrors();
    sm = Scene_Manager::insta;
    room = dynamic_cast<MainMenu_manager*>(sm->m_Reception);
    ASSERT_NE(room, nullptr);
    Step(30);
    Enter(sm->m_StartMenu);
  }
  void TearDown() override {
    // s_now is static, so the clock test's made-up time would otherwise carry over into later
    // tests.
    Clock::s_now = nullptr;
    rig::Fixture::TearDown();
  }
  // Switches into the waiting room and answers the interstitial.
  void Enter(Game_Manager* from) {
    // The switch waits for its interstitial, so that must be pending before it is answered. On
    // return the room is active, but its patients may not be seated yet.
    sm->SwitchScene(from, room);
    ASSERT_TRUE(StepUntil([&] { return !ads.pending.empty(); }, 100));
    ads.Answer();
    ASSERT_TRUE(StepUntil([&] { return room->b_activated; }, 100));
  }
  // True once everyone is seated and the chooser accepts animals; a chore can take the second
  // condition away again after the first has been met.
  bool Choosable() const { return room->b_all_pacients_placed && room->m_Chooser->m_EnableAnimal; }
  Animal_base* Patient(EAnimal a) const { return sm->m_Animals_manager->GetAnimal(a); }
  // The set has as many entries as there are different species, so three patients give a size of 3
  // only if no two are alike. An animal without a species index gets a key of its own, 100 plus
  // its enum value, and so counts as distinct.
  std::set<int> SpeciesInRoom() const {
    std::set<int> s;
    for (EAnimal a : room->m_Random_Animals->mas_inPacients) {
      int sp = MainMenu_Random_Animals::SpeciesOf(a);
      s.insert(sp >= 0 ? sp : 100 + static_cast<int>(a));
    }
    return s;
  }
  // Choosing may lead to the cabinet directly or by way of an interstitial, so the first wait
  // accepts either. No treatment is played: the cured animal is written by hand, and this must
  // happen before Enter(), since the returning room works from it.
  void ChooseAndCure(EAnimal a) {
    room->Choosed(a, true);
    ASSERT_TRUE(StepUntil([&] { return sm->m_current_manager == sm->m_Game_Cabinet || !ads.pending.empty(); }, 400));
    ads.Answer();
    ASSERT_TRUE(StepUntil([&] { return sm->m_current_manager == sm->m_Game_Cabinet; }, 100));
    Global::game_cured_animal = a;
    Enter(sm->m_Game_Cabinet);
  }
};

TEST_F(WaitingRoom, FirstVisitSeatsTheDoctorAndThreeDifferentSpeciesOnThreeSeatGroups) {
  ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 1200));
  auto* rnd = room->m_Random_Animals;
  ASSERT_EQ(rnd->mas_inPacients.size(), 3u);
  EXPECT_EQ(SpeciesInRoom().size(), 3u);
  std::set<int> seats;
  for (EAnimal a : rnd->mas_inPacients) {
    Animal_base* p = Patient(a);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->gameObject()->activeInHierarchy());
    EXPECT_TRUE(p->m_Collider->enabled()) << Name(a);
    seats.insert(p->i_reception_place);
  }
  // A set drops duplicates, so two patients sharing a seat would leave fewer than three entries.
  EXPECT_EQ(seats, (std::set<int>{1, 2, 3}));
  EXPECT_TRUE(room->m_Doctor->gameObject()->activeInHierarchy());
  EXPECT_FALSE(room->LeftDoorOpen());
}

TEST_F(WaitingRoom, TheGamesButtonsKeepTheirPlaceOnScreenWhileTheCameraPansAndGoHomeWhenTheRoomIsLeft) {
  ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 1200));
  eng::Transform* ui = world->Find("/Game/UI")->transform();
  eng::Transform* back = world->Find("/Game/UI/Buttons/Back")->transform();
  eng::Transform* cam = sm->m_Camera_mover->transform();
  // With the camera already at zero, the check at the end that it has gone home would pass without
  // any movement.
  ASSERT_GT(std::fabs(cam->position().x), 0.1f) << "the seats are not at the room's centre";
  // The button's offset from the camera is its place on screen; it must stay the same while both
  // move through the world.
  const float onScreen = back->position().x - cam->position().x;
  room->CameraMove(5);  // to the rubbish, far right
  Step(10);
  const float mid = cam->position().x;
  EXPECT_NEAR(back->position().x - cam->position().x, onScreen, 1e-4f);
  // Waiting for the camera to get at least 0.1 past its place during the pan shows that the
  // earlier check was made in motion and not after arrival.
  ASSERT_TRUE(StepUntil([&] { return !sm->m_Camera_mover->Running() && cam->position().x > mid + 0.1f; }, 400));
  EXPECT_NEAR(back->position().x - cam->position().x, onScreen, 1e-4f);
  // Leaving the room puts the buttons back where the other areas expect them.
  room->CameraMove(6);
  ASSERT_TRUE(StepUntil([&] { return !sm->m_Camera_mover->Running(); }, 400));
  room->Choosed(room->m_Random_Animals->mas_inPacients[0], true);
  ASSERT_TRUE(StepUntil([&] { return !ads.pending.empty(); }, 600));
  ads.Answer();
  ASSERT_TRUE(StepUntil([&] { return sm->m_current_manager == sm->m_Game_Cabinet; }, 100));
  EXPECT_NEAR(ui->position().x, 0.0f, 1e-6f);
  EXPECT_NEAR(cam->position().x, 0.0f, 1e-6f);
}

TEST_F(WaitingRoom, AWiderScreenMovesTheCameraStopsToTheRoomsEndsAndKeepsTheButtonsOnIt) {
  ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 1200));
  const int w0 = eng::Screen::width(), h0 = eng::Screen::height();
  eng::Transform* cam = sm->m_Camera_mover->transform();
  eng::Transform* back = world->Find("/Game/UI/Buttons/Back")->transform();
  room->CameraMove(0);  // to the left end of the room
  ASSERT_TRUE(StepUntil([&] { return !sm->m_Camera_mover->Running(); }, 400));
  const float leftEnd = cam->position().x;
  const float wall = room->m_BackBounds[0]->bounds().min().x;
  // The view is 1 unit high from its centre, so its half width equals the aspect ratio. A camera
  // that stands exactly that far from the wall shows the room up to its end and no further.
  ASSERT_NEAR(leftEnd - wall, static_cast<float>(w0) / static_cast<float>(h0), 1e-3f);
  eng::Screen::SetSize(w0 * 13 / 10, h0);
  Step(2);
  // The aspect is worked out from the width actually set, because w0 * 13 / 10 is whole-number
  // arithmetic and may round down. A 1920 x 1080 screen becomes 2496 wide, and the aspect goes
  // from 1.78 to 2.31.
  const float aspect = static_cast<float>(eng::Screen::width()) / static_cast<float>(h0);
  EXPECT_NEAR(room->m_Camera_Point_L->position().x - wall, aspect, 1e-3f);
  // Moving the stop is not enough: the camera was already resting on it and has to be carried
  // along.
  EXPECT_NEAR(cam->position().x - wall, aspect, 1e-3f) << "the view reaches past the room's left wall";
  const float onScreen = back->position().x - cam->position().x;
  // Between -aspect and 0 means inside the view and in its left half.
  EXPECT_GT(onScreen, -aspect);
  EXPECT_LT(onScreen, 0.0f);
  // The screen size is global, so it is put back for whatever runs next.
  eng::Screen::SetSize(w0, h0);
}

TEST_F(WaitingRoom, ChoosingWalksThePatientOutThroughTheLeftDoorIntoTheCabinet) {
  ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 1200));
  EAnimal a = room->m_Random_Animals->mas_inPacients[1];
  // Entering the room has already logged a scene switch; left in place, it would end the wait
  // below at once.
  eng::trace::ClearCaptured();
  Patient(a)->Touched();
  EXPECT_EQ(room->e_choosed_animal, a);
  EXPECT_FALSE(room->m_Chooser->m_enabled);
  // Legs 3 to 6 of its seat path: stand up, walk, through the opened left door.
  EXPECT_EQ(Patient(a)->m_MoverDirector->i_cur_point, 3);
  EXPECT_EQ(Patient(a)->m_MoverDirector->i_end_point, 6);
  ASSERT_TRUE(StepUntil([&] { return !Events("scene_switch").empty(); }, 400));
  bool opened = false;
  for (auto& e : Events("sound")) opened = opened || e["name"] == "s_Door_Open";
  EXPECT_TRUE(opened);
  EXPECT_EQ(Global::game_choosed_animal, a);
  auto sw = Events("scene_switch").back();
  EXPECT_EQ(sw["to"], "Cabinet_manager");
  EXPECT_EQ(sw["patient"], std::string(Name(a)));
}

TEST_F(WaitingRoom, ReturnVisitsReplaceTheCuredPatientOnItsSeatAndNeverSeatASpeciesTwice) {
  ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 1200));
  auto* rnd = room->m_Random_Animals;
  // Taking index 0, 1, 2 in turn cures patients from different places in the list, so over eight
  // visits both longer-seated patients and newcomers can be the ones replaced.
  for (int visit = 0; visit < 8; ++visit) {
    EAnimal cured = rnd->mas_inPacients[static_cast<size_t>(visit % 3)];
    // The seat is read before the cure, while the patient still holds it, to compare with the
    // newcomer's afterwards.
    int seat = Patient(cured)->i_reception_place;
    ChooseAndCure(cured);
    ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 600)) << "visit " << visit;
    ASSERT_EQ(rnd->mas_inPacients.size(), 3u);
    EXPECT_EQ(SpeciesInRoom().size(), 3u) << "visit " << visit;
    EXPECT_EQ(std::count(rnd->mas_inPacients.begin(), rnd->mas_inPacients.end(), cured), 0);
    EXPECT_FALSE(Patient(cured)->gameObject()->activeSelf());
    EXPECT_NE(std::find(rnd->mas_afterPacients.begin(), rnd->mas_afterPacients.end(), cured),
              rnd->mas_afterPacients.end());
    // The newcomer sits where the cured one sat.
    EAnimal newest = rnd->mas_inPacients.back();
    EXPECT_EQ(Patient(newest)->i_reception_place, seat);
    EXPECT_TRUE(room->m_Doctor->gameObject()->activeInHierarchy());
  }
}

TEST_F(WaitingRoom, ThePhoneWaitsForTheChoresAndAnAnsweredCallSendsTheDoctorOut) {
  ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 1200));
  MainMenu_AidCalls* calls = room->m_AidCall;
  // The test starts its calls itself with Spawn(), and no other call should come in between.
  calls->StopAidCall();
  // A wilted room (the watering bubble is due) blocks the call.
  for (int i = 0; i < static_cast<int>(room->m_Flower_manager->m_Flowers.size()); ++i)
    room->m_Flower_manager->SetFlower(i, Flower_manager::kWilted);
  calls->Spawn();
  // At 0.05 s a step this is 20 s of game time, in which a blocked call must neither ring nor show
  // the doctor's cloud.
  Step(400);
  EXPECT_FALSE(calls->Ringing());
  EXPECT_FALSE(calls->m_Doctor_cloud->Showing());
  // Fresh flowers lift the block, and stopping them keeps them from wilting again before the call.
  // The wait is needed because the block need not end in the same step.
  room->m_Flower_manager->InitFlowers();
  room->m_Flower_manager->StopFlowers();
  ASSERT_TRUE(StepUntil([&] { return !room->m_Flower_manager->BlockAll(); }, 100));
  calls->Spawn();
  ASSERT_TRUE(StepUntil([&] { return calls->Ringing(); }, 400));
  eng::trace::ClearCaptured();
  calls->Touched();
  EXPECT_FALSE(calls->Ringing());
  // The doctor talks for f_PhoneTalkDelay, then walks the legs after the call.
  MoverDirector* walk = room->m_Doctor->m_MoverDirector;
  // Stops two steps short of the end of the talk, and the four steps after it go two beyond. For a
  // delay of 3 s that is 58 steps with the doctor still standing, then 62 with him walking.
  Step(static_cast<int>(room->m_Doctor->f_PhoneTalkDelay / 0.05f) - 2);
  EXPECT_FALSE(walk->IsRoutineRunning("IMove"));
  Step(4);
  EXPECT_TRUE(walk->IsRoutineRunning("IMove"));
  EXPECT_EQ(walk->i_cur_point, room->m_Doctor->v_AfterPhoneMovePoints.x);
  ASSERT_TRUE(StepUntil([&] { return !Events("scene_switch").empty(); }, 400));
  EXPECT_EQ(Events("scene_switch").back()["to"], "RoadTrip_manager");
  // The doctor takes the place of a chosen patient, though nobody was picked from the seats.
  EXPECT_EQ(room->e_choosed_animal, EAnimal::Doctor);
}

TEST_F(WaitingRoom, TheWallClockShowsTheDevicesTime) {
  Clock* clock = world->Find("/Reception/Clock")->GetComponent<Clock>();
  ASSERT_NE(clock, nullptr);
  // Three different offsets, so an arrow that used another one's offset would show a wrong angle.
  clock->m_Offset = {10, 20, 30};
  Clock::s_now = [] {
    std::tm t{};
    t.tm_hour = 15;
    t.tm_min = 15;
    t.tm_sec = 30;
    return t;
  };
  Step();
  auto angle = [](eng::Transform* t) { return t->localRotation().EulerAngles().z; };
  // Angles are compared modulo a full turn: -80 and 280 degrees are the same direction.
  auto same = [](float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)) < 0.01f; };
  // Arrows turn clockwise, so their angle is subtracted from the offset. 15 h is 3 on the dial, 3
  // * 30 = 90 degrees; 15 min is 15 * 6 = 90 and 30 s is 30 * 6 = 180. The hour and minute arrows
  // jump: a gliding hour arrow would already stand at about 97 degrees.
  EXPECT_TRUE(same(angle(clock->m_Hour_arrow), 10 - 90)) << angle(clock->m_Hour_arrow);
  EXPECT_TRUE(same(angle(clock->m_Minute_arrow), 20 - 90)) << angle(clock->m_Minute_arrow);
  EXPECT_TRUE(same(angle(clock->m_Second_arrow), 30 - 180)) << angle(clock->m_Second_arrow);
}

TEST_F(WaitingRoom, WateringEveryFlowerEndsTheChoreAndChoosingComesBack) {
  ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 1200));
  room->m_AidCall->StopAidCall();
  Flower_manager* fm = room->m_Flower_manager;
  // Every flower starts wilted, so each one needs watering before the chore can end.
  for (int i = 0; i < static_cast<int>(fm->m_Flowers.size()); ++i) fm->SetFlower(i, Flower_manager::kWilted);
  fm->Touched();
  auto* can = dynamic_cast<item_Leika*>(sm->m_Instrument_manager->GetInstrument(EInstrument::LEYKA));
  ASSERT_NE(can, nullptr);
  ASSERT_TRUE(StepUntil([&] { return can->b_mayTaken; }, 400));
  EXPECT_EQ(room->GetJob(), Global::job_LEYKA);
  // Water every flower, one measure at a time, as the can's work step does.
  int guard = 0;
  for (Flower_script* f : fm->m_Flowers) {
    while (f->i_current_sprite > 0 && ++guard < 100) {
      can->m_Flower = f;
      // The can works on whatever m_Flower points to, so that is set first. One call brings 0.6 of
      // the limit, and the loop repeats until the flower's sprite index is down to 0.
      can->WorkChange(can->f_water_limit * 0.6f);
    }
  }
  for (Flower_script* f : fm->m_Flowers) EXPECT_EQ(f->i_current_sprite, 0);
  EXPECT_TRUE(can->b_complete);
  // The finished can is sent home by hand. Choosing comes back after it has gone, so the two waits
  // below follow that order.
  can->On_Resp();
  ASSERT_TRUE(StepUntil([&] { return !can->gameObject()->activeSelf(); }, 400));
  ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 400));
}

TEST_F(WaitingRoom, BinningEveryPieceEndsTheRubbishChore) {
  ASSERT_TRUE(StepUntil([&] { return Choosable(); }, 1200));
  room->m_AidCall->StopAidCall();
  Trash_manager* tm = room->m_Trash_manager;
  tm->RandomTrash(3);
  ASSERT_EQ(tm->TrashOnScreen(), 3);
  tm->Touched();
  auto* bin = dynamic_cast<item_Trash_Box*>(sm->m_Instrument_manager->GetInstrument(EInstrument::Trash_BOX));
  ASSERT_NE(bin, nullptr);
  ASSERT_TRUE(StepUntil([&] { return bin->b_OnScreen && room->GetJob() == Global::job_TrashBox; }, 600));
  EXPECT_EQ(room->m_JobCounter, 3);
  Step(40);
  // A piece dropped beside the bin flies back to where it lay.
  item_Trash* first = tm->m_Trashes[0];
  for (item_Trash* t : tm->m_Trashes)
    if (t->gameObject()->activeSelf()) first = t;
  // The home position is copied before the piece is moved, to have something to compare its return
  // with.
  eng::Vec3 lay = first->m_Resp_Point;
  first->transform()->setPosition({lay.x - 0.6f, lay.y + 0.5f, lay.z});
  first->ItemFree();
  ASSERT_TRUE(StepUntil([&] { return !first->moving(); }, 200));
  EXPECT_NEAR(first->transform()->position().x, lay.x, 1e-3);
  // Back in the spawn state, the piece can be picked up again; the binning loop below skips pieces
  // in any other state.
  EXPECT_EQ(first->m_state, item_Trash::eState::spawn);
  // Each piece dropped on the bin drops in and counts one unit.
  eng::Transform* target = world->Find("/Reception/Tools/Bin/Target")->transform();
  for (item_Trash* t : tm->m_Trashes) {
    if (!t->gameObject()->activeSelf() || t->m_state != item_Trash::eState::spawn) continue;
    // The piece goes to the bin target in x and y but keeps its own depth. Waiting for each one to
    // finish before the next is dropped brings the counter down one by one, from 3 to 0.
    t->transform()->setPosition({target->position().x, target->position().y, t->transform()->position().z});
    t->ItemFree();
    ASSERT_TRUE(StepUntil([&] { return t->m_state == item_Trash::eState::complite; }, 200));
  }
  EXPECT_EQ(room->m_JobCounter, 0);
  ASSERT_TRUE(StepUntil([&] { return !bin->gameObject()->activeSelf(); }, 600));
  EXPECT_EQ(tm->TrashOnScreen(), 0);
}

}  // namespace
