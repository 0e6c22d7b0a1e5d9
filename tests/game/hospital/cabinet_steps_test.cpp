// The cabinet's other steps on the fixed clock: the X-ray machine and its board, the
// tweezers, the tissues, the spectacle frames with the lens close-up, the dust budget
// over visits and the tidy-up.
#include <algorithm>
#include <set>

#include "game/framework/ui_manager.h"
#include "game/instruments/bone_list.h"
#include "game/motion/time_scale.h"
#include "game/ui/sliding_buttons.h"
#include "tests/game/hospital/cabinet_rig.h"

namespace {

using cabrig::CabinetFixture;
using game::EInstrument;
using game::ETarget;
using game::Global;

struct Steps : CabinetFixture {
  game::item_Desk* desk = nullptr;
  game::item_Candy* candy = nullptr;
  game::SinColorBlinker* mouth = nullptr;

  void SetUp() override {
    CabinetFixture::SetUp();
    desk = Desk();
    candy = Instrument<game::item_Candy>("Candy", EInstrument::_candy_1, 0.3f, ETarget::t2, 1 << cabrig::kTargetLayer2);
    candy->m_Render = candy->gameObject()->AddComponent<eng::SpriteRenderer>();
    candy->m_Sprites = {eng::SpriteRef{}};
    mouth = Mark("Mouth", {-0.4f, 0.4f}, ETarget::t2, cabrig::kTargetLayer2);
    big->m_Mouth_for_Candy = mouth;
  }

  void Feed() {
    ASSERT_TRUE(StepUntil([&] { return AtRest(candy) && !ctrl->TakingBlocked(); }));
    Drag(candy, mouth->transform()->position());
    ASSERT_TRUE(StepUntil([&] { return !candy->gameObject()->activeSelf(); }));
  }
};

TEST_F(Steps, XrayMachineFindsThePointerAndTheBoardsPiecesSnapHome) {
  auto* machine = Instrument<game::item_Rentget>("Xray", EInstrument::_rentget, 0.6f);
  game::SinColorBlinker* pointer = Mark("Pointer", {-0.6f, 0.1f}, ETarget::t1);
  big->m_pointer_blinker = pointer;
  // The board: a pop-up with the giraffe's panel of three pieces, each with its own place.
  auto* board = Instrument<game::item_rentgen_Tablo>("Board", EInstrument::_rentgen_Tablo, 0);
  board->b_Follow_to_resp = false;
  eng::GameObject* popGo = world->CreateObject("Popup", board->transform());
  auto* ts = popGo->AddComponent<game::TimeScale>();
  ts->m_TimeScale = 0.2f;
  ts->m_curve = eng::AnimationCurve{{0, 0}, {1, 1}};
  ts->m_curve2 = eng::AnimationCurve{{0, 1}, {1, 0}};
  ts->m_GameObj = board;
  auto* pop = popGo->AddComponent<game::Popup_Panel_game>();
  pop->m_TimeScale = ts;
  board->m_popup = pop;
  auto* list = world->CreateObject("Panel", popGo->transform())->AddComponent<game::GameObj_List>();
  std::vector<game::SinColorBlinker*> places;
  for (int i = 0; i < 3; ++i) {
    ETarget t = static_cast<ETarget>(i + 1);
    eng::Vec2 home{0.5f * static_cast<float>(i - 1), 0.2f};
    auto* place = Mark(("Place" + std::to_string(i)).c_str(), home, t);
    place->transform()->SetParent(list->transform(), true);
    places.push_back(place);
    auto* piece = Instrument<game::item_Bone>(("Piece" + std::to_string(i)).c_str(), EInstrument::none, 0.2f, t);
    piece->transform()->SetParent(list->transform(), true);
    piece->transform()->setPosition({home.x, home.y, -0.5f});
    piece->m_Help_Blinker = {place};
    list->m_items.push_back(piece);
    list->m_positions.push_back(piece->transform()->localPosition());
  }
  board->m_Animal_Panels = {{"big_Giraf", game::EAnimal::big_Giraf, nullptr, list}};
  big->m_Instrument_order = {StepOf(EInstrument::_rentget), StepOf(EInstrument::_candy_1)};
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return AtRest(machine) && !ctrl->TakingBlocked(); }));
  EXPECT_TRUE(pointer->gameObject()->activeInHierarchy());

  // 0.11 from the pointer is not close enough: released there it flies back.
  eng::Vec3 p = pointer->transform()->position();
  Drag(machine, {p.x + 0.11f, p.y, 0});
  ASSERT_TRUE(StepUntil([&] { return AtRest(machine); }));
  EXPECT_FALSE(machine->b_find_target);
  // Within 0.1 it is dropped at once, the finger still down, and put on the pointer.
  Touch(0, eng::TouchPhase::Began, machine->transform()->position());
  Step(3);
  Touch(0, eng::TouchPhase::Moved, {p.x + 0.08f, p.y, 0});
  Step(2);
  EXPECT_TRUE(machine->b_find_target);
  EXPECT_FALSE(ctrl->holding());
  EXPECT_NEAR(machine->transform()->position().x, p.x, 1e-4f);
  Touch(0, eng::TouchPhase::Ended, {p.x + 0.08f, p.y, 0});

  // Two seconds of detection, then the board opens with the pieces shuffled over
  // each other's places.
  ASSERT_TRUE(StepUntil([&] { return list->m_items[0]->b_mayTaken; }, 5));
  std::vector<eng::Vec3> homes = list->m_positions;
  int displaced = 0;
  for (size_t i = 0; i < 3; ++i) {
    eng::Vec3 lp = list->m_items[i]->transform()->localPosition();
    bool onAHome = false;
    for (auto& h : homes) onAHome = onAHome || eng::Vec3::Distance(lp, h) < 1e-4f;
    EXPECT_TRUE(onAHome);
    if (eng::Vec3::Distance(lp, homes[i]) > 1e-4f) ++displaced;
  }
  EXPECT_EQ(JobEvents("job_set").back(), "job_bones:1");
  // A piece dropped on another piece's place flies back; on its own place it stays.
  for (size_t i = 0; i < 3; ++i) {
    auto* piece = list->m_items[i];
    if (displaced > 0 && i == 0) {
      Drag(piece, places[1]->transform()->position());
      ASSERT_TRUE(StepUntil([&] { return AtRest(piece); }));
    }
    Drag(piece, places[i]->transform()->position());
    ASSERT_TRUE(StepUntil([&] { return !piece->b_mayTaken && !piece->moving(); }));
    EXPECT_NEAR(piece->transform()->position().x, places[i]->transform()->position().x, 1e-4f);
    // The pointer still shows under the machine while the board is open.
    EXPECT_TRUE(pointer->gameObject()->activeSelf()) << i;
  }
  // The board closes, the job is done and the pointer goes; the machine flies back
  // and leaves, the candy comes.
  ASSERT_TRUE(StepUntil([&] { return !JobEvents("job_done").empty(); }, 10));
  EXPECT_EQ(JobEvents("job_done").front(), "job_bones:0");
  EXPECT_FALSE(pointer->gameObject()->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return candy->gameObject()->activeSelf(); }, 10));
  EXPECT_FALSE(machine->gameObject()->activeSelf());
  EXPECT_FALSE(pointer->gameObject()->activeSelf());
  Feed();
}

// The pointer over the hurt spot is there for an X-ray machine to find: the mouth
// X-ray hides it once it has found it, and a plan with no X-ray never shows it.
TEST_F(Steps, XrayPointerShowsOnlyUntilItsXrayStepIsDone) {
  auto* mouthXray = Instrument<game::item_Rentgen_E2>("MouthXray", EInstrument::_rentgenE2, 0.6f);
  game::SinColorBlinker* pointer = Mark("Pointer", {-0.6f, 0.1f}, ETarget::t1);
  big->m_pointer_blinker = pointer;
  big->m_Instrument_order = {StepOf(EInstrument::_rentgenE2), StepOf(EInstrument::_candy_1)};
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return AtRest(mouthXray) && !ctrl->TakingBlocked(); }));
  EXPECT_TRUE(pointer->gameObject()->activeInHierarchy());
  Drag(mouthXray, pointer->transform()->position());
  ASSERT_TRUE(StepUntil([&] { return !JobEvents("job_done").empty(); }, 5));
  EXPECT_EQ(JobEvents("job_done").front(), "job_rentgenE2:0");
  EXPECT_FALSE(pointer->gameObject()->activeSelf());
  Feed();
}

TEST_F(Steps, XrayPointerNeverShowsInAPlanWithNoXray) {
  game::SinColorBlinker* pointer = Mark("Pointer", {-0.6f, 0.1f}, ETarget::t1);
  big->m_pointer_blinker = pointer;
  big->m_Instrument_order = {StepOf(EInstrument::_candy_1)};
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  EXPECT_FALSE(pointer->gameObject()->activeSelf());
  Feed();
  EXPECT_FALSE(pointer->gameObject()->activeSelf());
}

TEST_F(Steps, TweezersTakeEverySplinterIntoAFreeTraySlot) {
  auto* tw = Instrument<game::item_Pincet>("Tweezers", EInstrument::_pincet);
  tw->m_MiddlePoint = tw->transform();
  std::vector<game::SinColorBlinker*> splinters;
  for (int i = 0; i < 3; ++i) splinters.push_back(Mark(("Splinter" + std::to_string(i)).c_str(), {-1.0f + 0.4f * i, 0.1f}, ETarget::t1));
  big->m_Instrument_order = {StepOf(EInstrument::_pincet, splinters, {0}, true), StepOf(EInstrument::_candy_1)};
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(StepUntil([&] { return AtRest(tw) && !ctrl->TakingBlocked(); })) << i;
    Drag(tw, splinters[i]->transform()->position());
    ASSERT_TRUE(StepUntil([&] { return splinters[i]->gameObject()->tag() == "Untagged"; })) << i;
  }
  // Each splinter sits in its own one of the tray's last six slots.
  std::set<eng::Transform*> slots;
  for (auto* s : splinters) {
    eng::Transform* slot = s->transform()->parent();
    auto& all = desk->m_SpawnPoints;
    auto at = std::find(all.begin(), all.end(), slot);
    ASSERT_NE(at, all.end());
    EXPECT_GE(at - all.begin(), static_cast<long>(all.size()) - 6);
    slots.insert(slot);
  }
  EXPECT_EQ(slots.size(), 3u);
  EXPECT_EQ(JobEvents("job_done"), (std::vector<std::string>{"job_pincet:2", "job_pincet:1", "job_pincet:0"}));
  Feed();
}

// Held, the tweezers open their jaw over a splinter and close it again off it, over
// f_Time_rotate each way, as often as the finger passes over.
TEST_F(Steps, TweezersJawOpensOverASplinterAndClosesOffIt) {
  auto* tw = Instrument<game::item_Pincet>("Tweezers", EInstrument::_pincet);
  tw->m_MiddlePoint = tw->transform();
  tw->m_Second_Part = world->CreateObject("Jaw", tw->transform())->transform();
  tw->f_Time_rotate = 0.2f;  // four frames
  auto* splinter = Mark("Splinter", {-0.6f, 0.1f}, ETarget::t1);
  big->m_Instrument_order = {StepOf(EInstrument::_pincet, {splinter}, {0}, true), StepOf(EInstrument::_candy_1)};
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return AtRest(tw) && !ctrl->TakingBlocked(); }));
  auto jaw = [&] { return tw->m_Second_Part->localEulerAngles().z; };
  const eng::Vec3 on = splinter->transform()->position(), off = on + eng::Vec3{0.6f, 0.5f, 0};
  Touch(0, eng::TouchPhase::Began, tw->transform()->position());
  Step(3);
  for (int pass = 0; pass < 2; ++pass) {
    Touch(0, eng::TouchPhase::Moved, on);
    ASSERT_TRUE(StepUntil([&] { return jaw() > 0.1f; }, 1)) << pass;
    EXPECT_LT(jaw(), tw->v_Second_Part_Angles.y) << pass;  // on its way
    Step(5);
    EXPECT_NEAR(jaw(), tw->v_Second_Part_Angles.y, 1e-3f) << pass;
    Touch(0, eng::TouchPhase::Moved, off);
    Step(2);
    EXPECT_GT(jaw(), 0.1f) << pass;
    Step(5);
    EXPECT_NEAR(jaw(), tw->v_Second_Part_Angles.x, 1e-3f) << pass;
  }
  Touch(0, eng::TouchPhase::Ended, off);
  Step();
}

TEST_F(Steps, TissuesWipeSpotsAndGreyWithUse) {
  auto* hk = Instrument<game::item_Handkerchief>("Tissues", EInstrument::_handkerchief);
  std::vector<game::subitem_handkerchief*> tissues;
  for (int i = 0; i < 2; ++i) {
    eng::GameObject* go = world->CreateObject(("Tissue" + std::to_string(i)).c_str(), hk->transform());
    auto* t = go->AddComponent<game::subitem_handkerchief>();
    t->m_render = go->AddComponent<eng::SpriteRenderer>();
    t->color1 = eng::Color::White();
    t->color2 = {0.5f, 0.5f, 0.5f, 1};
    tissues.push_back(t);
  }
  hk->m_Serviette = tissues;
  auto* spot = Mark("Spot", {-0.6f, 0.0f}, ETarget::t1);
  big->m_Instrument_order = {StepOf(EInstrument::_handkerchief, {spot}, {0}, true), StepOf(EInstrument::_candy_1)};
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return AtRest(hk) && !ctrl->TakingBlocked(); }));
  // Held on the spot: it fades and the tissue greys.
  eng::Vec3 at = spot->transform()->position();
  Touch(0, eng::TouchPhase::Began, hk->transform()->position());
  Step(2);
  Touch(0, eng::TouchPhase::Moved, at);
  Seconds(0.6f);
  game::subitem_handkerchief* used = hk->Current();
  ASSERT_NE(used, nullptr);
  EXPECT_LT(spot->m_render->color.a, 0.9f);
  EXPECT_GT(used->f_progress, 0.2f);
  EXPECT_LT(used->m_render->color.r, 1.0f);
  // Wiping the last spot uses the tissue up at once and drops the handkerchief.
  ASSERT_TRUE(StepUntil([&] { return !spot->gameObject()->activeSelf(); }, 5));
  EXPECT_FLOAT_EQ(used->f_progress, 1);
  Touch(0, eng::TouchPhase::Ended, at);
  ASSERT_TRUE(StepUntil([&] { return candy->gameObject()->activeSelf(); }, 10));
  EXPECT_EQ(JobEvents("job_done").front(), "job_handkerchief:0");
  Feed();
}

TEST_F(Steps, LensKindTriesFramesThenNextThenTheLensAndFadesBack) {
  // Three frames on the vertical tray (the first carries the hint), three lenses.
  auto* vdesk = Instrument<game::item_Desk>("DeskV", EInstrument::_DeskVertical, 0);
  vdesk->gameObject()->setLayer(0);
  for (int i = 0; i < 3; ++i) {
    auto* s = world->CreateObject(("VSlot" + std::to_string(i)).c_str(), vdesk->transform())->transform();
    s->setLocalPosition({0, 0.6f - 0.45f * i, 0});
    vdesk->m_SpawnPoints.push_back(s);
  }
  std::vector<game::item_Glass_Oprava*> frames;
  for (int i = 0; i < 3; ++i) frames.push_back(Instrument<game::item_Glass_Oprava>(("Frame" + std::to_string(i)).c_str(), EInstrument::_Glass_Oprava));
  frames[0]->m_Help_Fingers.resize(1);
  for (auto* f : frames)
    for (auto* o : frames)
      if (o != f) f->m_Anothers_Oprava.push_back(o);
  std::vector<game::item_Lens*> lenses;
  for (int i = 0; i < 3; ++i) {
    auto* l = Instrument<game::item_Lens>(("Lens" + std::to_string(i)).c_str(), EInstrument::_Glass_Lens);
    l->m_Mask = l->gameObject()->AddComponent<eng::SpriteMask>();
    lenses.push_back(l);
  }
  lenses[0]->m_Help_Fingers.resize(1);
  for (auto* l : lenses) l->m_lens = lenses;
  auto* face = Mark("Face", {-0.5f, 0.5f}, ETarget::t1);
  eng::GameObject* lensBack = world->CreateObject("LensBack");
  auto* eye = Mark("Eye", {0.0f, 0.0f}, ETarget::t1);
  eye->transform()->SetParent(lensBack->transform(), true);
  lensBack->SetActive(false);
  cab->m_Lens_Back = lensBack;
  // The Next button.
  eng::GameObject* nextGo = world->CreateObject("Next");
  auto* next = nextGo->AddComponent<game::UI_Button_Move>();
  auto* ui = world->CreateObject("UI")->AddComponent<game::UI_Manager>();
  ui->button_Next = next;
  ui->Init();
  sm->m_UI_manager = ui;

  auto frameStep = StepOf(EInstrument::_Glass_Oprava, {face}, {0, 1, 2});
  frameStep._onDeskVertical = true;
  big->m_Instrument_order = {frameStep, StepOf(EInstrument::_Glass_Lens, {}, {0, 1, 2}, true), StepOf(EInstrument::_candy_1)};
  big->m_Animal = game::EAnimal::big_Giraf;
  Global::oprava_choosed = true;  // left from an earlier visit: never keeps the Next button away
  Enter();
  ASSERT_NO_FATAL_FAILURE(ToCloseUp());
  ASSERT_TRUE(StepUntil([&] { return AtRest(frames[1]) && !ctrl->TakingBlocked(); }));
  EXPECT_FALSE(Global::oprava_choosed);
  EXPECT_TRUE(face->m_render->enabled());
  Drag(frames[1], face->transform()->position());
  ASSERT_TRUE(StepUntil([&] { return frames[1]->m_state == game::item_Glass_Oprava::e_state::onFace; }));
  EXPECT_TRUE(Global::oprava_choosed);
  // The mark is not drawn under the frames, and stays a target for other frames.
  EXPECT_FALSE(face->m_render->enabled());
  EXPECT_TRUE(face->gameObject()->activeInHierarchy());
  // Another frame taken takes the first off the face.
  Drag(frames[2], face->transform()->position());
  ASSERT_TRUE(StepUntil([&] { return frames[2]->m_state == game::item_Glass_Oprava::e_state::onFace; }));
  EXPECT_NE(frames[1]->m_state, game::item_Glass_Oprava::e_state::onFace);
  EXPECT_FALSE(face->m_render->enabled());
  // Next: the tray leaves, then the eye close-up: the patient is away, one lens works.
  im->NextItem();
  ASSERT_TRUE(StepUntil([&] { return lensBack->activeSelf(); }, 10));
  eng::Vec3 seat = cab->v_animal_def_point;
  EXPECT_GT(big->transform()->position().y, 5);
  int working = 0;
  game::item_Lens* right = nullptr;
  for (auto* l : lenses)
    if (l->m_Mask->enabled()) ++working, right = l;
  EXPECT_EQ(working, 1);
  ASSERT_TRUE(StepUntil([&] { return AtRest(right) && !ctrl->TakingBlocked(); }, 10));
  Touch(0, eng::TouchPhase::Began, right->transform()->position());
  Step(3);
  Touch(0, eng::TouchPhase::Moved, eye->transform()->position());
  Step(2);
  EXPECT_TRUE(right->b_targeted);
  Touch(0, eng::TouchPhase::Ended, eye->transform()->position());
  // Back in the cabinet, the patient where it sat, the chosen frame shows its lenses.
  ASSERT_TRUE(StepUntil([&] { return !lensBack->activeSelf(); }, 10));
  EXPECT_EQ(big->transform()->position(), seat);
  ASSERT_TRUE(StepUntil([&] { return candy->gameObject()->activeSelf(); }, 10));
  EXPECT_TRUE(frames[2]->gameObject()->activeInHierarchy());
  Feed();
}

struct Visits : Steps {
  game::Cabinet_Dust_manager* dust = nullptr;
  std::vector<game::item_Mark*> marks;
  std::vector<game::item_MixtureBottle*> bottles;
  game::Locker_cabinet* locker = nullptr;
  cabrig::StubCloth* cloth = nullptr;

  void SetUp() override {
    Steps::SetUp();
    dust = world->CreateObject("Dust")->AddComponent<game::Cabinet_Dust_manager>();
    for (int i = 0; i < 3; ++i) {
      eng::GameObject* go = world->CreateObject(("Dust" + std::to_string(i)).c_str());
      auto* m = go->AddComponent<game::item_Mark>();
      m->m_renders = {go->AddComponent<eng::SpriteRenderer>()};
      marks.push_back(m);
    }
    dust->m_Dusts = marks;
    for (int i = 0; i < 3; ++i) {
      auto* b = Instrument<game::item_MixtureBottle>(("Bottle" + std::to_string(i)).c_str(), EInstrument::_mixtureBottle, 0.6f);
      b->transform()->setPosition({0.6f + 0.3f * i, 0.6f, 0});
      b->gameObject()->AddComponent<eng::SpriteRenderer>()->sortingOrder = 5;
      b->i_Tray_Sorting_Shift = 100;  // in front of the tray while away from the shelf
      auto* place = Mark(("Place" + std::to_string(i)).c_str(), {0.6f + 0.3f * i, 0.6f}, ETarget::t1);
      place->transform()->SetParent(nullptr, true);
      b->m_Help_Blinker = {place};
      b->gameObject()->SetActive(true);
      bottles.push_back(b);
      dust->m_Mixtures.push_back(b);
    }
    cab->m_Dust_manager = dust;
    locker = world->CreateObject("Locker")->AddComponent<game::Locker_cabinet>();
    locker->m_Bottles = StepOf(EInstrument::_mixtureBottle, {}, {0, 1, 2}, true);
    cab->m_Locker = locker;
    cloth = Instrument<cabrig::StubCloth>("Cloth", EInstrument::WashCloth_2);
    big->m_Instrument_order = {StepOf(EInstrument::_candy_1)};
  }

  int ShelfBottles() {
    int n = 0;
    for (auto* b : bottles) n += b->gameObject()->activeSelf();
    return n;
  }

  // One whole visit: walk in, candy, and the switch back asked for (the area is then
  // left as a switch leaves it).
  void Visit() {
    eng::trace::ClearCaptured();
    Enter();
    ASSERT_NO_FATAL_FAILURE(ToCloseUp());
    ASSERT_NO_FATAL_FAILURE(Feed());
    ASSERT_TRUE(StepUntil([&] { return !rig::Events("scene_switch").empty() || cloth->gameObject()->activeSelf(); }, 15));
    if (cloth->gameObject()->activeSelf()) return;
    fade->ClearCB();
    cab->DisableManager();
  }
};

TEST_F(Visits, DustBudgetRunsOutOverVisitsThenTheTidyUpPutsBottlesBack) {
  int visits = 0;
  std::vector<int> shelves;
  while (!cloth->gameObject()->activeSelf() && visits < 6) {
    ASSERT_NO_FATAL_FAILURE(Visit());
    ++visits;
    shelves.push_back(ShelfBottles());
  }
  // (1, 2) from a budget of three: two or three cures go back to the waiting room.
  EXPECT_TRUE(visits == 3 || visits == 4) << visits;
  EXPECT_EQ(dust->i_need_dusts, 0);
  // Every dust mark is out, every shelf bottle gone, the cloth is on its way.
  for (auto* m : marks) EXPECT_TRUE(m->gameObject()->activeSelf());
  EXPECT_EQ(ShelfBottles(), 0);
  ASSERT_TRUE(StepUntil([&] { return AtRest(cloth); }));
  // The cloth's job done: it leaves, the chair moves, the locker comes with the bottles.
  cab->SetJob(Global::job_WashCloth, 1);
  cab->JobComplited(Global::job_WashCloth);
  ASSERT_TRUE(StepUntil([&] { return !cloth->gameObject()->activeSelf(); }));
  ASSERT_TRUE(StepUntil([&] { return AtRest(bottles[0]); }, 10));
  EXPECT_EQ(JobEvents("job_set").back(), "job_Bottles:3");
  auto order = [](game::item_MixtureBottle* b) { return b->GetComponent<eng::SpriteRenderer>()->sortingOrder; };
  for (auto* b : bottles) {
    ASSERT_TRUE(StepUntil([&] { return AtRest(b); })) << b->name();
    EXPECT_EQ(order(b), 105) << b->name() << " is drawn behind the tray";
    Drag(b, b->m_Help_Blinker[0]->transform()->position());
    ASSERT_TRUE(StepUntil([&] { return b->m_enabled; })) << b->name();
    EXPECT_EQ(order(b), 5) << b->name() << " on the shelf";
  }
  // Bottles on the shelf, the tray gone, the locker leaves and the cabinet goes back.
  ASSERT_TRUE(StepUntil([&] { return !rig::Events("scene_switch").empty(); }, 10));
  EXPECT_EQ(ShelfBottles(), 3);
  for (auto* b : bottles) EXPECT_EQ(b->transform()->parent(), b->m_parent);
  // The next visit lays the shelf out anew with the whole budget.
  cab->DisableManager();
  Global::game_choosed_animal = game::EAnimal::small_Giraf;
  cab->Init_AtStart();
  EXPECT_EQ(dust->i_need_dusts, 3);
  EXPECT_EQ(ShelfBottles(), 3);
  for (auto* b : bottles) EXPECT_EQ(order(b), 5) << b->name();
}

TEST_F(Visits, BottlesTakenInAnAbandonedVisitComeBackWithAFreshShelf) {
  dust->FirstInit();
  dust->RemoveMixtures(2);
  EXPECT_EQ(ShelfBottles(), 1);
  dust->RemoveMixtures(-1);  // none
  EXPECT_EQ(ShelfBottles(), 1);
  dust->RemoveMixtures(10);  // as many as are left
  EXPECT_EQ(ShelfBottles(), 0);
  dust->FirstInit();
  EXPECT_EQ(ShelfBottles(), 3);
  // The places are shuffled, each bottle's place goes with it.
  for (auto* b : bottles) {
    eng::Vec3 p = b->transform()->position(), m = b->m_Help_Blinker[0]->transform()->position();
    EXPECT_NEAR(p.x, m.x, 1e-4f);
  }
}

}  // namespace
