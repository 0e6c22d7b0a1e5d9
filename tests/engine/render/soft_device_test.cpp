// The software device against small known pictures: blits, affine composites, bilinear
// edges, alpha over, colours, masks and nine-slice panels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/backend/headless/soft_device.h"
#include "engine/backend/headless/soft_spans.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/device.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"

namespace {

using namespace eng;

struct Rgba { int r, g, b, a; };

Image Picture(int w, int h, const std::vector<Rgba>& px) {
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    img.rgba[i * 4] = static_cast<uint8_t>(px[i].r);
    img.rgba[i * 4 + 1] = static_cast<uint8_t>(px[i].g);
    img.rgba[i * 4 + 2] = static_cast<uint8_t>(px[i].b);
    img.rgba[i * 4 + 3] = static_cast<uint8_t>(px[i].a);
  }
  return img;
}

// Pixel (x, y) with y counted from the top row.
Rgba At(const Image& img, int x, int y) {
  const uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// A quad with output corners given from the top left (rows counted from the top)
// clockwise, and uvs in the same order.
void Quad(RenderDevice* dev, TextureId t, const Vec2 (&topLeftCw)[4], Color c = Color::White(),
          BlendMode blend = BlendMode::Alpha) {
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  DrawVertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{topLeftCw[i].x, static_cast<float>(dev->height()) - topLeftCw[i].y}, uv[i], c};
  int idx[6] = {0, 1, 2, 0, 2, 3};
  dev->DrawTriangles(t, v, 4, idx, 6, blend);
}
void Box(RenderDevice* dev, TextureId t, float x, float y, float w, float h, Color c = Color::White(),
          BlendMode blend = BlendMode::Alpha) {
  Quad(dev, t, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, c, blend);
}

class SoftDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    video = backend::CreateHeadlessVideo(40, 30);
    ASSERT_NE(video, nullptr);
    dev = video->device();
  }
  Image Frame() {
    Image img;
    EXPECT_TRUE(dev->ReadPixels(img));
    dev->Present();
    return img;
  }
  std::unique_ptr<backend::VideoBackend> video;
  RenderDevice* dev = nullptr;
};

TEST_F(SoftDevice, BlitAtItsOwnSizeCopiesEveryTexel) {
  // 3 x 2 texels, each its own colour; the top row of the picture lands on top.
  std::vector<Rgba> px = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                          {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
  TextureId t = dev->CreateTexture(Picture(3, 2, px));
  for (float offset : {0.0f, 0.3f, -0.4f}) {  // places within half a pixel snap to whole ones
    dev->BeginFrame(Color::Black());
    Box(dev, t, 5 + offset, 7 + offset, 3, 2);
    Image img = Frame();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        Rgba got = At(img, 5 + x, 7 + y), want = px[y * 3 + x];
        EXPECT_EQ(got.r, want.r) << offset << " texel " << x << "," << y;
        EXPECT_EQ(got.g, want.g) << offset << " texel " << x << "," << y;
        EXPECT_EQ(got.b, want.b) << offset << " texel " << x << "," << y;
      }
    EXPECT_EQ(At(img, 4, 7).r + At(img, 4, 7).g + At(img, 4, 7).b, 0);
    EXPECT_EQ(At(img, 8, 8).r + At(img, 8, 8).g + At(img, 8, 8).b, 0);
  }
  // Mirrored (uvs swapped left to right): the same texels, right to left.
  dev->BeginFrame(Color::Black());
  Quad(dev, t, {{8, 7}, {5, 7}, {5, 9}, {8, 9}});
  Image img = Frame();
  EXPECT_EQ(At(img, 5, 7).b, 255);
  EXPECT_EQ(At(img, 7, 7).r, 255);
}

TEST_F(SoftDevice, AlphaOverAndColoursMixAsPremultipliedOver) {
  struct Case {
    const char* what;
    Rgba texel;
    Color tint;
    BlendMode blend;
    Color background;
    Rgba want;
  };
  const Case cases[] = {
      {"opaque texel", {200, 100, 50, 255}, Color::White(), BlendMode::Alpha, Color(0, 0, 1, 1), {200, 100, 50, 255}},
      {"half see-through texel", {255, 0, 0, 128}, Color::White(), BlendMode::Alpha, Color(0, 0, 1, 1), {128, 0, 127, 255}},
      {"clear texel", {255, 255, 255, 0}, Color::White(), BlendMode::Alpha, Color(0, 1, 0, 1), {0, 255, 0, 255}},
      {"colour's alpha", {255, 255, 255, 255}, Color(1, 1, 1, 0.25f), BlendMode::Alpha, Color::Black(), {64, 64, 64, 255}},
      {"coloured", {255, 255, 255, 255}, Color(1, 0.5f, 0, 1), BlendMode::Alpha, Color::Black(), {255, 128, 0, 255}},
      {"coloured and see-through",
       {200, 200, 200, 128}, Color(0.5f, 1, 1, 0.5f), BlendMode::Alpha, Color(1, 1, 1, 1), {216, 241, 241, 255}},
      {"additive", {100, 50, 0, 255}, Color::White(), BlendMode::Additive, Color(0.2f, 0.2f, 0.2f, 1), {151, 101, 51, 255}},
      {"opaque replaces", {10, 20, 30, 255}, Color::White(), BlendMode::Opaque, Color(1, 1, 1, 1), {10, 20, 30, 255}},
  };
  for (const Case& c : cases) {
    TextureId t = dev->CreateTexture(Picture(1, 1, {c.texel}));
    dev->BeginFrame(c.background);
    Box(dev, t, 10, 10, 8, 8, c.tint, c.blend);
    Image img = Frame();
    Rgba got = At(img, 14, 14);
    EXPECT_NEAR(got.r, c.want.r, 2) << c.what;
    EXPECT_NEAR(got.g, c.want.g, 2) << c.what;
    EXPECT_NEAR(got.b, c.want.b, 2) << c.what;
    EXPECT_EQ(got.a, c.want.a) << c.what;
    dev->DestroyTexture(t);
  }
  // Plain colour, no texture.
  dev->BeginFrame(Color::Black());
  Box(dev, 0, 0, 0, 40, 30, Color(0, 1, 0, 0.5f));
  EXPECT_NEAR(At(Frame(), 20, 20).g, 128, 1);
  EXPECT_EQ(dev->textureCount(), 0);
}

TEST_F(SoftDevice, RotatedQuadIsAnAffineCompositeWithSmoothEdges) {
  // Left half red, right half green; turned a quarter (left goes to the bottom), then
  // an eighth.
  TextureId t = dev->CreateTexture(Picture(2, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}}));
  dev->BeginFrame(Color::Black());
  // Top-left of the texture at the output's bottom left of the square: u runs up.
  Quad(dev, t, {{4, 24}, {4, 4}, {24, 4}, {24, 24}});
  Image img = Frame();
  EXPECT_EQ(At(img, 14, 20).r, 255);  // lower half: the texture's left
  EXPECT_EQ(At(img, 14, 8).g, 255);   // upper half: its right
  // A diamond: the centre is covered, the corners of its box are not, its edges partly.
  dev->BeginFrame(Color::Black());
  const float c = 15, r = 10;
  Quad(dev, t, {{c, c - r}, {c + r, c}, {c, c + r}, {c - r, c}});
  img = Frame();
  EXPECT_GT(At(img, 15, 15).r + At(img, 15, 15).g, 200);
  EXPECT_EQ(At(img, 6, 6).r + At(img, 6, 6).g, 0);
  EXPECT_EQ(At(img, 24, 24).r + At(img, 24, 24).g, 0);
  int partial = 0;
  for (int x = 5; x < 25; ++x)
    for (int y = 5; y < 25; ++y) {
      Rgba p = At(img, x, y);
      int v = std::max(p.r, p.g);
      partial += v > 20 && v < 235 && std::abs(std::abs(x + 0.5f - c) + std::abs(y + 0.5f - c) - r) < 1.0f;
    }
  EXPECT_GT(partial, 10);  // edge pixels are mixed with the background, not jagged
}

TEST_F(SoftDevice, TurnedQuadsBySpansMatchTheCompositeLibrary) {
  // The span filler against pixman's coverage mask and affine composite: turned,
  // upright and cut quads of a picture with four distinct corners and a see-through
  // middle, plain, in colour, see-through, additive; over a background that is not black.
  std::vector<Rgba> px(16, Rgba{0, 0, 0, 0});
  px[0] = {255, 0, 0, 255};
  px[3] = {0, 255, 0, 255};
  px[12] = {0, 0, 255, 255};
  px[15] = {255, 255, 0, 255};
  for (int i : {5, 6, 9, 10}) px[i] = {200, 100, 50, 128};
  for (int i : {1, 2, 4, 7, 8, 11, 13, 14}) px[i] = {40, 200, 220, 255};
  TextureId t = dev->CreateTexture(Picture(4, 4, px));
  auto* soft = dynamic_cast<backend::SoftRenderDevice*>(dev);
  ASSERT_NE(soft, nullptr);
  struct Case { const char* name; float turn; Color colour; BlendMode blend; };
  const Case cases[] = {
      {"turned", 0.3f, Color::White(), BlendMode::Alpha},
      {"steep", 1.2f, Color::White(), BlendMode::Alpha},
      {"coloured", 0.7f, Color(1.0f, 0.5f, 0.25f, 1.0f), BlendMode::Alpha},
      {"see-through", 2.0f, Color(1, 1, 1, 0.5f), BlendMode::Alpha},
      {"coloured see-through", 4.0f, Color(0.2f, 0.9f, 0.6f, 0.7f), BlendMode::Alpha},
      {"additive", 0.5f, Color(1, 1, 1, 0.8f), BlendMode::Additive},
      // Upright but enlarged (a picture that breathes), and in colour: spans as well.
      {"upright enlarged", 0.0f, Color::White(), BlendMode::Alpha},
      {"upright coloured", 0.0f, Color(0.9f, 0.4f, 0.7f, 0.8f), BlendMode::Alpha},
  };
  for (const Case& c : cases) {
    // 0: pixman; 1: the span filler four pixels at a time (where the processor can);
    // 2: the span filler a pixel at a time.
    Image frames[3];
    for (int k = 0; k < 3; ++k) {
      soft->SetSpanFiller(k != 0);
      backend::AllowWideSpans(k != 2);
      dev->BeginFrame(Color(0.3f, 0.2f, 0.6f, 1));
      Vec2 corners[4];
      const float cx = 20.3f, cy = 14.6f, r = 11.0f;
      for (int i = 0; i < 4; ++i) {
        float a = c.turn + 3.14159265f * (0.5f * i - 0.75f);
        corners[i] = {cx + r * std::cos(a), cy + r * std::sin(a)};
      }
      Quad(dev, t, corners, c.colour, c.blend);
      // Cut by the clip rectangle too.
      Rect clip{4, 4, 30, 20};
      dev->SetClipRect(&clip);
      Quad(dev, t, {{28, 1}, {39, 8}, {33, 28}, {22, 20}}, c.colour, c.blend);
      dev->SetClipRect(nullptr);
      frames[k] = Frame();
    }
    soft->SetSpanFiller(true);
    backend::AllowWideSpans(true);
    for (int k = 1; k < 3; ++k) {
      int worst = 0, worstInside = 0, differing = 0, worstAgainstNarrow = 0;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          Rgba a = At(frames[k], x, y), b = At(frames[0], x, y), n = At(frames[2], x, y);
          int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
          worst = std::max(worst, d);
          differing += d > 3;
          worstAgainstNarrow = std::max(
              {worstAgainstNarrow, std::abs(a.r - n.r), std::abs(a.g - n.g), std::abs(a.b - n.b), std::abs(a.a - n.a)});
          // Away from the edges (where coverage is estimated differently) they agree.
          float dx = x + 0.5f - 20.3f, dy = y + 0.5f - 14.6f;
          if (dx * dx + dy * dy < 5 * 5) worstInside = std::max(worstInside, d);
        }
      EXPECT_LE(worstInside, 4) << c.name << " " << k;
      EXPECT_LE(worst, 60) << c.name << " " << k;       // edge pixels: a slightly different estimate
      EXPECT_LE(differing, 120) << c.name << " " << k;  // of 1200, only along the edges
      EXPECT_LE(worstAgainstNarrow, 2) << c.name;        // four at a time: the same sums
    }
  }
  dev->DestroyTexture(t);
}

TEST_F(SoftDevice, TintedPicturesAtTheirOwnSizeAgreeOnEveryPath) {
  // A tinted or see-through picture drawn at its own size takes each texel as it is,
  // whether four pixels at a time, one at a time or by the composite library: inside
  // the surface, hanging over each edge of it, and at a position between pixels.
  std::vector<Rgba> px;
  for (int i = 0; i < 15; ++i)
    px.push_back(i % 4 == 3 ? Rgba{0, 0, 0, 0} : Rgba{(i * 40) % 256, 255 - i * 15, (i * 90) % 256, i % 3 ? 255 : 128});
  TextureId t = dev->CreateTexture(Picture(5, 3, px));
  auto* soft = dynamic_cast<backend::SoftRenderDevice*>(dev);
  ASSERT_NE(soft, nullptr);
  const Vec2 places[] = {{10, 10}, {-2, 4}, {37, 20}, {20, 28}, {15, -1}, {24.4f, 12.7f}};
  const Color colours[] = {Color(1.0f, 0.5f, 0.25f, 1.0f), Color(1, 1, 1, 0.6f), Color(0.2f, 0.9f, 0.6f, 0.7f)};
  Image frames[3];
  for (int k = 0; k < 3; ++k) {
    soft->SetSpanFiller(k != 0);
    backend::AllowWideSpans(k != 2);
    dev->BeginFrame(Color(0.3f, 0.2f, 0.6f, 1));
    for (const Color& c : colours)
      for (const Vec2& p : places) Box(dev, t, p.x, p.y, 5, 3, c);
    frames[k] = Frame();
  }
  soft->SetSpanFiller(true);
  backend::AllowWideSpans(true);
  int againstNarrow = 0, againstLibrary = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      Rgba a = At(frames[1], x, y), n = At(frames[2], x, y), l = At(frames[0], x, y);
      againstNarrow = std::max({againstNarrow, std::abs(a.r - n.r), std::abs(a.g - n.g), std::abs(a.b - n.b), std::abs(a.a - n.a)});
      againstLibrary = std::max({againstLibrary, std::abs(a.r - l.r), std::abs(a.g - l.g), std::abs(a.b - l.b), std::abs(a.a - l.a)});
    }
  EXPECT_EQ(againstNarrow, 0);
  EXPECT_LE(againstLibrary, 3);  // the library tints in a pass of its own, rounding once more
  dev->DestroyTexture(t);
}

TEST_F(SoftDevice, EnlargedTexturesBlendBetweenTexelsAndKeepTheirEdges) {
  // Two texels, black and white, drawn 20 wide: a ramp between the texel centres, flat
  // towards the edges (no fading into what lies outside the texture).
  TextureId t = dev->CreateTexture(Picture(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}}));
  dev->BeginFrame(Color(1, 0, 0, 1));
  Box(dev, t, 10, 5, 20, 10);
  Image img = Frame();
  int last = -1;
  for (int x = 10; x < 30; ++x) {
    Rgba p = At(img, x, 10);
    EXPECT_EQ(p.r, p.g) << x;  // nothing of the red background
    EXPECT_GE(p.g, last) << x;
    last = p.g;
  }
  EXPECT_EQ(At(img, 10, 10).g, 0);
  EXPECT_EQ(At(img, 29, 10).g, 255);
  EXPECT_NEAR(At(img, 19, 10).g + At(img, 20, 10).g, 255, 30);
  EXPECT_EQ(At(img, 11, 5).g, 0);   // top row: the texture's own row, not faded
  EXPECT_EQ(At(img, 11, 14).g, 0);  // bottom row
  EXPECT_EQ(At(img, 15, 4).r, 255);
}

TEST_F(SoftDevice, ClipRectangleAndRecordedDrawsOfDestroyedTextures) {
  TextureId t = dev->CreateTexture(Picture(1, 1, {{255, 255, 255, 255}}));
  dev->BeginFrame(Color::Black());
  Rect clip{10, 10, 10, 5};  // bottom-left origin
  dev->SetClipRect(&clip);
  Box(dev, t, 0, 0, 40, 30);
  dev->SetClipRect(nullptr);
  dev->DestroyTexture(t);  // drawn from before it went
  Image img = Frame();
  int lit = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) lit += At(img, x, y).r == 255;
  EXPECT_EQ(lit, 50);
  EXPECT_EQ(At(img, 10, 30 - 15).r, 255);
  EXPECT_EQ(At(img, 9, 30 - 15).r, 0);
  EXPECT_EQ(dev->textureCount(), 0);
  // Bad draws are refused whole, and nothing breaks.
  dev->BeginFrame(Color::Black());
  DrawVertex v[3] = {{{0, 0}, {0, 0}}, {{40, 0}, {2, 0}}, {{0, 30}, {0, 1}}};
  int bad[3] = {0, 1, 7};
  dev->DrawTriangles(0, v, 3, bad, 3, BlendMode::Alpha);
  TextureId u = dev->CreateTexture(Picture(1, 1, {{255, 255, 255, 255}}));
  int ok[3] = {0, 1, 2};
  dev->DrawTriangles(u, v, 3, ok, 3, BlendMode::Alpha);  // uv 2 is outside the texture
  EXPECT_EQ(At(Frame(), 2, 28).r, 0);
  dev->DestroyTexture(u);
  // A texture id the device never made, or one freed in an earlier frame, draws nothing
  // (not a white box) and is named once in the log.
  std::vector<std::string> lines;
  log::ResetOnce();
  log::SetSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
  for (TextureId gone : {TextureId{9999}, u, TextureId{9999}}) {
    dev->BeginFrame(Color::Black());
    Box(dev, gone, 0, 0, 40, 30);
    EXPECT_EQ(At(Frame(), 20, 15).r, 0) << "texture " << gone;
  }
  log::SetSink(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("texture 9999"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("texture " + std::to_string(u)), std::string::npos) << lines[1];
}

// A camera's opaque background over the whole surface stands in for the frame's clear
// (which is then not drawn); anything short of that leaves the clear showing where the
// background does not reach.
TEST_F(SoftDevice, TheClearShowsWhereverABackgroundDoesNotCoverIt) {
  struct Case {
    const char* name;
    float x, y, w, h;  // the background, from the top left
    BlendMode blend;
    float alpha;
    bool clipped;  // drawn under a clip rectangle of the left half
    Rgba topLeft, bottomRight;
  };
  const Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
  const Case cases[] = {
      {"whole surface", 0, 0, 40, 30, BlendMode::Opaque, 1, false, blue, blue},
      {"past every edge", -5, -5, 50, 40, BlendMode::Opaque, 1, false, blue, blue},
      {"one column short", 0, 0, 39, 30, BlendMode::Opaque, 1, false, blue, red},
      {"under a clip", 0, 0, 40, 30, BlendMode::Opaque, 1, true, blue, red},
      {"see-through", 0, 0, 40, 30, BlendMode::Alpha, 0.5f, false, {128, 0, 127, 255}, {128, 0, 127, 255}},
  };
  for (const Case& c : cases) {
    dev->BeginFrame(Color(1, 0, 0, 1));
    Rect half{0, 0, 20, 30};
    if (c.clipped) dev->SetClipRect(&half);
    Box(dev, 0, c.x, c.y, c.w, c.h, Color(0, 0, 1, c.alpha), c.blend);
    dev->SetClipRect(nullptr);
    Image img = Frame();
    Rgba tl = At(img, 0, 0), br = At(img, 39, 29);
    EXPECT_NEAR(tl.r, c.topLeft.r, 1) << c.name;
    EXPECT_NEAR(tl.b, c.topLeft.b, 1) << c.name;
    EXPECT_NEAR(br.r, c.bottomRight.r, 1) << c.name;
    EXPECT_NEAR(br.b, c.bottomRight.b, 1) << c.name;
  }
}

// Runs of one buffer: each is checked on its own (a bad one is refused alone), and
// runs handed over after others in the same frame land on top of them.
TEST_F(SoftDevice, RunsOfOneBufferDrawInOrderAndABadRunIsRefusedAlone) {
  TextureId white = dev->CreateTexture(Picture(1, 1, {{255, 255, 255, 255}}));
  auto box = [&](std::vector<DrawVertex>& v, float x, float w, Color c, float u1 = 1) {
    const float h = static_cast<float>(dev->height());
    v.push_back({{x, 0}, {0, 1}, c});
    v.push_back({{x + w, 0}, {u1, 1}, c});
    v.push_back({{x + w, h}, {u1, 0}, c});
    v.push_back({{x, h}, {0, 0}, c});
  };
  dev->BeginFrame(Color::Black());
  std::vector<DrawVertex> v;
  std::vector<int> idx;
  for (int k = 0; k < 3; ++k)
    for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(i);  // each run counts from its first vertex
  box(v, 0, 10, Color(1, 0, 0, 1));
  box(v, 10, 10, Color(0, 1, 0, 1), 2);  // a uv outside the texture
  box(v, 20, 10, Color(0, 0, 1, 1));
  std::vector<RenderDevice::Batch> runs = {{white, BlendMode::Alpha, 0, 4, 0, 6},
                                           {white, BlendMode::Alpha, 4, 4, 6, 6},
                                           {0, BlendMode::Alpha, 8, 4, 12, 6},
                                           {0, BlendMode::Alpha, 8, 4, 12, 60}};  // past the indices
  dev->DrawBatches(v, idx, runs.data(), static_cast<int>(runs.size()));
  // A second hand-over in the frame: a white box over the first.
  std::vector<DrawVertex> v2;
  std::vector<int> idx2 = {0, 1, 2, 0, 2, 3};
  box(v2, 0, 5, Color::White());
  std::vector<RenderDevice::Batch> more = {{0, BlendMode::Alpha, 0, 4, 0, 6}};
  dev->DrawBatches(v2, idx2, more.data(), 1);
  Image img = Frame();
  EXPECT_EQ(At(img, 2, 15).g, 255);  // white on top of red
  EXPECT_EQ(At(img, 7, 15).r, 255);
  EXPECT_EQ(At(img, 7, 15).g, 0);
  EXPECT_EQ(At(img, 15, 15).g, 0);  // refused
  EXPECT_EQ(At(img, 25, 15).b, 255);
  EXPECT_EQ(At(img, 35, 15).b, 0);
  dev->DestroyTexture(white);
}

TEST_F(SoftDevice, DrawsEveryFrameOnlyWhenAsked) {
  auto* soft = dynamic_cast<backend::SoftRenderDevice*>(dev);
  ASSERT_NE(soft, nullptr);
  TextureId t = dev->CreateTexture(Picture(1, 1, {{255, 255, 255, 255}}));
  for (bool every : {false, true}) {
    dev->SetDrawEveryFrame(every);
    dev->BeginFrame(Color::Black());
    Box(dev, t, 0, 0, 40, 30);
    dev->Present();
    // Drawn at Present, or only when read.
    EXPECT_EQ(soft->pixels()[0] & 0xff, every ? 255u : 0u) << every;
  }
  dev->SetDrawEveryFrame(false);
  dev->DestroyTexture(t);
}

// The filtered-down and mirrored copies are a cache under a byte cap: many pictures
// drawn small, mirrored and in parts keep them under it, a copy freed to make room is
// made again with the same pixels when next drawn, and they go with their texture.
TEST_F(SoftDevice, DerivedCopiesStayUnderTheirCapAndComeBackTheSame) {
  auto* soft = dynamic_cast<backend::SoftRenderDevice*>(dev);
  ASSERT_NE(soft, nullptr);
  const size_t base = soft->textureBytes();
  constexpr int kSide = 32, kCount = 20;
  constexpr size_t kCap = 10 * 1024;  // two mirrored copies and a little more
  soft->SetCopyBudgetBytes(kCap);
  std::vector<TextureId> tex;
  for (int i = 0; i < kCount; ++i) {
    std::vector<Rgba> px(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) px[y * kSide + x] = {(x * 37 + i * 11) % 256, (y * 23 + i * 7) % 256, (x * y + i) % 256, 255};
    tex.push_back(dev->CreateTexture(Picture(kSide, kSide, px)));
  }
  // One frame of a picture: mirrored near its size, a quarter of it as a part at its
  // own size, and shrunk to a quarter.
  auto frame = [&](TextureId t) {
    dev->BeginFrame(Color::Black());
    Quad(dev, t, {{30, 0}, {0, 0}, {0, 30}, {30, 30}});
    const Vec2 uv[4] = {{0.5f, 0}, {1, 0}, {1, 0.5f}, {0.5f, 0.5f}};
    DrawVertex v[4];
    const Vec2 at[4] = {{24, 0}, {40, 0}, {40, 16}, {24, 16}};
    for (int k = 0; k < 4; ++k) v[k] = {{at[k].x, static_cast<float>(dev->height()) - at[k].y}, uv[k], Color::White()};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    dev->DrawTriangles(t, v, 4, idx, 6, BlendMode::Alpha);
    Box(dev, t, 30, 20, 8, 8);
    return Frame();
  };
  const Image first = frame(tex[0]);
  EXPECT_GT(soft->copyBytes(), 0u) << "the mirrored and shrunk draws made copies";
  for (int i = 1; i < kCount; ++i) {
    frame(tex[i]);
    EXPECT_LE(soft->copyBytes(), kCap) << "after picture " << i;
  }
  const Image again = frame(tex[0]);  // its copies were freed long ago
  ASSERT_EQ(again.rgba.size(), first.rgba.size());
  EXPECT_TRUE(again.rgba == first.rgba) << "a copy made again draws the same pixels";
  // A frame that needs more than the cap keeps every copy it draws from.
  dev->BeginFrame(Color::Black());
  for (int i = 0; i < 4; ++i) Quad(dev, tex[i], {{30, 0}, {0, 0}, {0, 30}, {30, 30}});
  Frame();
  EXPECT_GE(soft->copyBytes(), 4u * kSide * kSide * 4);
  for (TextureId t : tex) dev->DestroyTexture(t);
  EXPECT_EQ(soft->copyBytes(), 0u);
  EXPECT_EQ(soft->textureBytes(), base);
  soft->SetCopyBudgetBytes(backend::SoftRenderDevice::kDefaultCopyBudgetBytes);
}

// A headless screen resized (either way, and again): the surface and the Screen take the
// size at once, frames are drawn over the whole new surface with the textures made before,
// a frame recorded at the old size is not drawn into the new one, and a size beyond the
// limit is clamped.
TEST_F(SoftDevice, AResizedHeadlessScreenDrawsAtItsNewSize) {
  TextureId t = dev->CreateTexture(Picture(1, 1, {{255, 255, 255, 255}}));
  dev->BeginFrame(Color::Black());
  Box(dev, t, 0, 0, 40, 30);
  dev->Present();  // recorded, not drawn yet
  struct Case { int w, h, wantW, wantH; };
  for (Case c : {Case{80, 20, 80, 20}, Case{20, 50, 20, 50}, Case{20, 50, 20, 50}, Case{40, 30, 40, 30},
                 Case{9000, 10, 8192, 10}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const bool changed = dev->width() != c.wantW || dev->height() != c.wantH;
    ASSERT_TRUE(video->Resize(c.w, c.h));
    EXPECT_EQ(dev->width(), c.wantW);
    EXPECT_EQ(dev->height(), c.wantH);
    EXPECT_EQ(Screen::width(), c.wantW);
    EXPECT_EQ(Screen::height(), c.wantH);
    Image before;
    ASSERT_TRUE(dev->ReadPixels(before));
    ASSERT_EQ(before.width, c.wantW);
    EXPECT_EQ(At(before, 0, 0).a, changed ? 0 : 255) << "a new size starts clear; the same size keeps its frame";
    dev->BeginFrame(Color::Black());
    Box(dev, t, 0, 0, static_cast<float>(c.wantW) / 2, static_cast<float>(c.wantH));
    Image img = Frame();
    ASSERT_EQ(img.width, c.wantW);
    ASSERT_EQ(img.height, c.wantH);
    EXPECT_EQ(At(img, 0, 0).r, 255);
    EXPECT_EQ(At(img, c.wantW / 2 - 1, c.wantH - 1).r, 255);
    EXPECT_EQ(At(img, c.wantW / 2, c.wantH - 1).r, 0);
    EXPECT_EQ(At(img, c.wantW - 1, 0).r, 0);
  }
  dev->DestroyTexture(t);
}

// Masks and nine-slice panels through the render system.
class SoftScene : public ::testing::Test {
 protected:
  void SetUp() override {
    video = backend::CreateHeadlessVideo(100, 100);
    ASSERT_NE(video, nullptr);
    Time::Reset();
    Time::SetFixedFrameTime(1.0f / 60);
    auto* camObj = world.CreateObject("Camera");
    camObj->transform()->setLocalPosition({0, 0, -10});
    cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 1;  // 50 px per unit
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
  World world;
  std::unique_ptr<backend::VideoBackend> video;
  RenderSystem render{&world};
  Camera* cam = nullptr;
};

TEST_F(SoftScene, TurnedMaskCutsASpriteAlongItsEdges) {
  auto white = Sprite::Create(Texture::FromImage(Picture(1, 1, {{255, 255, 255, 255}})), {0.5f, 0.5f}, 1);
  auto* go = world.CreateObject("sprite");
  go->transform()->setLocalScale({1.6f, 1.6f, 1});  // 80 px square in the middle
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite = white;
  sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  auto* maskGo = world.CreateObject("mask");
  maskGo->transform()->setLocalScale({0.8f, 0.8f, 1});  // 40 px square turned an eighth
  maskGo->transform()->setLocalEulerAngles({0, 0, 45});
  maskGo->AddComponent<SpriteMask>()->sprite = white;
  Image img = Frame();
  EXPECT_EQ(At(img, 50, 50).r, 255);
  EXPECT_EQ(At(img, 50, 50 - 26).r, 255);  // along an axis the diamond reaches 28 px
  EXPECT_EQ(At(img, 50 - 18, 50 - 18).r, 0);  // its box's corner is cut away
  EXPECT_EQ(At(img, 50 + 18, 50 + 18).r, 0);
  EXPECT_EQ(At(img, 50 + 32, 50).r, 0);
}

TEST_F(SoftScene, NineSliceKeepsCornerTexelsAndStretchesTheMiddle) {
  // 6 x 6 texels: a 2-texel red frame with blue corners around a green middle.
  std::vector<Rgba> px(36);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      bool edgeX = x < 2 || x >= 4, edgeY = y < 2 || y >= 4;
      px[y * 6 + x] = edgeX && edgeY ? Rgba{0, 0, 255, 255} : edgeX || edgeY ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    }
  // 10 texels a unit: 5 px a texel on screen, so a border is 10 px.
  auto s = Sprite::Create(Texture::FromImage(Picture(6, 6, px)), Rect{}, {0.5f, 0.5f}, 10, SpriteBorder{2, 2, 2, 2});
  auto* sr = world.CreateObject("panel")->AddComponent<SpriteRenderer>();
  sr->sprite = s;
  sr->drawMode = SpriteDrawMode::Sliced;
  sr->size = {1.6f, 1.0f};  // 80 x 50 px: x 10..90, y 25..75
  Image img = Frame();
  EXPECT_EQ(At(img, 12, 27).b, 255);  // a corner, blue
  EXPECT_EQ(At(img, 87, 72).b, 255);
  EXPECT_EQ(At(img, 50, 27).r, 255);  // the top edge, red
  EXPECT_EQ(At(img, 12, 50).r, 255);  // the left edge
  EXPECT_EQ(At(img, 50, 50).g, 255);  // the middle, green
  EXPECT_EQ(At(img, 30, 40).g, 255);
  EXPECT_EQ(At(img, 8, 50).r + At(img, 8, 50).g + At(img, 8, 50).b, 0);
  // The frame is as wide as two texels at their own scale, however large the panel.
  int red = 0;
  for (int x = 10; x < 30; ++x) red += At(img, x, 50).r > 128;
  EXPECT_EQ(red, 10);
}

}  // namespace
