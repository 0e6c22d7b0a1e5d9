// The SDK's own screens, made from the shipped template: the parental gate, the settings
// with their tabs, the languages and legal views, the quit and rate dialogs, and the
// studio's own adverts.
#include <gtest/gtest.h>

#include <set>

#include "engine/backend/backend.h"
#include "engine/core/random.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics3d.h"
#include "sdk/ui/view_ad_units.h"
#include "sdk/ui/view_dialogs.h"
#include "sdk/ui/view_languages.h"
#include "sdk/ui/view_legal.h"
#include "sdk/ui/view_parent_control.h"
#include "sdk/ui/view_settings.h"
#include "sdk/ui/view_util.h"
#include "sdk/ui/views_link.h"
#include "tests/sdk/ui/views_fixture.h"

namespace viewtest {
namespace {

using sdk::EButtonResponse;
using sdk::ui::EButton;

// Each test starts with a headless video backend, freshly created views and one frame already
// stepped, so singletons such as the gate can be fetched at once. Tests drive time by hand:
// nothing moves, answers or closes until Step runs a frame.
class ScreensTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    video_ = eng::backend::CreateHeadlessVideo(64, 64);  // text is measured as drawn
    sdk::ui::ViewAdUnits::ResetStaticsForTests();
    sdk::ui::ZelkViews::Create();
    Step();  // the first layout
  }
  // The base tears down first, then the device textures are released while the video backend still
  // exists, and the backend goes last.
  void TearDown() override {
    sdk::ui::ViewAdUnits::ResetStaticsForTests();
    ViewsTest::TearDown();
    eng::Texture::ReleaseDeviceTextures();
    video_.reset();
  }
  std::unique_ptr<eng::backend::VideoBackend> video_;
  // New views in a new world.
  void Restart() {
    // The old world goes before the statics are cleared, and both are done before Create builds
    // the new views. Swapping these steps would mix objects of the old world with the new one.
    world_.reset();
    sdk::ui::ZelkViews::ResetForTests();
    sdk::ui::Fader::ResetForTests();
    sdk::ui::ViewResources::ResetForTests();
    sdk::ui::ViewsFullScreens::ResetForTests();
    sdk::ui::Locales::ResetForTests();
    sdk::UMTD::ClearQueue();
    world_ = std::make_unique<eng::World>();
    // The same input_ joins the new world, so touches fed by later taps reach the new views.
    world_->AddSystem(&input_);
    world_->CreateObject("Dispatcher")->AddComponent<sdk::UMTD>();
    sdk::ui::ZelkViews::Create();
    Step();
  }
  // The gate is looked up on each call and should not be cached across Restart, which replaces the
  // views.
  sdk::ui::ViewParentControl* Gate() { return sdk::ui::ViewParentControl::_instance(); }
  void TapAt(eng::Transform* t) { Tap(t->position()); }
  // Steps until `done` or a bound of frames.
  template <class F> void StepUntil(F done, int bound = 600) {
    // The condition is tested before each frame, so one that already holds costs no step. Reaching
    // the bound ends the loop silently, which is why callers follow it with their own
    // expectations.
    for (int i = 0; i < bound && !done(); ++i) Step();
  }
  void WaitGateIdle() {
    // One frame is stepped before polling, so that a gate shown just now has begun to move.
    // Otherwise the wait could end before the slide started.
    Step();
    StepUntil([&] { return !Gate()->_isAnimating(); });
  }
  sdk::ui::ParentControlButton* GateButton(bool right) {
    // A button is right when its digit equals the answer. With right set to false this gives the
    // first of the wrong ones. Callers use the result directly, relying on the gate holding one
    // right and two wrong digits, which the first test checks.
    for (auto* b : Gate()->ml_butParentControl)
      if ((b->_number() == Gate()->_rndAnswer()) == right) return b;
    return nullptr;
  }
  // Counts openings by view name; events lacking either key fall back to an empty name or false
  // and are skipped. The count is not restarted by Restart, so a test can total the openings of
  // several worlds.
  int ViewOpens(const std::string& name) {
    int n = 0;
    for (auto& e : ViewEvents())
      if (e.value("name", "") == name && e.value("open", false)) ++n;
    return n;
  }
};

// ---------------------------------------------------------------- the parental gate

TEST_F(ScreensTest, GateSumsAreSmallWithUnequalAddendsAndOneRightButtonOfDistinctDigits) {
  auto* gate = Gate();
  ASSERT_NE(gate, nullptr);
  ASSERT_EQ(gate->ml_butParentControl.size(), 3u);
  std::set<int> answers, firstAddends;
  // Fixed seeds make each draw repeatable, and the seed printed with a failure is enough to
  // reproduce it.
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    eng::Random::InitState(seed);
    // Draws a new sum and new button digits without showing the gate, so 400 sums need no frames.
    gate->InitLocal();
    const int answer = gate->_rndAnswer();
    const int a = std::stoi(gate->mh_textNumber_1->text), b = std::stoi(gate->mh_textNumber_2->text);
    ASSERT_GE(answer, 5) << seed;
    ASSERT_LE(answer, 9) << seed;
    ASSERT_EQ(a + b, answer) << seed;
    // Equal addends are ruled out: 6 may appear as 2 + 4 but not as 3 + 3.
    ASSERT_NE(a, b) << seed;
    ASSERT_GE(a, 0);
    EXPECT_EQ(gate->mh_textNumber_answer->text, "?");
    // The set drops duplicates, so its size proves the digits distinct. With answer 7, the digits
    // 7, 2, 9 give size 3 and one right button; 7, 7, 2 would give size 2 and two right ones.
    std::set<int> digits;
    int right = 0;
    for (auto* button : gate->ml_butParentControl) {
      ASSERT_GE(button->_number(), 0);
      ASSERT_LE(button->_number(), 9);
      digits.insert(button->_number());
      right += button->_number() == answer;
      EXPECT_EQ(button->_text()->text, std::to_string(button->_number()));
    }
    ASSERT_EQ(digits.size(), 3u) << seed;
    ASSERT_EQ(right, 1) << seed;
    answers.insert(answer);
    firstAddends.insert(a);
  }
  // The checks inside the loop would also pass if the gate drew the same sum each time. This one
  // requires every answer from 5 to 9 to turn up over the seeds.
  EXPECT_EQ(answers, (std::set<int>{5, 6, 7, 8, 9}));
  EXPECT_TRUE(firstAddends.count(0));  // a sum may start with 0
}

// Each case is a list of taps and the one answer it must lead to. The five cases open the gate
// once each, which is the total the trace is compared with at the end.
TEST_F(ScreensTest, GateAnswersOnceForEachWayOfLeavingIt) {
  enum Action { kRight, kWrong, kClose, kTapWhileSliding };
  struct Case {
    const char* name;
    std::vector<Action> taps;
    EButtonResponse expected;
  };
  const Case cases[] = {
      {"right", {kRight}, EButtonResponse::_YES},
      {"close", {kClose}, EButtonResponse::_ESC},
      {"wrong then close", {kWrong, kWrong, kClose}, EButtonResponse::_ESC},
      {"wrong then right", {kWrong, kRight}, EButtonResponse::_YES},
      {"taps while sliding in are dropped", {kTapWhileSliding, kClose}, EButtonResponse::_ESC},
  };
  for (const Case& c : cases) {
    Restart();  // every case in a new world: the gate remembers nothing between openings anyway
    std::vector<EButtonResponse> answers;
    Gate()->Show([&](EButtonResponse r) { answers.push_back(r); });
    for (Action s : c.taps) {
      // This action skips the wait for an idle gate and taps after a single frame. It aims at the
      // right button on purpose: if the tap counted, the answer would be _YES instead of the
      // expected _ESC.
      if (s == kTapWhileSliding) {
        Step();
        TapAt(GateButton(true)->transform());  // the right one, while the panel still moves
        Step(30);
        continue;
      }
      WaitGateIdle();
      if (s == kClose) TapAt(Gate()->mc_butClosed->transform());
      if (s == kRight) TapAt(GateButton(true)->transform());
      if (s == kWrong) {
        // The angle is read before the tap and again once the gate is idle, so the comparison
        // covers the whole shake and not a moment within it.
        const float angle = Gate()->_angle();
        TapAt(GateButton(false)->transform());
        Step(20);
        EXPECT_TRUE(Gate()->_isShown()) << c.name << ": a wrong tap never closes the gate";
        EXPECT_EQ(Gate()->mh_textNumber_answer->text, "?") << c.name;
        StepUntil([&] { return !Gate()->_isAnimating(); });
        EXPECT_GT(Gate()->_angle(), angle) << c.name << ": the sum shook";
      }
    }
    StepUntil([&] { return !answers.empty(); });
    // The extra frames after the first answer give a second one time to arrive. Without them the
    // size check could not tell one answer from two.
    Step(120);
    ASSERT_EQ(answers.size(), 1u) << c.name;
    EXPECT_EQ(answers[0], c.expected) << c.name;
    EXPECT_FALSE(Gate()->_isShown()) << c.name;
  }
  // Every opening showed the gate and closed it again on the trace.
  EXPECT_EQ(ViewOpens("ViewParentControl"), 5);
}

// ---------------------------------------------------------------- the settings

struct Opener {
  // Keeps every value in call order, so {true, false} shows both that the opener was told of the
  // start and the end, and that neither call was repeated.
  std::vector<bool> before;
  int finished = 0;
  // Both callbacks hold a pointer to this Opener, so it has to stay in place until the view has
  // made its last call.
  sdk::DL_OnBeforeShowing Before() {
    return [this](bool b) { before.push_back(b); };
  }
  sdk::DL_OnDone Finish() {
    return [this] { ++finished; };
  }
};

TEST_F(ScreensTest, RefusedGateNeverShowsTheSettingsAndTellsTheOpenerOnce) {
  Opener o;
  sdk::ui::ViewSettings::_this()->Show(o.Before(), o.Finish());
  // No frame has run since Show, so the opener is told, and the full-screen layer switched on,
  // within the call itself, while the gate is still to be answered.
  EXPECT_EQ(o.before, std::vector<bool>{true});
  EXPECT_TRUE(sdk::ui::ViewsFullScreens::_instance()->_isActive());
  WaitGateIdle();
  TapAt(Gate()->mc_butClosed->transform());
  StepUntil([&] { return o.finished > 0; });
  // Runs on past the first finish so that a repeated call would show up in the counts.
  Step(100);
  EXPECT_EQ(o.before, (std::vector<bool>{true, false}));
  EXPECT_EQ(o.finished, 1);
  // The trace is checked instead of the current state, because a view that flashed up and closed
  // again would look hidden by now.
  EXPECT_EQ(ViewOpens("ViewSettings"), 0);
  EXPECT_FALSE(sdk::ui::ViewsFullScreens::_instance()->_isActive());
}

TEST_F(ScreensTest, PassedGateOpensTheSettingsTabAndClosingAnswersOnceAfterTheCurtain) {
  Opener o;
  auto* settings = sdk::ui::ViewSettings::_instance();
  settings->Show(o.Before(), o.Finish());
  WaitGateIdle();
  TapAt(GateButton(true)->transform());
  // Passing the gate only starts the curtain. The tabs are tapped once it reports Shown.
  StepUntil([&] { return settings->_curtainState() == sdk::ui::AView::CurtainState::Shown; });
  ASSERT_TRUE(settings->_isShown());
  EXPECT_EQ(settings->_active(), settings->mc_subViewSettingMain);
  EXPECT_TRUE(settings->mc_subViewSettingMain->_isShown());
  EXPECT_FALSE(settings->mc_subViewSettingLegal->_isShown());
  // Tabs switch; the profile value does nothing.
  TapAt(settings->ml_buttonSubViewType[1]->transform());
  Step(20);
  EXPECT_EQ(settings->_active(), settings->mc_subViewSettingLegal);
  EXPECT_FALSE(settings->mc_subViewSettingMain->_isShown());
  TapAt(settings->ml_buttonSubViewType[0]->transform());
  Step(20);
  EXPECT_EQ(settings->_active(), settings->mc_subViewSettingMain);
  // Close.
  TapAt(settings->mc_butPlay->transform());
  // The loop stops in the frame where the finish callback ran, and no further frame is stepped.
  // The checks below therefore prove that the view, the layer and the curtain were already done
  // when the opener was answered.
  StepUntil([&] { return o.finished > 0; });
  EXPECT_EQ(o.before, (std::vector<bool>{true, false}));
  EXPECT_EQ(o.finished, 1);
  EXPECT_FALSE(settings->_isShown());
  EXPECT_FALSE(sdk::ui::ViewsFullScreens::_instance()->_isActive());
  EXPECT_FALSE(Curtain()->_isRunning());
}

TEST_F(ScreensTest, MusicSwitchIsStoredAtOnceAndShownOffAtTheNextOpening) {
  auto* settings = sdk::ui::ViewSettings::_instance();
  // Goes the whole way through the gate each time, since every opening asks again. Both callbacks
  // may be null.
  auto open = [&] {
    settings->Show(nullptr, nullptr);
    WaitGateIdle();
    TapAt(GateButton(true)->transform());
    StepUntil([&] { return settings->_curtainState() == sdk::ui::AView::CurtainState::Shown; });
  };
  open();
  auto* music = settings->mc_subViewSettingMain->mc_butMusic;
  EXPECT_TRUE(music->m_status);
  TapAt(music->transform());
  Step(20);
  EXPECT_FALSE(music->m_status);
  // The stored value is the reverse of the switch: 0 or no entry means on, 1 means off. One tap
  // turns m_status from true to false and the store from 0 to 1, while the sound entry stays at 0.
  EXPECT_EQ(prefs_.GetInt("mk_musicZelkSetting", 0), 1);  // stored before the settings close
  EXPECT_EQ(prefs_.GetInt("mk_soundZelkSetting", 0), 0);
  TapAt(settings->mc_butPlay->transform());
  StepUntil([&] { return !settings->_isBusy(); });
  music->SetStatus(true);  // whatever the switch shows now, the next opening reads the store
  open();
  EXPECT_FALSE(music->m_status);
}

TEST_F(ScreensTest, ChangingTheLanguageRetextsEveryViewOnlyWhenItChanged) {
  auto* languages = sdk::ui::ViewLanguages::_instance();
  ASSERT_GE(languages->_buttons().size(), 20u);
  // A text of a different view serves as the probe: if it changes, the new language reached views
  // other than the languages view.
  auto* quitTitle = sdk::ui::ViewAppQuitTry::_instance()->mh_textTitle1;
  // A negative id chooses nothing and just opens and closes the view.
  auto openAndClose = [&](int chooseId) {
    bool finished = false;
    languages->Show(nullptr, [&] { finished = true; });
    StepUntil([&] { return languages->_curtainState() == sdk::ui::AView::CurtainState::Shown; });
    if (chooseId >= 0) {
      for (auto* b : languages->_buttons())
        if (b->_languageID() == chooseId) TapAt(b->transform());
      Step(20);
    }
    // The marker is written after the language was tapped and before the view closes. It would
    // overwrite a text set at the tap, so a marker that is gone afterwards means the texts were
    // set again during or after closing.
    quitTitle->text = "marker";
    TapAt(languages->mc_butQuit->transform());
    StepUntil([&] { return finished; });
    // Leaves time for texts that are set only after the finish callback, so a surviving marker
    // really means nothing was re-texted.
    Step(60);
  };
  openAndClose(-1);
  EXPECT_EQ(quitTitle->text, "marker") << "closing without a change re-texts nothing";
  openAndClose(10);  // the active language: nothing happens
  EXPECT_EQ(quitTitle->text, "marker");
  openAndClose(1);  // Arabic
  EXPECT_EQ(prefs_.GetInt("mk_languageZelkCenter", -1), 1);
  EXPECT_EQ(languages->_active()->_languageID(), 1);
  EXPECT_NE(quitTitle->text, "marker");
  EXPECT_EQ(quitTitle->text, sdk::ui::Locales::_this()->GetLocale("quit_title1"));
  // In UTF-8 the byte D8 leads the characters U+0600 to U+063F, which lie in the Arabic block, so
  // finding it shows that the text is in Arabic script and not a fallback in Latin letters.
  EXPECT_NE(quitTitle->text.find("\xD8"), std::string::npos) << "an Arabic text: " << quitTitle->text;
}

TEST_F(ScreensTest, LanguageButtonsFitTheScreenInEveryShape) {
  auto* languages = sdk::ui::ViewLanguages::_instance();
  for (auto shape : {std::pair{2340, 1080}, {2048, 1536}, {1080, 2340}}) {
    eng::Screen::SetSize(shape.first, shape.second);
    // Wide shapes end on 3 and tall ones on 1. Switching to the value, away and back makes the
    // last call a real change, whatever orientation the previous shape left behind.
    Views()->ApplyOrientation(shape.first > shape.second ? 3 : 1);
    Views()->ApplyOrientation(shape.first > shape.second ? 1 : 3);
    Views()->ApplyOrientation(shape.first > shape.second ? 3 : 1);
    // The left edge is negative, so -xL is the right edge. Vertically the view is centred on 10
    // and reaches 1 up and down. The centres of the buttons are what is compared, not their
    // outlines.
    const float xL = Views()->_xLeft();
    for (auto* b : languages->_buttons()) {
      eng::Vec3 p = b->transform()->position();
      EXPECT_GT(p.x, xL) << shape.first << "x" << shape.second;
      EXPECT_LT(p.x, -xL);
      EXPECT_GT(p.y, 10 - 1);
      EXPECT_LT(p.y, 10 + 1);
    }
  }
}

// ---------------------------------------------------------------- legal

TEST_F(ScreensTest, LegalDragScrollsAndNeverPresses) {
  auto* legal = sdk::ui::ViewLegal::_instance();
  bool finished = false;
  legal->Show(EButton::_TERMS_OF_USE, nullptr, [&] { finished = true; });
  StepUntil([&] { return legal->_curtainState() == sdk::ui::AView::CurtainState::Shown; });
  EXPECT_FALSE(legal->mh_textBody->text.empty());
  const float startY = legal->mh_transScroll->localPosition().y;
  // Press on the text, drag up and end on the close button.
  eng::Vec3 from = Views()->_camera()->WorldToScreenPoint({0, 10 - 0.5f, 0});
  eng::Vec3 to = Views()->_camera()->WorldToScreenPoint(legal->mc_butQuit->transform()->position());
  // The touch is fed phase by phase because a tap has no movement. Input takes screen pixels,
  // hence the conversion of both end points from world positions.
  eng::Input::Feed(0, eng::TouchPhase::Began, {from.x, from.y});
  Step();
  // Ten equal moves, one per frame: i = 5 is halfway and i = 10 is exactly on the close button, so
  // the release that follows happens over it.
  for (int i = 1; i <= 10; ++i) {
    eng::Vec2 p{from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10};
    eng::Input::Feed(0, eng::TouchPhase::Moved, p);
    Step();
  }
  eng::Input::Feed(0, eng::TouchPhase::Ended, {to.x, to.y});
  Step(60);
  EXPECT_GT(legal->mh_transScroll->localPosition().y, startY) << "the text moved up";
  EXPECT_TRUE(legal->_isShown()) << "a drag ending on the close button does not close";
  EXPECT_FALSE(finished);
  // A tap on the close button does.
  TapAt(legal->mc_butQuit->transform());
  StepUntil([&] { return finished; });
  EXPECT_TRUE(finished);
  // Closing also clears the shown type, so no document counts as open any more.
  EXPECT_EQ(legal->_type(), EButton::_NONE);
}

TEST_F(ScreensTest, LegalTextsAreReadAndOtherValuesGiveAnEmptyBody) {
  EXPECT_NE(sdk::ui::ViewLegal::ReadLegalText(EButton::_PRIVACY_POLICY).find("Privacy"), std::string::npos);
  EXPECT_NE(sdk::ui::ViewLegal::ReadLegalText(EButton::_TERMS_OF_USE).find("Terms"), std::string::npos);
  // A button value without a document yields an empty string rather than an error.
  EXPECT_EQ(sdk::ui::ViewLegal::ReadLegalText(EButton::_LEGAL_TO_LINK), "");
}

// ---------------------------------------------------------------- quit and rate

TEST_F(ScreensTest, QuitAnswersOnceAfterTheDimmingIsGone) {
  struct Case {
    EButton tap;
    EButtonResponse expected;
  };
  for (Case c : {Case{EButton::_QUIT, EButtonResponse::_YES}, Case{EButton::_LAITER, EButtonResponse::_LAITER}}) {
    auto* quit = sdk::ui::ViewAppQuitTry::_instance();
    std::vector<EButtonResponse> answers;
    // Starts as true, so the check below passes only if the callback ran and saw the layer off.
    bool layerOnAtAnswer = true;
    quit->Show([&](EButtonResponse r) {
      answers.push_back(r);
      // The layer is sampled inside the callback, since reading it later could not tell whether
      // the layer went off before or after the answer.
      layerOnAtAnswer = sdk::ui::ViewsFullScreens::_instance()->_isActive();
    });
    EXPECT_TRUE(sdk::ui::ViewsFullScreens::_instance()->_isActive());
    Step();
    TapAt((c.tap == EButton::_QUIT ? quit->mh_butQuit : quit->mh_butLaiter)->transform());
    Step(30);
    // For the _QUIT case this tap would add _LAITER as a second answer if the closed dialog still
    // listened.
    TapAt(quit->mh_butLaiter->transform());  // a second tap on a closed dialog does nothing
    Step(30);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], c.expected);
    EXPECT_FALSE(layerOnAtAnswer);
    EXPECT_FALSE(quit->_isShown());
  }
}

TEST_F(ScreensTest, RateTitleFollowsTheCurrentLanguageAndCancelAnswersOnce) {
  auto* rate = sdk::ui::ViewRateApp::_instance();
  std::vector<EButtonResponse> answers;
  sdk::ui::Locales::_this()->SetLanguageActive(15);
  rate->Show([&](EButtonResponse r) { answers.push_back(r); });
  // Checked before any frame runs: Show itself sets the title from the language active at that
  // moment, here one switched to after the views were created.
  EXPECT_EQ(rate->mh_textTitle->text, "Jetzt bewerten!");
  EXPECT_TRUE(sdk::ui::ViewsFullScreens::_instance()->_isActive());
  Step();
  TapAt(rate->mh_butCancel->transform());
  Step(30);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], EButtonResponse::_LAITER);
  EXPECT_FALSE(sdk::ui::ViewsFullScreens::_instance()->_isActive());
  // Stars: four or five say yes, fewer say no; the title is set again in the new language.
  sdk::ui::Locales::_this()->SetLanguageActive(42);
  rate->Show([&](EButtonResponse r) { answers.push_back(r); });
  EXPECT_EQ(rate->mh_textTitle->text, "Rate now!");  // no own title for this language
  Step();
  // Index 1 is the second star, below the four needed for a yes.
  TapAt(rate->mhl_spRenStars[1]->transform());
  Step(30);
  // Both openings push into the same vector, so the second answer sits at index 1 and the size of
  // 2 shows that neither opening answered twice.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], EButtonResponse::_NO);
}

// ---------------------------------------------------------------- the studio's own adverts

struct FakeLoader : sdk::IOnLoaderAdUnit {
  // All three stay null unless a test loads them, which is how a creative without pictures is
  // made.
  std::shared_ptr<eng::Texture> icon, screen, only;
  std::string GetTitle() const override { return "Puzzle Pets"; }
  std::string GetDescription() const override { return "Shapes and colours"; }
  std::shared_ptr<eng::Texture> GetIcon() const override { return icon; }
  std::shared_ptr<eng::Texture> GetScreen() const override { return screen; }
  std::shared_ptr<eng::Texture> GetScreenOnly() const override { return only; }
  std::shared_ptr<void> GetVideoClip() const override { return nullptr; }
};

// All callbacks write to one list, so comparing it with an expected sequence checks order, repeats
// and unwanted calls together.
struct FakeUnit : sdk::IOnClientAdUnit {
  std::vector<std::string> calls;
  void OnLoaded() override { calls.push_back("loaded"); }
  void OnFailedToLoad(int, const std::string&) override { calls.push_back("failed"); }
  void OnShowing() override { calls.push_back("showing"); }
  void OnClicked() override { calls.push_back("clicked"); }
  void OnClosed() override { calls.push_back("closed"); }
  void OnDestroy() override { calls.push_back("destroy"); }
  void OnRewarded() override { calls.push_back("rewarded"); }
};

TEST_F(ScreensTest, InterstitialCountsDownThenClosesOnceAndOpensOnlySecureClicks) {
  FakeLoader loader;
  loader.icon = eng::Texture::Load("art/emoji/hospital.svg");
  loader.screen = eng::Texture::Load("art/emoji/ambulance.svg");
  FakeUnit unit;
  auto* inter = sdk::ui::ViewInterstitial::_this();
  sdk::ui::ViewAdUnits::SetUrlDomins("https://click.example/c");
  inter->Show(&loader, &unit, "/101", 3);
  Step();
  ASSERT_TRUE(inter->_isShown());
  EXPECT_EQ(unit.calls, std::vector<std::string>{"showing"});
  // The first label is recorded after one frame, so the list starts with the full show time of 3.
  std::vector<std::string> counted{inter->mh_butQuit->_text()->text};
  for (int i = 0; i < 200 && !inter->_canClose(); ++i) {
    Step();
    // The text counts only while its label is active and only when it differs from the last one
    // recorded. Frames reading 3, 3, 2, 2, 1 thus become 3, 2, 1.
    if (inter->mh_butQuit->_text()->gameObject()->activeSelf() && inter->mh_butQuit->_text()->text != counted.back())
      counted.push_back(inter->mh_butQuit->_text()->text);
  }
  EXPECT_EQ(counted, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_TRUE(inter->_canClose());
  // A tap on the picture reports the click and opens the click address.
  TapAt(inter->mh_spRenScreen->transform());
  Step(2);
  ASSERT_FALSE(device_.openedAddresses().empty());
  EXPECT_EQ(device_.openedAddresses().back(), "https://click.example/c/101");
  TapAt(inter->mh_butQuit->transform());
  Step(30);
  EXPECT_EQ(unit.calls, (std::vector<std::string>{"showing", "clicked", "closed", "destroy"}));
  EXPECT_FALSE(inter->_isShown());
  EXPECT_FALSE(sdk::ui::ViewsFullScreens::_instance()->_isActive());
  EXPECT_EQ(ViewOpens("ViewInterstitial"), 1);

  // A plain-http click base (a loopback test server) is kept for tests but never opened.
  const size_t opened = device_.openedAddresses().size();
  sdk::ui::ViewAdUnits::SetUrlDomins("http://127.0.0.1:9/c");
  inter->Show(&loader, &unit, "/101", 0);
  Step();
  EXPECT_TRUE(inter->_canClose()) << "a show time of 0 offers the close button at once";
  TapAt(inter->mh_spRenIcon->transform());
  Step(2);
  // The list still holds the address from the first part, so its size is compared with the earlier
  // one instead of being expected empty.
  EXPECT_EQ(device_.openedAddresses().size(), opened);
}

TEST_F(ScreensTest, InterstitialWithoutPicturesIsAnsweredAtOnceAndAnEmptyClickPathDoesNothing) {
  FakeLoader empty;
  FakeUnit unit;
  auto* inter = sdk::ui::ViewInterstitial::_this();
  inter->Show(&empty, &unit, "/1", 3);
  Step();
  EXPECT_FALSE(inter->_isShown());
  // The unit is still told of the end although nothing was shown. There is no "showing" in the
  // list, so a caller waiting for the close is released.
  EXPECT_EQ(unit.calls, (std::vector<std::string>{"closed", "destroy"}));

  FakeLoader loader;
  loader.icon = eng::Texture::Load("art/emoji/hospital.svg");
  loader.screen = eng::Texture::Load("art/emoji/ambulance.svg");
  FakeUnit unit2;
  inter->Show(&loader, &unit2, "", 0);
  Step();
  // An empty click path makes a tap on the picture do nothing.
  TapAt(inter->mh_spRenScreen->transform());
  Step(2);
  // The tap is dropped before the unit hears of it, so the list has no "clicked".
  EXPECT_EQ(unit2.calls, std::vector<std::string>{"showing"});
}

TEST_F(ScreensTest, RewardPlaceholderIsClosableRewardsAfterItsCountAndSwitchesTheLayerOff) {
  FakeLoader loader;  // no pictures: the placeholder still shows
  FakeUnit unit;
  auto* reward = sdk::ui::ViewReward::_this();
  ASSERT_NE(reward, nullptr);
  reward->Show(&loader, &unit, "", 2);
  Step();
  EXPECT_TRUE(reward->_isShown());
  EXPECT_TRUE(sdk::ui::ViewsFullScreens::_instance()->_isActive());
  // The close button is tapped only once the count of 2 has run out and closing is allowed.
  StepUntil([&] { return reward->_canClose(); });
  TapAt(reward->mh_butQuit->transform());
  Step(30);
  // The reward must come before the close, so a caller that acts on "closed" already knows whether
  // it was earned.
  EXPECT_EQ(unit.calls, (std::vector<std::string>{"showing", "rewarded", "closed", "destroy"}));
  EXPECT_FALSE(reward->_isShown());
  EXPECT_FALSE(sdk::ui::ViewsFullScreens::_instance()->_isActive());
}

TEST_F(ScreensTest, BannerSitsByGravityAndAZeroHeightLaysNothingOut) {
  auto* banner = sdk::ui::ViewBanner::_this();
  ASSERT_NE(banner, nullptr);
  float fraction = 0;
  // The hook reads the local variable on every call, so changing fraction below takes effect at
  // the next SetOrientation.
  sdk::ui::ViewHooks::Get().bannerHeight = [&] { return fraction; };
  sdk::ui::ViewHooks::Get().bannerHeightExtra = [] { return 0.01f; };
  const eng::Vec3 before = banner->mh_trans->localPosition();
  banner->SetOrientation();
  Step();
  EXPECT_EQ(banner->mh_trans->localPosition().x, before.x) << "no height, no layout";
  // The view runs from -1 to 1, so its height is 2 and a fraction of the screen doubles: 0.05
  // becomes 0.1 and the extra 0.01 becomes 0.02.
  fraction = 0.05f;  // h = 0.1, e = 0.02
  banner->SetOrientation();
  Step();
  const float h = 0.1f, e = 0.02f, xL = Views()->_xLeft();
  struct Case {
    sdk::EGravity g;
    float x, y;
  };
  // The y is the banner's lower edge. At the top it is 1 - 0.1 - 0.02 = 0.88, at the bottom 0.02 -
  // 1 = -0.98. Corner positions lie 3.2 heights, here 0.32, in from the side edge.
  const Case cases[] = {
      {sdk::EGravity::TOP, 0, 1 - h - e},
      {sdk::EGravity::BOTTOM, 0, e - 1},
      {sdk::EGravity::TOP_LEFT, xL + 3.2f * h, 1 - h - e},
      {sdk::EGravity::TOP_RIGHT, -xL - 3.2f * h, 1 - h - e},
      {sdk::EGravity::BOTTOM_LEFT, xL + 3.2f * h, e - 1},
      {sdk::EGravity::BOTTOM_RIGHT, -xL - 3.2f * h, e - 1},
  };
  for (const Case& c : cases) {
    // SetGravity places the banner within the call, so the position is read without stepping a
    // frame.
    banner->SetGravity(c.g);
    EXPECT_NEAR(banner->mh_trans->localPosition().x, c.x, 1e-4) << static_cast<int>(c.g);
    EXPECT_NEAR(banner->mh_trans->localPosition().y, c.y, 1e-4) << static_cast<int>(c.g);
  }
  // The view shows a loaded creative; without one it stays hidden.
  FakeLoader loader;
  loader.only = eng::Texture::Load("art/emoji/hospital.svg");
  FakeUnit unit;
  banner->Show(&loader, &unit, "/b");
  Step();
  EXPECT_TRUE(banner->_isShown());
  EXPECT_TRUE(banner->mh_objTypeImageOnly->activeSelf());
  banner->Hide();
  banner->Destroy();
  // After Hide and Destroy the earlier creative must not come back, so showing with a null loader
  // leaves the banner hidden.
  banner->Show(nullptr, &unit, "/b");
  Step();
  EXPECT_FALSE(banner->_isShown());
}

}  // namespace
}  // namespace viewtest

namespace viewtest {
namespace {

// The strip's touch blockers stand on the strip's place in the game's view wherever the
// game's camera is (panned, zoomed, banner at the top or bottom): a point on the strip
// hits them, a point just above it does not.
TEST_F(ScreensTest, TheStripsBlockersFollowTheGamesCameraOntoTheStrip) {
  auto* strip = sdk::ui::ViewBannerFon::_this();
  ASSERT_NE(strip, nullptr);
  eng::GameObject* go = world_->CreateObject("Game Camera");
  go->setTag("MainCamera");
  auto* cam = go->AddComponent<eng::Camera>();
  strip->m_bannerHeight = 0.28f;  // 14 % of the screen's height
  const float W = static_cast<float>(eng::Screen::width()), H = static_cast<float>(eng::Screen::height());
  // The mask holds just the layer of the views, so colliders on other layers cannot answer the
  // queries below.
  const uint32_t views = 1u << Views()->gameObject()->layer();
  struct Case {
    eng::Vec3 at;
    float size;
    sdk::EGravity gravity;
  } cases[] = {
      {{0, 0, -10}, 1, sdk::EGravity::BOTTOM},        {{1.8f, 0.3f, -10}, 1, sdk::EGravity::BOTTOM},
      {{-1.8f, 0, -10}, 1, sdk::EGravity::BOTTOM_LEFT}, {{0.5f, -0.2f, -10}, 1.25f, sdk::EGravity::BOTTOM},
      {{1.8f, 0, -10}, 1, sdk::EGravity::TOP},         {{-0.4f, 0.1f, -10}, 0.8f, sdk::EGravity::TOP_RIGHT},
  };
  for (const Case& c : cases) {
    go->transform()->setPosition(c.at);
    cam->orthographicSize = c.size;
    strip->SetGravity(c.gravity);
    Step();  // the blockers follow in the late step
    const bool top = c.gravity == sdk::EGravity::TOP || c.gravity == sdk::EGravity::TOP_RIGHT;
    // Screen y counts from the bottom. The strip takes up 14 % of the height, so 5 % lies on it
    // and 15 % just outside. At the top it begins at 86 %, which puts 95 % on it and 85 % just
    // outside.
    const float inside = H * (top ? 0.95f : 0.05f), above = H * (top ? 0.85f : 0.15f);
    const std::string what = std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " size " + std::to_string(c.size);
    // Points near both side edges and in the middle show that the blocker spans the full width,
    // also for the gravities that name a corner.
    for (float x : {0.01f * W, 0.5f * W, 0.99f * W}) {
      // The same pixel is a different world point for each camera. At 5 % of the height, a camera
      // at y 0.3 with size 1 gives 0.3 - 0.9 = -0.6, and one at y -0.2 with size 1.25 gives -0.2 -
      // 1.125 = -1.325.
      const eng::Vec3 on = cam->ScreenToWorldPoint({x, inside, 0});
      const eng::Vec3 off = cam->ScreenToWorldPoint({x, above, 0});
      eng::Collider2D* hit = eng::Physics2D::OverlapPoint({on.x, on.y}, views);
      // The hit must be the strip's own collider, as another view's collider on the same layer
      // would also stop a touch. Off the strip, a different hit or none is accepted.
      EXPECT_TRUE(hit && hit == strip->mh_collider_2D) << what << " x " << x;
      EXPECT_NE(eng::Physics2D::OverlapPoint({off.x, off.y}, views), strip->mh_collider_2D) << what << " x " << x;
      // The 3D blocker is tested apart from the 2D one, with a ray from the game's camera through
      // the same pixel, since a game may pick its objects with either kind of physics.
      eng::RaycastHit ray;
      EXPECT_TRUE(eng::Physics::Raycast(cam->ScreenPointToRay({x, inside, 0}), ray, 100, views) &&
                  ray.collider == strip->mh_collider_3D)
          << what << " x " << x;
    }
  }
}

}  // namespace
}  // namespace viewtest
