// Draws sprites and text with the headless backend and reads the pixels back.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/backend/backend.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"

namespace {

using namespace eng;

const std::string kEmoji = std::string(AH_SOURCE_DIR) + "/third_party/node_modules/fluentui-emoji/icons/flat/";

// A plain 4x4 texture of one colour.
SpriteRef SolidSprite(uint8_t r, uint8_t g, uint8_t b, float ppu = 4) {
  Image img;
  img.width = img.height = 4;
  img.rgba.assign(64, 255);
  for (int i = 0; i < 16; ++i) { img.rgba[i * 4] = r; img.rgba[i * 4 + 1] = g; img.rgba[i * 4 + 2] = b; }
  return Sprite::Create(Texture::FromImage(img, "solid"), {0.5f, 0.5f}, ppu);
}

// A 16 px SVG of two colours: its upper half blue, its lower half red.
std::span<const uint8_t> HalvesSvg() {
  static const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
      R"(<rect width="16" height="16" fill="#ff0000"/><rect width="16" height="8" fill="#0000ff"/></svg>)";
  return {reinterpret_cast<const uint8_t*>(svg.data()), svg.size()};
}

struct Px { int r, g, b, a; };
Px At(const Image& img, int x, int yFromBottom) {
  const uint8_t* p = img.at(x, img.height - 1 - yFromBottom);
  return {p[0], p[1], p[2], p[3]};
}

class HeadlessRender : public ::testing::Test {
 protected:
  void SetUp() override {
    video = backend::CreateHeadlessVideo(200, 100);
    ASSERT_NE(video, nullptr);
    Time::Reset();
    Time::SetFixedFrameTime(1.0f / 60);
    SortingLayers::Set({"Default"});
    camObj = world.CreateObject("Camera");
    camObj->setTag("MainCamera");
    camObj->transform()->setLocalPosition({0, 0, -10});
    cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 1;  // 2 units high: 50 px per unit
    cam->backgroundColor = Color::Black();
    world.AddSystem(&render);
  }
  void TearDown() override { world.RemoveSystem(&render); }
  Image Frame() {
    world.Step();
    Image img;
    EXPECT_TRUE(video->device()->ReadPixels(img));
    return img;
  }
  SpriteRenderer* AddSprite(const char* name, SpriteRef s, Vec3 pos) {
    auto* go = world.CreateObject(name);
    go->transform()->setLocalPosition(pos);
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = std::move(s);
    return sr;
  }
  World world;
  std::unique_ptr<backend::VideoBackend> video;
  RenderSystem render{&world};
  GameObject* camObj = nullptr;
  Camera* cam = nullptr;
};

TEST_F(HeadlessRender, SpriteLandsWhereTheCameraPutsIt) {
  // A 1x1 unit red square at world (1, 0.5): screen centre (100,50) + (50,25) px.
  AddSprite("red", SolidSprite(255, 0, 0), {1, 0.5f, 0});
  Image img = Frame();
  ASSERT_EQ(img.width, 200);
  Px in = At(img, 150, 75);
  EXPECT_EQ(in.r, 255);
  EXPECT_EQ(in.g, 0);
  Px out = At(img, 120, 75);  // just left of the square (x 125..175)
  EXPECT_EQ(out.r, 0);
  Vec3 s = cam->WorldToScreenPoint({1, 0.5f, 0});
  EXPECT_FLOAT_EQ(s.x, 150);
  EXPECT_FLOAT_EQ(s.y, 75);
}

TEST_F(HeadlessRender, MasksClipInsideAndOutside) {
  // Two 1.6 unit squares side by side; a 0.4 wide mask at x = 0 (screen 90..110).
  auto* inside = AddSprite("inside", SolidSprite(0, 255, 0, 2.5f), {-0.2f, 0.5f, 0});
  inside->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  auto* outside = AddSprite("outside", SolidSprite(0, 0, 255, 2.5f), {-0.2f, -0.5f, 0});
  outside->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
  auto* plain = AddSprite("plain", SolidSprite(255, 255, 0, 10), {1.5f, 0, 0});
  auto* maskGo = world.CreateObject("mask");
  auto* mask = maskGo->AddComponent<SpriteMask>();
  mask->sprite = SolidSprite(255, 255, 255, 4);
  maskGo->transform()->setLocalScale({0.4f, 4, 1});
  (void)plain;
  Image img = Frame();
  // Inside: only the strip x 90..110 of the green square shows.
  EXPECT_EQ(At(img, 100, 75).g, 255);
  EXPECT_EQ(At(img, 80, 75).g, 0);
  EXPECT_EQ(At(img, 115, 75).g, 0);
  // Outside: the blue square shows except in the strip.
  EXPECT_EQ(At(img, 80, 25).b, 255);
  EXPECT_EQ(At(img, 100, 25).b, 0);
  EXPECT_EQ(At(img, 60, 25).b, 255);
  // A sprite that ignores masks is whole.
  EXPECT_EQ(At(img, 175, 50).r, 255);
  // Without any mask a visible-inside sprite shows nothing.
  mask->setEnabled(false);
  img = Frame();
  EXPECT_EQ(At(img, 100, 75).g, 0);
  EXPECT_EQ(At(img, 80, 25).b, 255);
  EXPECT_EQ(At(img, 100, 25).b, 255);
}

TEST_F(HeadlessRender, LaterSortingDrawsOnTop) {
  SortingLayers::Set({"Back", "Default", "Front"});
  auto* a = AddSprite("a", SolidSprite(255, 0, 0), {0, 0, 0});
  auto* b = AddSprite("b", SolidSprite(0, 255, 0), {0, 0, 0});
  a->sortingLayerName = "Front";
  b->sortingOrder = 100;
  EXPECT_EQ(At(Frame(), 100, 50).r, 255);
  a->sortingLayerName = "Back";
  EXPECT_EQ(At(Frame(), 100, 50).g, 255);
}

TEST_F(HeadlessRender, MissingPictureDrawsGreyPlaceholder) {
  auto s = Sprite::Load("no/such/picture.svg");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->texture->missing());
  AddSprite("missing", s, {0, 0, 0});
  Px p = At(Frame(), 100, 50);
  EXPECT_GT(p.r, 60);
  EXPECT_EQ(p.r, p.g);
  EXPECT_EQ(p.g, p.b);
}

TEST_F(HeadlessRender, SvgIsRasterisedAtTheDrawnSize) {
  if (!std::filesystem::exists(kEmoji + "red-apple.svg")) GTEST_SKIP() << "emoji art not installed";
  auto tex = Texture::Load(kEmoji + "red-apple.svg");
  ASSERT_FALSE(tex->missing());
  EXPECT_EQ(tex->width(), 32);
  EXPECT_EQ(tex->height(), 32);
  auto sprite = Sprite::Create(tex, {0.5f, 0.5f}, 32);  // 1 unit = 50 px on screen
  AddSprite("apple", sprite, {0, 0, 0});
  Frame();
  int w = 0, h = 0;
  TextureId id = tex->Acquire(50);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(video->device()->TextureSize(id, w, h));
  EXPECT_EQ(w, 50);  // the drawn size, not the 32 px natural size
  EXPECT_EQ(tex->Acquire(54), id);  // a little larger: the same raster
  // Much larger on screen: one larger raster in its place, kept when drawn smaller.
  int before = video->device()->textureCount();
  TextureId big = tex->Acquire(400);
  ASSERT_TRUE(video->device()->TextureSize(big, w, h));
  EXPECT_GE(w, 400);
  EXPECT_EQ(video->device()->textureCount(), before);
  EXPECT_EQ(tex->Acquire(50), big);
}

// The headless device draws a frame only when it is read back; what it shows must be
// what drawing at once would have shown.
TEST_F(HeadlessRender, ReadBackShowsEverythingDrawnSoFarEvenWithTexturesGone) {
  RenderDevice* dev = video->device();
  // The SVG drawn far larger than its own 16 px: its raster is put off.
  std::span<const uint8_t> bytes = HalvesSvg();
  TextureId big = dev->RasteriseSvg(bytes, 1024, 0);
  ASSERT_NE(big, 0u);
  Image red;
  red.width = red.height = 2;
  red.rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
  TextureId green = dev->CreateTexture(red);

  auto quad = [&](TextureId t, float x0, float x1) {
    DrawVertex v[4] = {{{x0, 0}, {0, 1}}, {{x1, 0}, {1, 1}}, {{x1, 100}, {1, 0}}, {{x0, 100}, {0, 0}}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    dev->DrawTriangles(t, v, 4, idx, 6, BlendMode::Alpha);
  };
  dev->BeginFrame(Color::Black());
  quad(big, 0, 100);
  quad(green, 100, 200);
  // Refused as drawing at once would refuse them: an index out of range, a uv past 1.
  DrawVertex bad[3] = {{{0, 0}, {0, 2}}, {{1, 0}, {1, 1}}, {{1, 1}, {1, 0}}};
  int tri[3] = {0, 1, 2}, out[3] = {0, 1, 3};
  dev->DrawTriangles(green, bad, 3, tri, 3, BlendMode::Alpha);
  dev->DrawTriangles(0, bad, 3, out, 3, BlendMode::Alpha);
  dev->DestroyTexture(big);
  dev->DestroyTexture(green);
  int gw = 0, gh = 0;
  EXPECT_FALSE(dev->TextureSize(big, gw, gh));
  Image img;
  ASSERT_TRUE(dev->ReadPixels(img));  // before Present: the frame so far
  Px top = At(img, 50, 90), bottom = At(img, 50, 10), right = At(img, 150, 50);
  EXPECT_EQ(top.b, 255);  // the SVG's upper half is blue
  EXPECT_EQ(top.r, 0);
  EXPECT_EQ(bottom.r, 255);
  EXPECT_EQ(right.g, 255);
  dev->Present();
  EXPECT_EQ(dev->lastFrameStats().drawCalls, 2);
  EXPECT_EQ(dev->lastFrameStats().triangles, 4);
  // A put-off raster knows its size when asked.
  TextureId again = dev->RasteriseSvg(bytes, 1024, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(dev->TextureSize(again, w, h));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 1024);
  dev->DestroyTexture(again);
}

// One picture drawn twice in a frame that is read back, small and then much larger:
// the larger draw replaces the picture's raster while the small draw still waits in
// the draw list's batch, and both must show the picture (not a white box), with the
// pictures decoded at once or by the workers.
TEST_F(HeadlessRender, PictureDrawnSmallThenLargeInAReadBackFrameShowsBothTimes) {
  RenderDevice* dev = video->device();
  std::span<const uint8_t> bytes = HalvesSvg();
  const std::string shot = ::testing::TempDir() + "read_back_frame.png";
  const bool background = Texture::backgroundDecoding();
  for (bool workers : {false, true}) {
    SCOPED_TRACE(workers ? "decoded by workers" : "decoded at once");
    Texture::SetBackgroundDecoding(workers);
    auto tex = Texture::FromBytes(bytes, "halves.svg");
    auto sprite = Sprite::Create(tex, {0.5f, 0.5f}, 16);  // 1 unit = 50 px
    SpriteRenderer* small = AddSprite("small", sprite, {-1, 0, 0});
    small->gameObject()->transform()->setLocalScale({0.4f, 0.4f, 1});  // 20 px: x 40..60
    SpriteRenderer* large = AddSprite("large", sprite, {1, 0, 0});
    large->gameObject()->transform()->setLocalScale({1.6f, 1.6f, 1});  // 80 px: x 110..190
    large->sortingOrder = 1;  // drawn after the small one, in the same batch run
    large->gameObject()->SetActive(false);
    dev->RequestScreenshot(shot);
    Frame();  // the raster is made for the small draw only
    large->gameObject()->SetActive(true);
    dev->RequestScreenshot(shot);
    Image img = Frame();
    dev->Present();
    for (int x : {50, 150}) {
      SCOPED_TRACE(x);
      Px top = At(img, x, x < 100 ? 55 : 80), bottom = At(img, x, x < 100 ? 45 : 20);
      EXPECT_EQ(top.b, 255);  // the upper half is blue
      EXPECT_EQ(top.r, 0);
      EXPECT_EQ(bottom.r, 255);  // the lower half red
      EXPECT_EQ(bottom.b, 0);
    }
    int white = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) white += At(img, x, y).r > 200 && At(img, x, y).g > 200 && At(img, x, y).b > 200;
    EXPECT_EQ(white, 0);
    small->gameObject()->SetActive(false);
    large->gameObject()->SetActive(false);
  }
  Texture::SetBackgroundDecoding(background);
  std::filesystem::remove(shot);
}

// Sprites keep their world placement between frames: any move along the parent chain
// must show on the next frame.
TEST_F(HeadlessRender, SpriteFollowsEveryMoveOfItsParentChain) {
  auto* holder = world.CreateObject("holder");
  auto* mid = world.CreateObject("mid", holder->transform());
  SpriteRenderer* sr = AddSprite("red", SolidSprite(255, 0, 0, 10), {0, 0, 0});  // 0.4 units: 20 px
  sr->transform()->SetParent(mid->transform(), false);
  auto redAt = [&](const Image& img, int x, int y) { return At(img, x, y).r == 255; };
  EXPECT_TRUE(redAt(Frame(), 100, 50));
  uint64_t v = sr->transform()->worldVersion();
  EXPECT_EQ(sr->transform()->worldVersion(), v);  // nothing moved
  holder->transform()->setLocalPosition({1, 0, 0});  // the grandparent: +50 px
  EXPECT_NE(sr->transform()->worldVersion(), v);
  Image img = Frame();
  EXPECT_FALSE(redAt(img, 100, 50));
  EXPECT_TRUE(redAt(img, 150, 50));
  mid->transform()->setLocalScale({3, 1, 1});  // 60 px wide about x 150
  EXPECT_TRUE(redAt(Frame(), 175, 50));
  sr->transform()->SetParent(nullptr, false);  // back at the origin, unscaled
  img = Frame();
  EXPECT_TRUE(redAt(img, 100, 50));
  EXPECT_FALSE(redAt(img, 150, 50));
  mid->transform()->setLocalRotation(Quat::EulerZ(90));  // no longer its parent: no effect
  img = Frame();
  EXPECT_TRUE(redAt(img, 100, 50));
}

// A picture of one flat colour over its whole canvas looks the same at every size: it
// is rasterised once, small, however large it is drawn, and still fills its quad.
TEST_F(HeadlessRender, FlatPictureIsRasterisedSmallAtAnySize) {
  const char* head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)";
  struct Case { std::string svg; bool flat; } cases[] = {
      {std::string(head) + R"(<rect width="16" height="16" fill="#ffffff"/></svg>)", true},
      {R"(<?xml version="1.0"?> <svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 4">)"
       R"( <rect x="-1" y="0" width="10" height="4" fill="red" /> </svg>)", true},
      // A second shape, a partial cover, a stroke, rounded corners, a gradient, a
      // letterboxed canvas or a transform: not one colour everywhere.
      {std::string(head) + R"(<rect width="16" height="16" fill="#fff"/><rect width="8" height="8"/></svg>)", false},
      {std::string(head) + R"(<rect width="16" height="15" fill="#fff"/></svg>)", false},
      {std::string(head) + R"(<rect width="16" height="16" fill="#fff" stroke="#000"/></svg>)", false},
      {std::string(head) + R"(<rect width="16" height="16" rx="3" fill="#fff"/></svg>)", false},
      {std::string(head) + R"x(<rect width="16" height="16" fill="url(#g)"/></svg>)x", false},
      {std::string(head) + R"x(<rect width="16" height="16" transform="rotate(45)"/></svg>)x", false},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="16" viewBox="0 0 16 16">)"
       R"(<rect width="16" height="16"/></svg>)", false},
  };
  for (const auto& c : cases) {
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.svg.data()), c.svg.size());
    auto tex = Texture::FromBytes(bytes, "case.svg");
    ASSERT_FALSE(tex->missing()) << c.svg;
    EXPECT_EQ(tex->flat(), c.flat) << c.svg;
    int w = 0, h = 0;
    ASSERT_TRUE(video->device()->TextureSize(tex->Acquire(600), w, h)) << c.svg;
    if (c.flat) EXPECT_LE(std::max(w, h), 16) << c.svg;
    else EXPECT_GE(std::max(w, h), 600) << c.svg;
  }
  // Drawn several times the output's size under a see-through tint, it covers its quad
  // evenly, edge to edge.
  std::string white = std::string(head) + R"(<rect width="16" height="16" fill="#ffffff"/></svg>)";
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(white.data()), white.size());
  auto* sr = AddSprite("fade", Sprite::Create(Texture::FromBytes(bytes, "fade.svg"), {0.5f, 0.5f}, 4), {0, 0, 0});
  sr->transform()->setLocalScale({3, 1, 1});  // 12 x 4 units: 600 x 200 px
  sr->color = Color(0, 0, 1, 0.5f);
  AddSprite("under", SolidSprite(255, 0, 0, 10), {0, 0, 0});
  sr->sortingOrder = 1;
  Image img = Frame();
  for (int x : {0, 60, 100, 199})
    for (int y : {0, 50, 99}) {
      Px p = At(img, x, y);
      bool red = x >= 90 && x < 110 && y >= 40 && y < 60;
      EXPECT_NEAR(p.b, 128, 2) << x << "," << y;
      EXPECT_NEAR(p.r, red ? 128 : 0, 2) << x << "," << y;
    }
}

TEST(SizeBucket, StepsGrowByHalvesAndThirds) {
  struct Case { float px; int bucket; } cases[] = {{0, 16}, {16, 16}, {17, 24}, {30, 32}, {33, 48}, {50, 64}, {65, 96}, {100, 128}, {5000, 4096}};
  for (auto c : cases) EXPECT_EQ(Texture::SizeBucket(c.px), c.bucket) << c.px;
}

// Writes a picture of emoji and text in several scripts for a person to look at.
TEST_F(HeadlessRender, ShowcaseScreenshot) {
  if (!std::filesystem::exists(kEmoji + "hippopotamus.svg")) GTEST_SKIP() << "emoji art not installed";
  video.reset();
  video = backend::CreateHeadlessVideo(640, 360);
  cam->backgroundColor = Color(0.85f, 0.92f, 1, 1);
  const char* names[] = {"hippopotamus", "giraffe", "lion", "syringe", "balloon"};
  for (int i = 0; i < 5; ++i) {
    auto s = Sprite::Create(Texture::Load(kEmoji + names[i] + ".svg"), {0.5f, 0.5f}, 32 / (0.5f + 0.15f * i));
    AddSprite(names[i], s, {-1.35f + i * 0.7f, 0.45f, 0});
  }
  const char* texts[] = {"Animal hospital: Hello!", "مرحبا بالعالم", "שלום עולם", "สวัสดีครับ", "こんにちは世界"};
  for (int i = 0; i < 5; ++i) {
    auto* go = world.CreateObject("text");
    go->transform()->setLocalPosition({-1.7f + (i % 2) * 2.3f, -0.25f - (i / 2) * 0.28f, 0});
    auto* t = go->AddComponent<TextLabel>();
    t->text = texts[i];
    t->fontSize = 40;
    t->characterSize = 0.05f;
    t->anchor = TextAnchor::MiddleLeft;
    t->color = i == 0 ? Color(0.1f, 0.2f, 0.6f, 1) : Color(0.15f, 0.15f, 0.15f, 1);
  }
  std::string out = std::string(AH_BINARY_DIR) + "/render_showcase.png";
  video->device()->RequestScreenshot(out);
  world.Step();
  EXPECT_TRUE(std::filesystem::exists(out));
}

}  // namespace
