// Large textured quads drawn by the headless (software) device: every visible pixel shows
// the texel the quad's mapping puts there, however large the quad and its texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/backend.h"
#include "engine/render/device.h"

namespace {

using namespace eng;

constexpr int kW = 640, kH = 360;
constexpr int kStripes = 8;
constexpr uint8_t kPalette[kStripes][3] = {{255, 0, 0},   {0, 255, 0},     {0, 0, 255},   {255, 255, 0},
                                            {0, 255, 255}, {255, 0, 255},   {128, 64, 0},  {255, 255, 255}};

// kStripes vertical stripes of 512 texels, one palette colour each: a wide texture.
Image Stripes() {
  // The image is 4096 x 4 texels and opaque. Dividing x by 512 picks the stripe, so texel 1000
  // falls in stripe 1, which is green.
  Image img;
  img.width = kStripes * 512;
  img.height = 4;
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint8_t* p = img.at(x, y);
      for (int c = 0; c < 3; ++c) p[c] = kPalette[x / 512][c];
      p[3] = 255;
    }
  return img;
}

struct Case {
  const char* name;
  float x0, x1, y0, y1;  // output pixels, origin bottom-left
};

TEST(SoftwareRender, QuadsMuchLargerThanTheOutputShowTheRightTexels) {
  const Case cases[] = {
      {"small, inside the output", 40, 200, 10, 40},
      {"the whole output", 0, 640, 0, 360},
      {"a little past every side", -60, 700, -20, 380},
      {"four outputs wide, thin", -1000, 1600, 100, 150},
      {"twenty outputs wide and tall", -6000, 6800, -3000, 3400},
      {"mostly off to the right", -20, 20000, 30, 300},
  };
  auto video = backend::CreateHeadlessVideo(kW, kH);
  ASSERT_NE(video, nullptr);
  RenderDevice* dev = video->device();
  TextureId tex = dev->CreateTexture(Stripes());
  ASSERT_NE(tex, 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dev->BeginFrame(Color::Black());
    DrawVertex v[4];
    // The corners run anticlockwise from the bottom left. v is 1 at the bottom and 0 at the top,
    // while u runs 0 to 1 from x0 to x1, so stripe 0 starts at the left edge.
    v[0].position = {c.x0, c.y0};
    v[0].uv = {0, 1};
    v[1].position = {c.x1, c.y0};
    v[1].uv = {1, 1};
    v[2].position = {c.x1, c.y1};
    v[2].uv = {1, 0};
    v[3].position = {c.x0, c.y1};
    v[3].uv = {0, 0};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    dev->DrawTriangles(tex, v, 4, idx, 6, BlendMode::Opaque);
    Image img;
    ASSERT_TRUE(dev->ReadPixels(img));
    dev->Present();
    // For "four outputs wide, thin" a stripe is 2600 / 8 = 325 pixels and the margin stays 3. For
    // "mostly off to the right" it is 2502.5 pixels, and 1.5 texels make a margin of about 7.3.
    float stripeW = (c.x1 - c.x0) / kStripes;
    // The renderer places texels to about a texel: pixels that close to a boundary are not checked.
    float margin = std::max(3.0f, 1.5f * stripeW / 512);
    int wrong = 0, checked = 0;
    for (int x = 0; x < kW; ++x) {
      float cx = x + 0.5f;
      // s is the pixel centre's distance from the left edge counted in stripes. With the quad
      // covering the whole output, x = 100 gives 100.5 / 80 = 1.26, so stripe 1 is expected.
      float s = (cx - c.x0) / stripeW;
      int k = static_cast<int>(std::floor(s));
      if (k < 0 || k >= kStripes || cx < c.x0 + 3 || cx > c.x1 - 3) continue;
      if (std::abs(s - k) * stripeW < margin || std::abs(s - k - 1) * stripeW < margin) continue;
      // yb counts rows from the bottom, as the quad's coordinates do, and stays 3 pixels inside
      // the quad. The image read back has its top row first, hence the flip in the lookup.
      for (int yb = std::max(0, static_cast<int>(c.y0) + 3); yb < std::min(kH, static_cast<int>(c.y1) - 3); ++yb) {
        const uint8_t* p = img.at(x, kH - 1 - yb);
        ++checked;
        if (p[0] != kPalette[k][0] || p[1] != kPalette[k][1] || p[2] != kPalette[k][2]) {
          // Only the first three wrong pixels of a case are printed, but all of them are counted
          // for the total below.
          if (wrong++ < 3)
            ADD_FAILURE() << "pixel (" << x << ", " << yb << " from the bottom) shows " << int(p[0]) << "," << int(p[1])
                          << "," << int(p[2]) << ", expected stripe " << k;
        }
      }
    }
    // Without this, a case whose pixels were all skipped by the margins would pass.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrong, 0) << "of " << checked << " pixels checked";
  }
  dev->DestroyTexture(tex);
}

}  // namespace
