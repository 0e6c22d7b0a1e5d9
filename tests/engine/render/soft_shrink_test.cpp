// Textures drawn by the headless (software) device: at their own size texel for texel,
// smaller filtered down (not thinned out by dropping rows and columns of texels),
// larger smoothly interpolated.
#include <gtest/gtest.h>

#include "engine/backend/backend.h"
#include "engine/render/device.h"

namespace {

using namespace eng;

constexpr int kW = 160, kH = 80;

// 64 x 16 texels: one-texel black and white stripes, or (seeThrough) red whose right
// half fades out to transparent black.
Image Pattern(bool seeThrough) {
  Image img;
  img.width = 64;
  img.height = 16;
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.at(x, y);
      if (seeThrough) {
        bool clear = x >= 32 && (x + y) % 2 == 0;
        p[0] = clear ? 0 : 255;
        p[1] = p[2] = 0;
        p[3] = clear ? 0 : 255;
      } else {
        p[0] = p[1] = p[2] = x % 2 ? 255 : 0;
        p[3] = 255;
      }
    }
  return img;
}

void DrawQuad(RenderDevice* dev, TextureId t, float x0, float y0, float w, float h) {
  DrawVertex v[4] = {{{x0, y0}, {0, 1}}, {{x0 + w, y0}, {1, 1}}, {{x0 + w, y0 + h}, {1, 0}}, {{x0, y0 + h}, {0, 0}}};
  int idx[6] = {0, 1, 2, 0, 2, 3};
  dev->DrawTriangles(t, v, 4, idx, 6, BlendMode::Alpha);
}

TEST(SoftwareShrink, StripesDrawnSmallerTurnGreyNotRagged) {
  auto video = backend::CreateHeadlessVideo(kW, kH);
  ASSERT_NE(video, nullptr);
  RenderDevice* dev = video->device();
  TextureId stripes = dev->CreateTexture(Pattern(false));
  ASSERT_NE(stripes, 0u);
  struct Case { float width; bool filtered; } cases[] = {
      {64, false},  // its own size: every texel as it is
      {120, true},  // larger: interpolated between texels
      {48, true},   // three quarters
      {40, true},
      {20, true},   // under a third
  };
  for (const auto& c : cases) {
    dev->BeginFrame(Color(0, 0, 1, 1));
    DrawQuad(dev, stripes, 8, 8, c.width, c.width / 4);
    Image img;
    ASSERT_TRUE(dev->ReadPixels(img));
    dev->Present();
    // Inside the quad (a pixel's margin kept): pure black or white pixels, and the mean.
    int pure = 0, n = 0;
    long sum = 0;
    for (int y = kH - 8 - static_cast<int>(c.width / 4) + 1; y < kH - 9; ++y)
      for (int x = 9; x < 8 + static_cast<int>(c.width) - 1; ++x) {
        const uint8_t* p = img.at(x, y);
        ASSERT_EQ(p[2], p[0]) << c.width << " at " << x << "," << y;  // no background shows through
        pure += p[0] <= 8 || p[0] >= 247;
        sum += p[0];
        ++n;
      }
    ASSERT_GT(n, 0);
    if (c.filtered) {
      EXPECT_LT(pure, n / 5) << c.width;
      EXPECT_NEAR(static_cast<double>(sum) / n, 127.5, 20) << c.width;
    } else {
      EXPECT_EQ(pure, n) << c.width;
    }
  }
  // One draw, two quads: the shrunk one filtered, the one at its own size left as it
  // is (the corners and the centre of a nine-slice panel, say).
  dev->BeginFrame(Color(0, 0, 1, 1));
  DrawVertex v[8];
  auto corners = [](DrawVertex* q, float x0, float w) {
    float y0 = 8, h = w / 4;
    q[0] = {{x0, y0}, {0, 1}};
    q[1] = {{x0 + w, y0}, {1, 1}};
    q[2] = {{x0 + w, y0 + h}, {1, 0}};
    q[3] = {{x0, y0 + h}, {0, 0}};
  };
  corners(v, 4, 40);
  corners(v + 4, 48, 64);
  int idx[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  dev->DrawTriangles(stripes, v, 8, idx, 12, BlendMode::Alpha);
  Image img;
  ASSERT_TRUE(dev->ReadPixels(img));
  dev->Present();
  auto pureShare = [&](int x0, int x1) {
    int pure = 0, n = 0;
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = img.at(x, kH - 12);
      pure += p[0] <= 8 || p[0] >= 247;
      ++n;
    }
    return static_cast<double>(pure) / n;
  };
  EXPECT_LT(pureShare(6, 42), 0.2);
  EXPECT_EQ(pureShare(50, 110), 1.0);
  dev->DestroyTexture(stripes);
}

TEST(SoftwareShrink, SeeThroughTexelsDoNotDarkenTheirNeighbours) {
  auto video = backend::CreateHeadlessVideo(kW, kH);
  ASSERT_NE(video, nullptr);
  RenderDevice* dev = video->device();
  TextureId red = dev->CreateTexture(Pattern(true));
  dev->BeginFrame(Color(1, 1, 1, 1));
  DrawQuad(dev, red, 8, 8, 40, 10);  // shrunk: the right half's texels are mixed
  Image img;
  ASSERT_TRUE(dev->ReadPixels(img));
  int mixed = 0;
  for (int y = kH - 18; y < kH - 8; ++y)
    for (int x = 8; x < 48; ++x) {
      const uint8_t* p = img.at(x, y);
      // Red over white, part covered: full red, green and blue alike.
      EXPECT_GE(p[0], 250) << x << "," << y;
      EXPECT_NEAR(p[1], p[2], 1) << x << "," << y;
      mixed += p[1] > 40 && p[1] < 215;
    }
  EXPECT_GT(mixed, 50);  // the half-clear part is pink, not red and white specks
  dev->Present();
  dev->DestroyTexture(red);
  EXPECT_EQ(dev->textureCount(), 0);
}

}  // namespace
