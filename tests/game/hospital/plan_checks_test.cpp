// The plan rules of --validate, each caught on a small broken cabinet.
#include "game/hospital/plan_checks.h"
#include "tests/game/hospital/cabinet_rig.h"

namespace {

using cabrig::CabinetFixture;
using game::EInstrument;
using game::ETarget;

// Breaks a small working cabinet one rule at a time and looks for the message CheckPlans gives for
// it. SetUp stocks the world with trays, instrument copies, one X-ray panel and a pool of marks.
// Each test writes a plan and mark sets into big, then Check runs the rules over the whole world.
// The broken cases share one fixture, so the loop clears mark sets and hint fingers before each
// case, while each case supplies its own plan.
struct PlanRules : CabinetFixture {
  game::item_Desk* desk = nullptr;
  game::item_Desk* vdesk = nullptr;
  std::vector<game::SinColorBlinker*> marks;

  void SetUp() override {
    CabinetFixture::SetUp();
    desk = Desk();
    vdesk = Instrument<game::item_Desk>("DeskV", EInstrument::_DeskVertical, 0);
    // The trays' places far enough apart that copies side by side never overlap.
    for (int i = 0; i < static_cast<int>(desk->m_SpawnPoints.size()); ++i)
      desk->m_SpawnPoints[i]->setLocalPosition({0.4f * static_cast<float>(i % 3), -0.4f * static_cast<float>(i / 3), 0});
    // Three slots at y 0, -0.4 and -0.8; the good plan puts its two frames on the first two.
    for (int i = 0; i < 3; ++i) {
      eng::Transform* slot = world->CreateObject(("VSlot" + std::to_string(i)).c_str(), vdesk->transform())->transform();
      slot->setLocalPosition({0, -0.4f * static_cast<float>(i), 0});
      vdesk->m_SpawnPoints.push_back(slot);
    }
    // Two bandages only, so a step that lists slots 0, 1 and 2 asks for one copy more than exists.
    for (int i = 0; i < 2; ++i) Instrument<game::item_Bint>(("Bint" + std::to_string(i)).c_str(), EInstrument::_bint);
    Instrument<game::item_Patch>("Patch", EInstrument::_patch);
    Instrument<game::item_Pincet>("Pincet", EInstrument::_pincet);
    auto* candy = Instrument<game::item_Candy>("Candy", EInstrument::_candy_1);
    candy->m_Sprites = {eng::SpriteRef{}};
    for (int i = 0; i < 2; ++i) {
      auto* f = Instrument<game::item_Glass_Oprava>(("Frame" + std::to_string(i)).c_str(), EInstrument::_Glass_Oprava);
      // Frame0 gets one hint finger and Frame1 none. The hint carrier case gives Frame1 one as
      // well, which makes the reported count 2.
      f->m_Help_Fingers.resize(i == 0 ? 1 : 0);
    }
    auto* l = Instrument<game::item_Lens>("Lens", EInstrument::_Glass_Lens);
    l->m_Help_Fingers.resize(1);
    Instrument<game::item_Rentget>("Xray", EInstrument::_rentget);
    auto* board = Instrument<game::item_rentgen_Tablo>("Board", EInstrument::_rentgen_Tablo);
    auto* list = world->CreateObject("HippoPanel")->AddComponent<game::GameObj_List>();
    // The hippo alone has a panel, so an X-ray step in big's plan is reported for big_Giraf.
    board->m_Animal_Panels = {{"big_Hippo", game::EAnimal::big_Hippo, nullptr, list}};
    for (int i = 0; i < 8; ++i) marks.push_back(Mark(("M" + std::to_string(i)).c_str(), {0, 0}, ETarget::t1));
  }

  // pts lists tray slots, one copy for each; h puts the step on the horizontal tray and v on the
  // vertical one.
  game::CInstrumentAnimal S(EInstrument k, std::vector<int> pts = {}, bool h = false, bool v = false) {
    auto s = StepOf(k, {}, std::move(pts), h);
    s._onDeskVertical = v;
    return s;
  }

  std::vector<std::string> Check() { return game::CheckPlans(*world, "scenes/fixture.json"); }
};

TEST_F(PlanRules, AGoodPlanPasses) {
  big->m_Instrument_order = {S(EInstrument::_Glass_Oprava, {0, 1}, false, true), S(EInstrument::_Glass_Lens, {0}, true),
                             S(EInstrument::_bint, {0, 1}, true), S(EInstrument::_candy_1)};
  big->m_Helpers1 = {marks[0], marks[1]};
  // The first number is a step index counted from 0 and the second how many marks to pick: step 2,
  // the bandages, takes both marks of m_Helpers1.
  big->v_Instrument_help1 = {2, 2, 0};
  // Comparing with an empty list, not just testing for emptiness, makes a failure print the
  // messages.
  EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(PlanRules, EachBrokenPlanIsNamedByFileObjectAndStep) {
  struct Case {
    const char* what;
    std::function<void()> breakIt;
    const char* expect;
  };
  auto plan = [&](std::vector<game::CInstrumentAnimal> p) { big->m_Instrument_order = std::move(p); };
  std::vector<Case> cases = {
      {"bandages without the tray", [&] { plan({S(EInstrument::_bint, {0}), S(EInstrument::_candy_1)}); },
       "step 0 (_bint): must come on the horizontal tray"},
      {"candy on a tray", [&] { plan({S(EInstrument::_candy_1, {0}, true)}); }, "not on a tray"},
      {"candy not last", [&] { plan({S(EInstrument::_candy_1), S(EInstrument::_bint, {0}, true)}); },
       "a candy must be the plan's last step"},
      {"no candy at the end", [&] { plan({S(EInstrument::_bint, {0}, true)}); }, "the plan must end with a candy"},
      {"slot off the tray", [&] { plan({S(EInstrument::_bint, {12}, true), S(EInstrument::_candy_1)}); },
       "tray slot 12 is not one of the tray's 10 slots"},
      {"more copies than the pool", [&] { plan({S(EInstrument::_bint, {0, 1, 2}, true), S(EInstrument::_candy_1)}); },
       "needs 3 copies; the registry has 2"},
      {"X-ray without a panel", [&] { plan({S(EInstrument::_rentget), S(EInstrument::_candy_1)}); },
       "no X-ray board panel for big_Giraf"},
      {"lens before frames",
       [&] { plan({S(EInstrument::_Glass_Lens, {0}, true), S(EInstrument::_candy_1)}); },
       "the lens must come after the spectacle frames"},
      {"two hint carriers among frames",
       [&] {
         // A lone candy is a valid plan, so the fault here lies in the registry's frames.
         plan({S(EInstrument::_candy_1)});
         for (auto& e : im->m_Instruments)
           if (e._instrument == EInstrument::_Glass_Oprava) e._item[1]->m_Help_Fingers.resize(1);
       },
       "2 copies of _Glass_Oprava carry hint fingers"},
      {"seven splinters",
       [&] {
         plan({S(EInstrument::_pincet, {0}, true), S(EInstrument::_candy_1)});
         big->m_Helpers1 = marks;
         // With nine candidates, picking 7 stays within the set, and the tray's limit of 6 is what
         // is exceeded.
         big->m_Helpers1.push_back(Mark("M8", {0, 0}, ETarget::t1));
         big->v_Instrument_help1 = {0, 7, 1};
       },
       "7 splinters; the tray holds at most 6"},
      {"plaster with no marks", [&] { plan({S(EInstrument::_patch, {0}, true), S(EInstrument::_candy_1)}); },
       "a plaster step with no marks"},
      {"mark triple outside the plan",
       [&] {
         // One step means index 0 is the only valid one, so the triple's step 3 points past the
         // end.
         plan({S(EInstrument::_candy_1)});
         big->m_Helpers2 = {marks[0]};
         big->v_Instrument_help2 = {3, 1, 1};
       },
       "mark set 2 names step 3 of a plan of 1 steps"},
      {"more picks than candidates",
       [&] {
         plan({S(EInstrument::_bint, {0}, true), S(EInstrument::_candy_1)});
         big->m_Helpers3 = {marks[0]};
         big->v_Instrument_help3 = {0, 2, 1};
       },
       "mark set 3 picks 2 of 1 candidate marks"},
      // Last: the tray's slot 1 stays where this case moves it.
      {"two copies a touch can meet at once",
       [&] {
         plan({S(EInstrument::_bint, {0, 1}, true), S(EInstrument::_candy_1)});
         big->m_Helpers1 = {marks[0], marks[1]};
         big->v_Instrument_help1 = {0, 2, 0};
         // Slot 1 moves from 0.4 beside slot 0 to 0.29 across and 0.1 up, about 0.31 away in a
         // straight line.
         desk->m_SpawnPoints[1]->setLocalPosition(desk->m_SpawnPoints[0]->localPosition() + eng::Vec3{0.29f, 0.1f, 0});
       },
       "step 0 (_bint): the copies on tray slots 0 and 1 overlap"},
  };
  for (auto& c : cases) {
    big->m_Helpers1.clear();
    big->m_Helpers2.clear();
    big->m_Helpers3.clear();
    big->v_Instrument_help1 = big->v_Instrument_help2 = big->v_Instrument_help3 = {};
    // Only copy 1 is emptied; copy 0 keeps the finger SetUp gave it.
    for (auto& e : im->m_Instruments)
      if (e._instrument == EInstrument::_Glass_Oprava) e._item[1]->m_Help_Fingers.clear();
    c.breakIt();
    auto problems = Check();
    bool found = false;
    // One matching message is enough, since a single break may upset several rules; extra messages
    // do not fail the case.
    for (auto& p : problems) found = found || p.find(c.expect) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": expected \"" << c.expect << "\" in:\n"
                       << ::testing::PrintToString(problems);
    // rfind from position 0 is a starts-with test, applied to the extra messages too: each must
    // open with the scene file and an object path.
    for (auto& p : problems) EXPECT_EQ(p.rfind("scenes/fixture.json: /", 0), 0u) << p;
  }
}

}  // namespace
