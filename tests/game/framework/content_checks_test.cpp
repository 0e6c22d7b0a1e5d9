// The game's content rules, each on a small scene built in code: a good scene has
// no problem, and each fault is named with its object.
#include <gtest/gtest.h>

#include "engine/anim/curve.h"
#include "engine/render/camera.h"
#include "game/framework/content_checks.h"
#include "game/framework/effects.h"
#include "game/framework/registries.h"
#include "game/hospital/animal_base.h"
#include "game/input/buttons.h"
#include "game/instruments/bone_list.h"
#include "game/instruments/chore_tools.h"
#include "game/minigames/chores.h"
#include "game/instruments/props.h"
#include "game/motion/time_scale.h"
#include "game/ui/sliding_buttons.h"
#include "rig.h"

using namespace game;

namespace {

struct Checks : rig::Fixture {
  // Without a parent the object sits at the root, so its path in a problem line is "/" plus the
  // name. Thorn, made under Lion, reads "/Lion/Thorn". The world owns what is returned.
  template <class T> T* Make(const char* name, eng::Transform* parent = nullptr) {
    return world->CreateObject(name, parent)->AddComponent<T>();
  }
  // A substring match over the whole list, so an expected text may be just a fragment and the
  // order in which a check reports its problems does not matter.
  static bool Mentions(const std::vector<std::string>& p, const std::string& what) {
    for (auto& l : p)
      if (l.find(what) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Checks, CallsByNameMustResolve) {
  auto* area = Make<MainMenu_manager>("Area");
  auto* good = Make<ButtonBase>("Good");
  good->m_receiver = area;
  good->m_function = "BackButton";
  auto* unset = Make<ButtonBase>("Unset");  // a receiver set while playing: nothing to check
  unset->m_function = "Anything";
  std::vector<std::string> p;
  CheckCallsByName(*world, p);
  // gtest evaluates the streamed message only when the expectation fails, which here means p has
  // an element, so front() is not reached on an empty list.
  EXPECT_TRUE(p.empty()) << p.front();

  // p is still empty at this point and the good buttons stay in the world, so the count of two
  // below also shows that they pass a second time.
  auto* bad = Make<ButtonBase>("Bad");
  bad->m_receiver = area;
  bad->m_function_2 = "BackButon";
  auto* fade = Make<FadeScript>("Fade");
  fade->m_Receiver = area;
  fade->m_Func = "SwitchMiddle";  // the scene manager's, not an area's
  CheckCallsByName(*world, p);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_TRUE(Mentions(p, "/Bad: m_function_2 names 'BackButon'"));
  EXPECT_TRUE(Mentions(p, "/Fade: m_Func names 'SwitchMiddle'"));
}

TEST_F(Checks, HoldersBroughtInByGetOnStartAtTheirEnd) {
  auto* ui = Make<UI_Manager>("UI");
  ui->button_Back = Make<UI_Button_Move>("Back");
  ui->button_Back->b_startAtEndPos = true;
  ui->button_Play = Make<UI_Button_Move>("Play");  // shown by its area: no rule
  ui->SandClock = Make<UI_Button_Move>("Clock");
  auto* opener = Make<ButtonBase>("Opener");
  // Drawer is not a field of the UI manager. The check can reach it only through the button that
  // calls GetOn on it by name.
  opener->m_receiver = Make<UI_Button_Move>("Drawer");
  opener->m_function = "GetOn";
  std::vector<std::string> p;
  CheckSlidingHolders(*world, p);
  // Four movers give two problems: Back passes because it starts at its end position, Play has no
  // rule, and Clock and Drawer lack the flag.
  ASSERT_EQ(p.size(), 2u) << p.front();
  EXPECT_TRUE(Mentions(p, "/Clock: slides in with GetOn"));
  EXPECT_TRUE(Mentions(p, "/Drawer: slides in with GetOn"));
}

TEST_F(Checks, PopupCurvesOpenToOneAndCloseToZero) {
  // The problems field is the number of lines expected for that panel. An opening curve that ends
  // at 1.02 counts as one, so does a closing curve that stops at 0.05, and a panel with neither
  // curve counts two.
  struct Case { const char* name; eng::AnimationCurve open, close; int problems; };
  Case cases[] = {
      {"exact", eng::AnimationCurve::Linear(0, 0, 1, 1), eng::AnimationCurve::Linear(0, 1, 1, 0), 0},
      {"overshoot", {{0, 0}, {0.7f, 1.1f}, {1, 1.02f}}, eng::AnimationCurve::Linear(0, 1, 1, 0), 1},
      {"not closed", eng::AnimationCurve::Linear(0, 0, 1, 1), eng::AnimationCurve::Linear(0, 1, 0.9f, 0.05f), 1},
      {"no curves", {}, {}, 2},
  };
  Make<TimeScale>("Pulse")->m_curve = eng::AnimationCurve::Linear(0, 1, 1, 1.2f);  // not a pop-up's
  for (const Case& c : cases) {
    auto* panel = Make<Popup_Panel_game>(c.name);
    // The scale component shares the panel's object, so a problem's path starts with the case name
    // whichever of the two components it is reported for.
    panel->m_TimeScale = panel->gameObject()->AddComponent<TimeScale>();
    panel->m_TimeScale->m_curve = c.open;
    panel->m_TimeScale->m_curve2 = c.close;
  }
  std::vector<std::string> p;
  CheckScaleCurves(*world, p);
  for (const Case& c : cases) {
    int n = 0;
    // rfind with position 0 can match only at the start of the line, so this adds 1 for a line
    // that begins with, say, "/exact:". The colon stops a longer name from matching.
    for (auto& l : p) n += l.rfind(std::string("/") + c.name + ":", 0) == 0;
    EXPECT_EQ(n, c.problems) << c.name;
  }
}

TEST_F(Checks, NoListMissesAComponent) {
  auto* animals = Make<Animals_manager>("Animals");
  auto* lion = Make<Animal_base>("Lion");
  auto* owl = Make<Animal_base>("Owl");
  owl->gameObject()->SetActive(false);  // inactive ones count
  auto* thorn = Make<item_default_placer>("Thorn", lion->transform());
  // Four omissions are set up: Owl is left out here, Thorn is not in Lion's own list, Spray is in
  // no instrument entry, and Spare is under the pool but not among its cached members.
  animals->m_Animals = {lion};
  auto* instruments = Make<Instruments_manager>("Instruments");
  auto* cream = Make<G_Following_Item>("Cream");
  auto* spray = Make<G_Following_Item>("Spray");
  auto* bones = Make<GameObj_List>("Bones");
  bones->m_items = {Make<G_Following_Item>("Piece", bones->transform())};  // on the board, not in the registry
  auto* rubbish = Make<Trash_manager>("Rubbish");
  rubbish->m_Trashes = {Make<item_Trash>("Banana", rubbish->transform())};  // the room's own, not in the registry
  instruments->m_Instruments = {{"_creamWounds", EInstrument::_creamWounds, {cream}}};
  auto* pool = Make<Effect_Manager>("Effects");
  auto* smoke = Make<Effect_base>("Smoke", pool->transform());
  Make<Effect_base>("Spare", pool->transform());
  pool->m_Effects = {{"eff_smoke", EEffect::eff_smoke, {smoke}}};
  std::vector<std::string> p;
  CheckComponentLists(*world, p);
  // The exact count matters as much as the texts: a fifth line would mean that Piece or Banana,
  // which belong to lists of their own, had been reported too.
  EXPECT_EQ(p.size(), 4u);
  EXPECT_TRUE(Mentions(p, "m_Animals misses the patient /Owl"));
  EXPECT_TRUE(Mentions(p, "m_Instruments misses the instrument /Spray"));
  EXPECT_TRUE(Mentions(p, "m_Effects misses the effect /Effects/Spare"));
  EXPECT_TRUE(Mentions(p, "m_items_default misses the prop /Lion/Thorn"));

  animals->m_Animals = {lion, owl};
  lion->m_items_default = {thorn};
  instruments->m_Instruments.push_back({"_mixture", EInstrument::_mixture, {spray}});
  // Child 1 of the pool is Spare, because Smoke was created first and is child 0.
  pool->m_Effects[0]._cached.push_back(pool->transform()->GetChild(1)->gameObject()->GetComponent<Effect_base>());
  // The checks append to the list they are given, so the four old lines must go before the
  // repaired scene is judged.
  p.clear();
  CheckComponentLists(*world, p);
  EXPECT_TRUE(p.empty()) << p.front();
}

TEST_F(Checks, TheMainCameraComesBeforeTheSceneManager) {
  // Created ahead of the camera on purpose: the camera below is present and correctly tagged, and
  // only its later place makes the problem.
  eng::GameObject* off = world->CreateObject("Game");
  off->SetActive(false);  // the scene manager never starts here
  off->AddComponent<Scene_Manager>();
  eng::GameObject* cam = world->CreateObject("Camera");
  cam->setTag("MainCamera");
  cam->AddComponent<eng::Camera>();
  std::vector<std::string> p;
  CheckCameraFirst(*world, p);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_TRUE(Mentions(p, "/Game: no camera tagged MainCamera comes before"));
}

}  // namespace
