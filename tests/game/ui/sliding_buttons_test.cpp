/*
 * Checks how button holders slide between a parked place beyond the screen edge and a place on
 * screen, and when an opening pop-up lets its items be taken. The fixture runs fixed 0.1 s frames,
 * publishes an inactive scene manager whose anchors place the holders, and adds a manager that
 * records completion messages. Holder runs Init and then Init_AtStart, so a test begins with its
 * holder parked. The tests then call GetOn or GetAway, step frames and compare position, state,
 * collider and log.
 */
#include <gtest/gtest.h>

#include "game/framework/rig.h"
#include "engine/physics/collider2d.h"
#include "game/motion/time_scale.h"
#include "game/ui/sliding_buttons.h"
#include "game/ui/types.h"

using namespace game;

namespace {

// Keeps completion calls as text in call order: "UI_button" with true becomes "UI_button 1".
// Comparing the whole log also catches a message that is sent twice.
class RecManager : public Game_Manager {
  ENG_COMPONENT(RecManager)
 public:
  std::vector<std::string> log;
  void Complite(const std::string& s, bool v) override { log.push_back(s + (v ? " 1" : " 0")); }
};

struct Sliding : rig::Fixture {
  Scene_Manager* sm = nullptr;
  RecManager* mgr = nullptr;
  UI_Button_Move* h = nullptr;
  eng::BoxCollider* col = nullptr;

  void SetUp() override {
    rig::Fixture::SetUp();
    RegisterUiTypes();
    eng::Time::SetFixedFrameTime(0.1f);
    eng::Time::Reset();
    // A scene manager that never starts: only its anchors are read.
    eng::GameObject* off = world->CreateObject("Managers");
    off->SetActive(false);
    sm = off->AddComponent<Scene_Manager>();
    // The static pointer and the anchors must be in place before Holder runs, because the holder's
    // two positions are worked out from them.
    Scene_Manager::insta = sm;
    sm->m_AnchorLeft = Anchor("Left", {-2, 0, 0});
    sm->m_AnchorRight = Anchor("Right", {2, 0, 0});
    sm->m_AnchorCenterUp = Anchor("Up", {0, 1, 0});
    mgr = world->CreateObject("Mgr")->AddComponent<RecManager>();
    h = Holder({0.5f, 0.7f, 0}, {0.5f, -0.3f, 0}, true);
  }
  void TearDown() override {
    // The pointer is static and outlives the test, so it is cleared before the base class tears
    // the rest down.
    Scene_Manager::insta = nullptr;
    rig::Fixture::TearDown();
  }
  eng::Transform* Anchor(const char* n, eng::Vec3 p) {
    auto* t = world->CreateObject(n)->transform();
    t->setPosition(p);
    return t;
  }
  // Along the sliding axis, offset.x is added to the edge anchor for the parked place and offset.y
  // for the place on screen. For h that gives 2 + 0.5 = 2.5 and 2 - 0.3 = 1.7.
  UI_Button_Move* Holder(eng::Vec3 authored, eng::Vec3 offset, bool horizontal) {
    eng::GameObject* go = world->CreateObject("Holder");
    go->transform()->setPosition(authored);
    auto* m = go->AddComponent<UI_Button_Move>();
    // The fixture's col follows the newest holder; after a second call to Holder it no longer
    // belongs to h.
    col = go->AddComponent<eng::BoxCollider>();
    m->m_col = col;
    m->m_Offset = offset;
    (horizontal ? m->b_X : m->b_Y) = true;
    m->anim_curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    m->f_MoveTime = {1.0f, 1.0f};
    m->f_On_Delay = m->f_Away_Delay = 0.3f;
    m->b_startAtEndPos = true;
    m->m_GameManager_Complite = mgr;
    m->Init();
    m->Init_AtStart();
    return m;
  }
  float X() const { return h->transform()->position().x; }
};

TEST_F(Sliding, ComesOnAfterItsDelayAndGoesAwayHidden) {
  EXPECT_FLOAT_EQ(h->endPos.x, 2.5f);     // right anchor + 0.5
  EXPECT_FLOAT_EQ(h->screenPos.x, 1.7f);  // right anchor - 0.3
  EXPECT_FLOAT_EQ(h->screenPos.y, 0.7f);
  EXPECT_EQ(h->e_State, UI_Button_Move::EState::Away);
  EXPECT_FALSE(h->gameObject()->activeSelf());
  EXPECT_FALSE(col->enabled());

  h->GetOn(true);
  EXPECT_TRUE(h->gameObject()->activeSelf());
  // Three 0.1 s frames use up the 0.3 s delay without movement. Five more are half of the 1 s
  // move: 2.5 - 0.5 * 0.8 = 2.1. The 0.09 tolerance leaves room for one frame of travel, 0.08.
  Step(3);  // the start delay
  EXPECT_FLOAT_EQ(X(), 2.5f);
  Step(5);
  EXPECT_NEAR(X(), 2.1f, 0.09f);
  ASSERT_TRUE(StepUntil([&] { return h->e_State == UI_Button_Move::EState::On; }, 20));
  EXPECT_TRUE(h->OnScreen());
  EXPECT_TRUE(col->enabled());
  EXPECT_EQ(mgr->log, (std::vector<std::string>{"UI_button 1"}));

  h->GetOn(true);  // on screen already: nothing
  EXPECT_EQ(h->e_State, UI_Button_Move::EState::On);

  h->GetAway(false);
  EXPECT_FALSE(col->enabled());
  ASSERT_TRUE(StepUntil([&] { return h->e_State == UI_Button_Move::EState::Away; }, 20));
  EXPECT_FLOAT_EQ(X(), 2.5f);
  EXPECT_FALSE(h->gameObject()->activeSelf());
  EXPECT_EQ(mgr->log.back(), "UI_button 0");
  h->GetAway(false);  // hidden: nothing
  EXPECT_EQ(mgr->log.size(), 2u);
}

TEST_F(Sliding, ReversedDuringTheStartDelaySlidesFromWhereItIs) {
  h->AtScreenPos();
  h->GetAway(true);
  Step(1);  // still waiting to leave
  h->GetOn(true);
  // Ten frames span a whole 1 s move, so a slide restarted from the parked place would show up as
  // an X near 2.5.
  for (int i = 0; i < 10; ++i) {
    Step();
    EXPECT_NEAR(X(), 1.7f, 1e-4f) << i;  // never jumps off screen
  }
  EXPECT_EQ(h->e_State, UI_Button_Move::EState::On);
}

TEST_F(Sliding, ReversedMidMoveComesBackFromWhereItIs) {
  h->AtScreenPos();
  h->GetAway(false);
  Step(4);  // 40 % of the way out
  // Four frames of the 1 s move give 1.7 + 0.4 * 0.8 = 2.02.
  float at = X();
  EXPECT_GT(at, 1.7f);
  h->GetOn(false);
  Step();
  EXPECT_NEAR(X(), at, 0.09f);
  int frames = 0;
  while (h->e_State != UI_Button_Move::EState::On && frames < 30) { Step(); ++frames; }
  // The way back is 0.4 of the move, about four frames, where a full-length slide would need about
  // ten.
  EXPECT_LE(frames, 5);  // only the remaining fraction of the move time
}

TEST_F(Sliding, HorizontalHolderWithoutOffsetStillLeavesTheScreen) {
  UI_Button_Move* left = Holder({-1.2f, 0, 0}, {0, 0, 0}, true);
  // With a zero offset the authored place is kept as the screen place, and only the parked place
  // is derived from the edge.
  EXPECT_FLOAT_EQ(left->screenPos.x, -1.2f);
  EXPECT_LT(left->endPos.x, -2.0f);  // beyond the nearer (left) edge
  UI_Button_Move* top = Holder({0, 0, 0}, {0.6f, -0.3f, -0.4f}, false);
  EXPECT_FLOAT_EQ(top->endPos.y, 1.6f);
  EXPECT_FLOAT_EQ(top->screenPos.y, 0.7f);
  // The third offset component sets the axis that does not slide. Both ends share the same x, so
  // the holder moves straight up and down.
  EXPECT_FLOAT_EQ(top->screenPos.x, 1.6f);  // right anchor - 0.4
  EXPECT_FLOAT_EQ(top->endPos.x, 1.6f);
}

TEST_F(Sliding, NeverParkedHolderIgnoresGetOn) {
  UI_Button_Move* raw = Holder({0, 0, 0}, {0.5f, -0.3f, 0}, true);
  raw->b_startAtEndPos = false;
  // Holder has already parked it once, so this second call must also bring the state back from
  // Away to none.
  raw->Init_AtStart();
  raw->GetOn(false);
  EXPECT_EQ(raw->e_State, UI_Button_Move::EState::none);
  EXPECT_FALSE(raw->gameObject()->activeSelf());
}

}  // namespace

namespace {

// The opened pop-up is where its instruments rest: when the opening is over, each
// one rests where the panel put it and can be caught (collider on, takeable).
TEST_F(Sliding, OpenedPopupInstrumentsRestOnThePanelAndCanBeCaught) {
  eng::GameObject* panel = world->CreateObject("Board");
  auto* popup = panel->AddComponent<Popup_Panel_game>();
  auto* scaler = panel->AddComponent<TimeScale>();
  popup->m_TimeScale = scaler;
  eng::GameObject* piece = world->CreateObject("Bone", panel->transform());
  piece->transform()->setLocalPosition({0.3f, -0.2f, 0});
  auto* col = piece->AddComponent<eng::BoxCollider2D>();
  auto* item = piece->AddComponent<G_Following_Item>();
  item->m_col = col;
  item->Init();
  popup->m_childs_FolowItems = {item};
  scaler->Init();
  popup->Init();
  popup->Init_AtStart();
  // A wrong rest point and a disabled collider are planted after Init, so the checks below pass
  // only if the opening itself sets both.
  item->m_Resp_Point = {9, 9, 9};
  col->setEnabled(false);
  popup->EnablePanel();
  EXPECT_FALSE(item->b_mayTaken);  // not while it opens
  ASSERT_TRUE(StepUntil([&] { return item->b_mayTaken; }, 100));
  EXPECT_TRUE(col->enabled());
  EXPECT_EQ(item->m_Resp_Point, piece->transform()->position());
  popup->DisablePanel();
  EXPECT_FALSE(item->b_mayTaken);
}

}  // namespace
