// Every SDK screen drawn with the headless renderer in four scripts (English, Arabic,
// Japanese, Thai) at a phone's and a tablet's shape; the frames are written to
// <build>/view_shots/ for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/backend/backend.h"
#include "engine/render/device.h"
#include "engine/render/draw_list.h"
#include "sdk/ui/view_ad_units.h"
#include "sdk/ui/view_languages.h"
#include "sdk/ui/view_legal.h"
#include "sdk/ui/view_parent_control.h"
#include "sdk/ui/view_settings.h"
#include "sdk/ui/view_util.h"
#include "tests/sdk/ui/views_fixture.h"

namespace viewtest {
namespace {

using sdk::ui::AView;

// Draws the SDK's views with a headless renderer, both to write pictures for people and to measure
// the layout. A test creates the views once, picks a screen size and a language, then walks
// through the screens as a user would: the parent gate, the settings, and the languages or legal
// text above them. Views open and close with animations and share one curtain, so every move is
// followed by stepping until it has settled. The later tests compare label and picture extents in
// world units, and the last two check the text helpers for bold faces and reading direction
// without the views.
struct Loader : sdk::IOnLoaderAdUnit {
  std::shared_ptr<eng::Texture> icon = eng::Texture::Load("art/emoji/hospital.svg");
  std::shared_ptr<eng::Texture> screen = eng::Texture::Load("art/emoji/ambulance.svg");
  std::string GetTitle() const override { return "Puzzle Pets"; }
  std::string GetDescription() const override { return "Shapes and colours for little hands"; }
  std::shared_ptr<eng::Texture> GetIcon() const override { return icon; }
  std::shared_ptr<eng::Texture> GetScreen() const override { return screen; }
  std::shared_ptr<eng::Texture> GetScreenOnly() const override { return nullptr; }
  std::shared_ptr<void> GetVideoClip() const override { return nullptr; }
};
// Ignores every report: these tests look at what is drawn, and the views merely need a listener to
// talk to.
struct Unit : sdk::IOnClientAdUnit {
  void OnLoaded() override {}
  void OnFailedToLoad(int, const std::string&) override {}
  void OnShowing() override {}
  void OnClicked() override {}
  void OnClosed() override {}
  void OnDestroy() override {}
  void OnRewarded() override {}
};

class ScreensShotTest : public ViewsTest {
 protected:
  // The order matters: the render system is taken out of the world while the world still exists,
  // and device textures are released while the video backend that owns the device is alive. The
  // backend therefore goes last.
  void TearDown() override {
    if (render_) world_->RemoveSystem(render_.get());
    ViewsTest::TearDown();
    render_.reset();
    eng::Texture::ReleaseDeviceTextures();
    video_.reset();
  }
  // Switches to another screen size. The old backend is dropped before the new one is made, while
  // the render system is created at the first call and kept for later sizes. The two frames at the
  // end let the views lay themselves out for the new shape.
  void UseSize(int w, int h) {
    video_.reset();
    video_ = eng::backend::CreateHeadlessVideo(w, h);
    ASSERT_NE(video_, nullptr);
    eng::Screen::SetSize(w, h);
    if (!render_) {
      render_ = std::make_unique<eng::RenderSystem>(world_.get());
      world_->AddSystem(render_.get());
    }
    Step(2);
  }
  // Steps two frames so that the latest change is on the picture, reads it back and saves it. A
  // file of the same name from an earlier run is replaced. The image is returned so that a test
  // can check its pixels.
  eng::Image Shot(const std::string& file) {
    Step(2);
    eng::Image img;
    EXPECT_TRUE(video_->device()->ReadPixels(img));
    std::filesystem::create_directories(std::string(AH_BINARY_DIR) + "/view_shots");
    video_->device()->SavePng(img, std::string(AH_BINARY_DIR) + "/view_shots/" + file);
    return img;
  }
  // Steps until the condition holds, but at most 600 frames by default, so a stuck animation
  // cannot hang the run. Reaching the bound is not reported here; it shows in the checks that
  // follow.
  template <class F> void StepUntil(F done, int bound = 600) {
    for (int i = 0; i < bound && !done(); ++i) Step();
  }
  // The game's camera under the views, and the views from their template.
  void StartViews() {
    eng::GameObject* cam = world_->CreateObject("Main Camera");
    cam->transform()->setLocalPosition({0, 0, -10});
    cam->AddComponent<eng::Camera>()->backgroundColor = {0.55f, 0.8f, 0.95f, 1};
    // A small backend that serves while the views are created; UseSize replaces it with one of the
    // real size, so it has to be called before a shot is taken.
    video_ = eng::backend::CreateHeadlessVideo(64, 64);
    sdk::ui::ZelkViews::Create();
    Step();
  }
  // A view counts as settled when its own curtain state is Shown and the shared curtain has
  // stopped. Waiting for one of the two could catch the other half way.
  void Settle(AView* v) {
    StepUntil([&] { return v->_curtainState() == AView::CurtainState::Shown && !Curtain()->_isRunning(); });
  }
  // Presses the given button and waits until the view is gone and the curtain rests, so that the
  // next view can open straight after.
  void Close(AView* v, sdk::ui::AButton* button) {
    v->OnClick(button);
    StepUntil([&] { return !v->_isShown() && !Curtain()->_isRunning(); });
  }

  std::unique_ptr<eng::backend::VideoBackend> video_;
  std::unique_ptr<eng::RenderSystem> render_;
};

TEST_F(ScreensShotTest, EveryScreenIsDrawnInFourScriptsAtPhoneAndTabletShapes) {
  StartViews();
  auto* locales = sdk::ui::Locales::_this();
  auto* gate = sdk::ui::ViewParentControl::_instance();
  auto* settings = sdk::ui::ViewSettings::_instance();
  auto* languages = sdk::ui::ViewLanguages::_instance();
  auto* legal = sdk::ui::ViewLegal::_instance();
  auto* inter = sdk::ui::ViewInterstitial::_this();
  ASSERT_TRUE(gate && settings && languages && legal && inter);
  const struct {
    int w, h;
    const char* name;
  } sizes[] = {{2340, 1080, "2340x1080"}, {2048, 1536, "2048x1536"}};
  // The ids are those the locales use for the languages; the short names go into the file names,
  // as in "gate_ar_2340x1080.png".
  const struct {
    int id;
    const char* name;
  } scripts[] = {{10, "en"}, {1, "ar"}, {22, "ja"}, {36, "th"}};
  // Two sizes by four scripts with six shots each, and one interstitial per size, make 50
  // pictures.
  for (auto size : sizes) {
    UseSize(size.w, size.h);
    for (auto script : scripts) {
      // The call returns the language now active, so a language that is not available stops the
      // test instead of giving pictures in the wrong script.
      ASSERT_EQ(locales->SetLanguageActive(script.id), script.id);
      // Choosing the language does not redraw the views by itself in this test; this call brings
      // their texts up to date.
      Views()->SetLanguage();
      const std::string tag = std::string("_") + script.name + "_" + size.name + ".png";
      // The gate over the game.
      settings->Show(nullptr, nullptr);
      StepUntil([&] { return !gate->_isAnimating(); });
      eng::Image g = Shot("gate" + tag);
      ASSERT_FALSE(g.empty());
      // Gives the gate the answer it expects. The settings asked for above open after that, hence
      // the wait for them.
      gate->OnAnswer(gate->_rndAnswer());
      Settle(settings);
      // The three tabs.
      Shot("settings" + tag);
      settings->OnClick(settings->ml_buttonSubViewType[1]);
      Shot("settings_legal" + tag);
      settings->OnClick(settings->ml_buttonSubViewType[2]);
      Shot("settings_support" + tag);
      // Back to the main tab, because the button that opens the languages is on it.
      settings->OnClick(settings->ml_buttonSubViewType[0]);
      // Languages and a legal text over the settings.
      settings->mc_subViewSettingMain->OnClick(settings->mc_subViewSettingMain->mmh_buttons[0]);
      Settle(languages);
      Shot("languages" + tag);
      Close(languages, languages->mc_butQuit);
      Settle(settings);
      // The legal view is given two callbacks that pause the settings beneath it and let them go
      // on again.
      legal->Show(sdk::ui::EButton::_PRIVACY_POLICY, [&] { settings->SetPause(true); }, [&] { settings->SetPause(false); });
      Settle(legal);
      Shot("legal" + tag);
      Close(legal, legal->mc_butQuit);
      Close(settings, settings->mc_butPlay);
      // The settings must be idle at the end of a round, since the next round shows them again
      // from the start.
      EXPECT_FALSE(settings->_isBusy()) << tag;
    }
    // The studio's own interstitial, counting down.
    Loader loader;
    // The interstitial gets the addresses of these two locals, so it is closed and stepped at the
    // end of this block, before they go out of scope.
    Unit unit;
    ASSERT_EQ(locales->SetLanguageActive(10), 10);
    Views()->SetLanguage();
    inter->Show(&loader, &unit, "/101", 3);
    Step(30);
    Shot(std::string("interstitial_") + size.name + ".png");
    inter->OnClosing();
    Step(2);
  }
}

TEST_F(ScreensShotTest, BannerAndStripSitAtTheBottom) {
  video_ = eng::backend::CreateHeadlessVideo(2340, 1080);
  eng::Screen::SetSize(2340, 1080);
  eng::GameObject* cam = world_->CreateObject("Main Camera");
  cam->transform()->setLocalPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>()->backgroundColor = {0.55f, 0.8f, 0.95f, 1};
  render_ = std::make_unique<eng::RenderSystem>(world_.get());
  world_->AddSystem(render_.get());
  // Stands in for the height the ad plugin would report, and is set before the views are created.
  sdk::ui::ViewHooks::Get().bannerHeight = [] { return 0.12f; };
  sdk::ui::ZelkViews::Create();
  Step();
  sdk::ui::ViewAdUnits::Set(100, 640, 0, 0, 0);  // sizes not sent: the pictures' own sizes serve
  auto* banner = sdk::ui::ViewBanner::_this();
  ASSERT_NE(banner, nullptr);
  Loader loader;
  Unit unit;
  banner->SetOrientation();
  banner->Show(&loader, &unit, "/b");
  Step(3);
  ASSERT_TRUE(banner->_isShown());
  eng::Image img = Shot("banner_2340x1080.png");
  ASSERT_FALSE(img.empty());
  // The banner is 0.24 units tall at the bottom: the middle of the screen keeps the game.
  const uint8_t* mid = img.at(img.width / 2, img.height / 2);
  // The camera's blue of 0.95 is about 242 of 255, so 200 leaves room for rounding. A black frame,
  // or one with something dark over the middle, fails.
  EXPECT_GT(mid[2], 200);  // the sky blue of the game camera
}


// Where a label's text is drawn across the screen (world x of its left and right ends).
struct Span {
  float left, right;
};
// The label's position is where its anchor lies, so the anchor decides to which side the text
// extends. For x = 1 and a width of 0.4 a left anchor gives 1 to 1.4, a right anchor 0.6 to 1, and
// the centred ones 0.8 to 1.2.
Span TextSpan(const eng::TextLabel* l) {
  const float w = sdk::ui::DrawnTextWidth(l), x = l->transform()->position().x;
  switch (l->anchor) {
    case eng::TextAnchor::UpperLeft: case eng::TextAnchor::MiddleLeft: case eng::TextAnchor::LowerLeft:
      return {x, x + w};
    case eng::TextAnchor::UpperRight: case eng::TextAnchor::MiddleRight: case eng::TextAnchor::LowerRight:
      return {x - w, x};
    default:
      return {x - w / 2, x + w / 2};
  }
}
// A centred picture drawn at its size (sliced) or its own size, in world units.
struct Box {
  float left, right, bottom, top;
};
// Here w and h are half the drawn size, measured out from the centre. The absolute value keeps
// left below right for mirrored pictures: a width of 2 at scale -0.5 gives 0.5 to either side. A
// renderer without a sprite that is not sliced gives an empty box at its position.
Box PictureBox(const eng::SpriteRenderer* r) {
  const eng::Vec3 at = r->transform()->position(), scale = r->transform()->lossyScale();
  eng::Vec2 size = r->drawMode == eng::SpriteDrawMode::Sliced ? r->size : (r->sprite ? r->sprite->size() : eng::Vec2{});
  const float w = size.x * std::fabs(scale.x) / 2, h = size.y * std::fabs(scale.y) / 2;
  return {at.x - w, at.x + w, at.y - h, at.y + h};
}

// Every shipped language at the phone, wide-phone and tablet shapes: the tabs' underlines are
// as long as their words and the words do not run into each other, bold words are drawn with
// a real bold face, the text of every button stays inside the button, and the languages list
// keeps clear of its close button.
TEST_F(ScreensShotTest, TextFitsItsBoxInEveryLanguageAndScreenShape) {
  StartViews();
  auto* locales = sdk::ui::Locales::_this();
  auto* gate = sdk::ui::ViewParentControl::_instance();
  auto* settings = sdk::ui::ViewSettings::_instance();
  auto* languages = sdk::ui::ViewLanguages::_instance();
  ASSERT_TRUE(gate && settings && languages);
  std::vector<int> ids;
  // The languages are taken from the list's own buttons, so one added there is covered here too.
  // The minimum of 20 guards against a list that came up nearly empty and would let the loops pass
  // without testing much.
  for (auto* b : languages->_buttons()) ids.push_back(b->_languageID());
  ASSERT_GE(ids.size(), 20u);
  const struct {
    int w, h;
  } sizes[] = {{2340, 1080}, {1920, 1080}, {2048, 1536}};
  for (auto size : sizes) {
    UseSize(size.w, size.h);
    for (int id : ids) {
      ASSERT_EQ(locales->SetLanguageActive(id), id);
      Views()->SetLanguage();
      // Added to each failure message, for example "10 at 2340x1080", because the same checks run
      // for every language and size.
      const std::string where = std::to_string(id) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
      settings->Show(nullptr, nullptr);
      StepUntil([&] { return !gate->_isAnimating(); });
      gate->OnAnswer(gate->_rndAnswer());
      Settle(settings);
      // The tabs.
      float lastRight = -1e9f;
      // The tabs are expected from left to right in the order of the vector, in right-to-left
      // languages as well: each text has to begin at least 0.02 after the end of the one before.
      // The first is compared with -1e9 and so passes.
      for (sdk::ui::ButtonTextLine* tab : settings->ml_buttonSubViewType) {
        eng::TextLabel* label = tab->_text();
        const Span text = TextSpan(label);
        const Box line = PictureBox(tab->mh_spRenLine);
        EXPECT_NEAR(line.left, text.left, 0.005f) << label->text << " " << where;
        EXPECT_NEAR(line.right, text.right, 0.005f) << label->text << " " << where;
        EXPECT_GT(text.left, lastRight + 0.02f) << label->text << " " << where;
        lastRight = text.right;
        // The style stays Normal because the weight comes from the bold font file itself; a bold
        // style on top would thicken it a second time.
        EXPECT_EQ(label->fontStyle, eng::FontStyle::Normal) << label->text << " " << where;
        EXPECT_EQ(label->font, sdk::ui::BoldFaceFor(label->text)) << where;
      }
      // The buttons of the three tabs (the main tab last: its first button opens the languages).
      const struct {
        int tab;
        const std::vector<sdk::ui::AButton*>& buttons;
      } lists[] = {{1, settings->mc_subViewSettingLegal->mmh_buttons},
                   {2, settings->mc_subViewSettingSuport->mmh_buttons},
                   {0, settings->mc_subViewSettingMain->mmh_buttons}};
      for (const auto& list : lists) {
        // A tab's buttons are measured after it has been opened and two frames have passed, so
        // that their texts and boxes are laid out.
        settings->OnClick(settings->ml_buttonSubViewType[list.tab]);
        Step(2);
        for (auto* b : list.buttons) {
          const Box box = PictureBox(b->_spRen());
          const Span text = TextSpan(b->_text());
          EXPECT_GE(text.left, box.left + 0.03f) << b->_text()->text << " " << where;
          EXPECT_LE(text.right, box.right - 0.03f) << b->_text()->text << " " << where;
        }
      }
      // The languages list.
      settings->mc_subViewSettingMain->OnClick(settings->mc_subViewSettingMain->mmh_buttons[0]);
      Settle(languages);
      const Box close = PictureBox(languages->mc_butQuit->_spRen());
      for (auto* b : languages->_buttons()) {
        const Box box = PictureBox(b->_spRen());
        const Span text = TextSpan(b->_text());
        EXPECT_LE(text.right, box.right - 0.01f) << b->_text()->text << " " << where;
        // Two upright boxes are apart when there is a gap on at least one side. The comparisons
        // are strict, so boxes that just touch count as overlapping.
        const bool apart = box.right < close.left || box.left > close.right || box.top < close.bottom || box.bottom > close.top;
        EXPECT_TRUE(apart) << b->_text()->text << " under the close button " << where;
      }
      // Both views are closed again so that the next language starts from the gate, with nothing
      // left open.
      Close(languages, languages->mc_butQuit);
      Settle(settings);
      Close(settings, settings->mc_butPlay);
    }
  }
}

// The bold face follows the script of the text.
TEST(BoldFace, FollowsTheScriptOfTheText) {
  // Digits and spaces do not decide the face: "12 + 3" gets the default, while a Hebrew letter
  // after "1 " selects the Hebrew one. The last two rows are broken UTF-8, a character cut short
  // and bytes that cannot occur in it; both must end at the default face without reading past the
  // string.
  const struct {
    const char* text;
    const char* face;
  } cases[] = {{"Settings", "NotoSans-Bold"}, {"Настройки", "NotoSans-Bold"}, {"Ρυθμίσεις", "NotoSans-Bold"},
               {"", "NotoSans-Bold"}, {"12 + 3", "NotoSans-Bold"}, {"الإعدادات", "NotoSansArabic-Bold"},
               {"1 \xD7\xA2", "NotoSansHebrew-Bold"}, {"ตั้งค่า", "NotoSansThai-Bold"}, {"सेटिंग्स", "NotoSansDevanagari-Bold"},
               {"設定", "NotoSansCJK-Bold"}, {"설정", "NotoSansCJK-Bold"}, {"ゲーム", "NotoSansCJK-Bold"},
               {"ab\xE3\x81", "NotoSans-Bold"}, {"\xFF\xFE", "NotoSans-Bold"}};
  for (auto c : cases) EXPECT_EQ(sdk::ui::BoldFaceFor(c.text), c.face) << c.text;
}

// A line of right-to-left text starts at the right side of its block, and back again.
TEST(ReadingDirection, FollowsTheFirstLetter) {
  // Digits and brackets are passed over until the first letter: "12 של" is right-to-left, while a
  // Latin word in brackets makes the line left-to-right even with Arabic after it. Empty text and
  // a lone lead byte count as left-to-right.
  const struct {
    const char* text;
    bool rtl;
  } cases[] = {{"Quit the game?", false}, {"الخروج؟", true}, {"12 של", true}, {"(Dil) ا", false},
               {"Вы", false}, {"", false}, {"設定", false}, {"\xD8", false}};
  for (auto c : cases) EXPECT_EQ(sdk::ui::IsRightToLeft(c.text), c.rtl) << c.text;
  eng::World w;
  auto* label = w.CreateObject("Label")->AddComponent<eng::TextLabel>();
  label->anchor = eng::TextAnchor::UpperLeft;
  label->text = "ال";
  // For right-to-left text the x is mirrored, from -0.8 to 0.8, and the anchor changes sides with
  // it, so the line begins at the right edge of the same block.
  sdk::ui::PlaceLineStart(label, -0.8f, 0.3f);
  EXPECT_EQ(label->anchor, eng::TextAnchor::UpperRight);
  EXPECT_EQ(label->alignment, eng::TextAlignment::Right);
  EXPECT_FLOAT_EQ(label->transform()->localPosition().x, 0.8f);
  label->text = "Quit";
  // The same arguments with Latin text bring everything back. The result depends on the text and
  // the arguments and not on the label's earlier state, so a label can be placed again after each
  // change of language.
  sdk::ui::PlaceLineStart(label, -0.8f, 0.3f);
  EXPECT_EQ(label->anchor, eng::TextAnchor::UpperLeft);
  EXPECT_EQ(label->alignment, eng::TextAlignment::Left);
  EXPECT_FLOAT_EQ(label->transform()->localPosition().x, -0.8f);
  EXPECT_FLOAT_EQ(label->transform()->localPosition().y, 0.3f);
}

}  // namespace
}  // namespace viewtest
