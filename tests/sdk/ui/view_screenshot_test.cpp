// Draws an open dialog over a game picture with the headless renderer, at the screen
// shapes of phones and tablets, and writes the frames next to the test program.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backend/backend.h"
#include "engine/render/device.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "tests/sdk/ui/views_fixture.h"

namespace viewtest {
namespace {

using sdk::ui::EButton;
using sdk::ui::ZelkViews;

// One pixel without its alpha, widened from bytes to int for plain comparisons and arithmetic.
struct Px {
  int r, g, b;
};
// Reads a pixel by fractions of the image, with y counted from the bottom as in the world, while
// image rows run from the top. In a 1560x720 frame (0.02, 0.03) is pixel (31, 698). The clamp
// keeps a fraction of 1 on the last row or column.
Px At(const eng::Image& img, float fx, float fyFromBottom) {
  int x = std::clamp(static_cast<int>(fx * img.width), 0, img.width - 1);
  int y = std::clamp(static_cast<int>((1 - fyFromBottom) * img.height), 0, img.height - 1);
  const uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2]};
}

eng::TextLabel* AddLabel(eng::World& w, eng::Transform* parent, const std::string& name, const std::string& text,
                         eng::Vec3 pos, int size, eng::Color color) {
  eng::GameObject* go = w.CreateObject(name, parent);
  // The label takes the layer of its parent, so it is drawn together with the view and not with
  // the game below.
  go->setLayer(parent->gameObject()->layer());
  go->transform()->setLocalPosition(pos);
  auto* l = go->AddComponent<eng::TextLabel>();
  l->text = text;
  l->fontSize = size;
  l->characterSize = 0.03f;
  l->color = color;
  l->anchor = eng::TextAnchor::MiddleCenter;
  l->alignment = eng::TextAlignment::Center;
  l->sortingLayerName = sdk::ui::ZelkViews::kSortingLayer;
  // Above the button backgrounds, which use 5, so a button's text is never covered by its own
  // background.
  l->sortingOrder = 10;
  return l;
}

// Fixture with a small game scene on its own camera, over which a dialog is opened and
// photographed. The video backend is made by the tests and by Shot() instead of SetUp(), because
// each frame may need another size.
class ViewScreenshotTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // The game underneath: a green backdrop with a picture, on its own camera.
    eng::GameObject* cam = world_->CreateObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->setLocalPosition({0, 0, -10});
    auto* c = cam->AddComponent<eng::Camera>();
    // The pixel checks for the dimmed game are worked out from this green of 0.75; a change here
    // has to be carried over to them.
    c->backgroundColor = {0.35f, 0.75f, 0.45f, 1};
    eng::GameObject* pic = world_->CreateObject("Hospital");
    pic->AddComponent<eng::SpriteRenderer>()->sprite =
        eng::Sprite::Create(eng::Texture::Load("art/emoji/hospital.svg"), {0.5f, 0.5f}, 16);
  }
  void TearDown() override {
    // The world was given the render system as a plain pointer, so it is taken out before the base
    // class tears the world down and before render_ is freed. The textures then leave the device
    // before the backend goes.
    if (render_) world_->RemoveSystem(render_.get());
    ViewsTest::TearDown();
    render_.reset();
    eng::Texture::ReleaseDeviceTextures();
    video_.reset();
  }

  // A dialog: panel, two lines of text, two buttons, over the dimmed game.
  ProbeView* OpenDialog() {
    ZelkViews::Create();
    ProbeView* v = AddView("Dialog", {EButton::_QUIT, EButton::_LAITER});
    auto* res = sdk::ui::ViewResources::_this();
    auto* tr = v->transform();
    tr->setLocalPosition({0, 0, 0});
    eng::GameObject* panel = world_->CreateObject("Panel", tr);
    panel->setLayer(tr->gameObject()->layer());
    auto* sr = panel->AddComponent<eng::SpriteRenderer>();
    sr->sortingLayerName = ZelkViews::kSortingLayer;
    sr->drawMode = eng::SpriteDrawMode::Sliced;
    sr->size = {2, 1};
    panelSprite_ = sr;
    auto* l = sdk::ui::Locales::_this();
    AddLabel(*world_, tr, "Title1", l->GetLocale("quit_title1"), {0, 0.3f, -0.1f}, 56, {0.15f, 0.2f, 0.3f, 1});
    AddLabel(*world_, tr, "Title2", l->GetLocale("quit_title2"), {0, 0.1f, -0.1f}, 36, {0.3f, 0.35f, 0.45f, 1});
    const char* keys[] = {"quit_butQuit", "quit_butLaiter"};
    int i = 0;
    // `i` picks the text key, the side and the colour, so `keys` has to stay in the order of this
    // list: quit on the left, the other button on the right.
    for (EButton e : {EButton::_QUIT, EButton::_LAITER}) {
      eng::Transform* b = ButtonOf(v, e);
      b->setLocalPosition({i == 0 ? -0.45f : 0.45f, -0.28f, -0.1f});
      auto* bg = b->gameObject()->AddComponent<eng::SpriteRenderer>();
      bg->sortingLayerName = ZelkViews::kSortingLayer;
      bg->sortingOrder = 5;
      bg->drawMode = eng::SpriteDrawMode::Sliced;
      bg->size = {0.7f, 0.24f};
      bg->sprite = res->_rect_180_angle_34_pivol_center();
      bg->color = i == 0 ? Views()->GetButtonColorDisabled() : Views()->GetButtonColorActive();
      auto* button = b->gameObject()->GetComponent<sdk::ui::AButton>();
      button->mh_spRen = bg;
      button->mh_text = AddLabel(*world_, b, "Text", "", {0, 0, -0.05f}, 40, eng::Color::White());
      // SetLanguage() comes after mh_text is set, since the label was created empty and gets its
      // text here.
      button->SetLanguage(l->GetLocale(keys[i]));
      // The collider has the size of the drawn background, so a tap counts where the button is
      // seen.
      button->SetBgColliderSize({0.7f, 0.24f});
      ++i;
    }
    sr->sprite = res->_rect_180_angle_34_pivol_center();
    v->Show();
    sdk::ui::ViewsFullScreens::_instance()->Activated(true, 0.55f);
    return v;
  }

  eng::Image Shot(int w, int h, const std::string& file) {
    // The old backend is released before the next one is made, so two never exist side by side. A
    // new size needs a new backend.
    video_.reset();
    video_ = eng::backend::CreateHeadlessVideo(w, h);
    EXPECT_NE(video_, nullptr);
    // The render system is made at the first shot and kept for later ones, so the world holds it
    // once however many backends follow.
    if (!render_) {
      render_ = std::make_unique<eng::RenderSystem>(world_.get());
      world_->AddSystem(render_.get());
    }
    // Gives the views frames to lay themselves out and be drawn at the new size before the pixels
    // are read.
    Step(3);
    eng::Image img;
    EXPECT_TRUE(video_->device()->ReadPixels(img));
    std::filesystem::create_directories(std::string(AH_BINARY_DIR) + "/view_shots");
    video_->device()->SavePng(img, std::string(AH_BINARY_DIR) + "/view_shots/" + file);
    return img;
  }

  std::unique_ptr<eng::backend::VideoBackend> video_;
  std::unique_ptr<eng::RenderSystem> render_;
  eng::SpriteRenderer* panelSprite_ = nullptr;
};

TEST_F(ViewScreenshotTest, DialogCoversTheDimmedGameAtEveryScreenShape) {
  video_ = eng::backend::CreateHeadlessVideo(1560, 720);
  ASSERT_NE(video_, nullptr);
  // The language is stored before OpenDialog() creates the views, so the dialog's texts are
  // fetched in it.
  prefs_.SetInt(sdk::ui::Locales::mk_language, 15);  // German texts
  ProbeView* v = OpenDialog();
  const struct {
    int w, h;
    const char* file;
  } shapes[] = {{1560, 720, "dialog_19_5x9.png"}, {1280, 720, "dialog_16x9.png"}, {960, 720, "dialog_4x3.png"}};
  for (auto s : shapes) {
    eng::Image img = Shot(s.w, s.h, s.file);
    ASSERT_FALSE(img.empty());
    float aspect = static_cast<float>(s.w) / s.h;
    // The panel is white in its middle; the dimmed game around it keeps its hue, darker.
    Px mid = At(img, 0.5f, 0.5f + 0.2f / 2);
    // The sample lies at world y = 0.2, which is 0.5 + 0.2 / 2 = 0.6 of a view two units high.
    // That is between the titles at 0.3 and 0.1, so it meets the panel and not a letter.
    EXPECT_GT(mid.r, 200) << s.file;
    Px corner = At(img, 0.02f, 0.03f);
    // The undimmed green is 0.75 * 255 = 191 and the limit is half of it, about 96. A black layer
    // of 0.55 leaves 0.45 of the green, about 86, so a missing or much weaker dimming fails.
    EXPECT_LT(corner.g, 0.75f * 255 * 0.5f) << s.file;
    EXPECT_GT(corner.g, corner.r) << s.file;
    // The dimming reaches both screen edges at this shape.
    Px right = At(img, 0.99f, 0.5f);
    EXPECT_LT(right.g, 0.75f * 255 * 0.5f) << s.file;
    // The panel (2 units wide) is drawn at its size: its left edge at x = -1.
    float panelLeft = 0.5f - 1.0f / (2 * aspect);
    // The view is 2 * aspect units wide, so one unit left of the centre is 1 / (2 * aspect) of the
    // width. At 960x720 the aspect is 1.333 and the edge lies at 0.5 - 0.375 = 0.125. One sample
    // falls just outside it on the dimmed game, the other just inside on the white panel.
    EXPECT_LT(At(img, panelLeft - 0.01f, 0.5f).r, 120) << s.file;
    EXPECT_GT(At(img, panelLeft + 0.02f, 0.5f).r, 200) << s.file;
  }
  // The dialog's buttons work in the drawn frame.
  TapButton(v, EButton::_LAITER);
  Step(20);
  EXPECT_EQ(v->clicks, std::vector<EButton>{EButton::_LAITER});
}

TEST_F(ViewScreenshotTest, RightToLeftAndOtherScriptsAreDrawn) {
  video_ = eng::backend::CreateHeadlessVideo(1280, 720);
  ASSERT_NE(video_, nullptr);
  OpenDialog();
  auto* locales = sdk::ui::Locales::_this();
  auto* title = Views()->transform()->Find("Dialog/Title1")->gameObject()->GetComponent<eng::TextLabel>();
  for (int id : {1, 22, 42, 36, 40}) {
    // SetLanguageActive() returns the language now in use, so a language that was not accepted
    // stops the test here.
    ASSERT_EQ(locales->SetLanguageActive(id), id);
    // This label was made by hand in OpenDialog(), so its text is fetched again for each language.
    title->text = locales->GetLocale("quit_title1");
    Shot(1280, 720, "dialog_language_" + std::to_string(id) + ".png");
    EXPECT_GT(Views()->GetWidthTextMesh(title), 0.2f) << id;
  }
}

TEST_F(ViewScreenshotTest, TextWidthIsTheWidestLineOrWord) {
  video_ = eng::backend::CreateHeadlessVideo(320, 240);
  ASSERT_NE(video_, nullptr);
  ZelkViews::Create();
  auto* root = Views()->transform();
  auto* two = AddLabel(*world_, root, "Two", "ab\nabcdef", {}, 40, eng::Color::White());
  auto* wide = AddLabel(*world_, root, "Wide", "abcdef", {}, 40, eng::Color::White());
  auto* words = AddLabel(*world_, root, "Words", "ab abcdefgh abc", {}, 40, eng::Color::White());
  auto* word = AddLabel(*world_, root, "Word", "abcdefgh", {}, 40, eng::Color::White());
  ASSERT_GT(Views()->GetWidthTextMesh(wide), 0);
  // With the second argument set, the widest line counts: "ab\nabcdef" is as wide as "abcdef"
  // alone.
  EXPECT_FLOAT_EQ(Views()->GetWidthTextMesh(two, true), Views()->GetWidthTextMesh(wide));
  // Here the widest word counts: "ab abcdefgh abc" measures the same as "abcdefgh".
  EXPECT_FLOAT_EQ(Views()->GetWidthTextMeshWithSpace(words), Views()->GetWidthTextMesh(word));
  // The label's world scale counts.
  word->transform()->setLocalScale({-2, 1, 1});
  // The scale of -2 mirrors the label, yet its width doubles and stays positive. This has to
  // follow the comparison above, which uses the same label unscaled.
  EXPECT_FLOAT_EQ(Views()->GetWidthTextMesh(word), 2 * Views()->GetWidthTextMeshWithSpace(words));
  EXPECT_EQ(Views()->GetWidthTextMesh(nullptr), 0);
}

}  // namespace
}  // namespace viewtest
