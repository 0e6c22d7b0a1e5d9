// Pictures decoded by the workers reach a window's renderer a few rows a frame within the
// frame's budget: until a picture is whole its draws are left out (never a plain box), a
// frame that is read back sends everything it draws, and a picture dropped on its way
// leaves nothing behind.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/backend/sdl/sdl_device.h"

namespace {

using eng::backend::SdlRenderDevice;

// A window with a renderer of its own (the dummy video driver: no display needed).
struct Window {
  SDL_Window* window = nullptr;
  std::unique_ptr<SdlRenderDevice> device;
  Window() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("uploads", 0, 0, 32, 32, 0);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) return;
    device = std::make_unique<SdlRenderDevice>(r, nullptr);
    device->SetStagedUploads(true);
  }
  ~Window() {
    device.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

eng::Image Red(int w, int h) {
  eng::Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = 255;
    img.rgba[i + 3] = 255;
  }
  return img;
}

// One frame drawing the texture over the whole 32x32 output on blue; the centre pixel.
uint32_t DrawFrame(SdlRenderDevice& d, eng::TextureId id) {
  d.BeginFrame({0, 0, 1, 1});
  eng::DrawVertex v[4] = {{{0, 0}, {0, 1}}, {{32, 0}, {1, 1}}, {{32, 32}, {1, 0}}, {{0, 32}, {0, 0}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  d.DrawTriangles(id, v, 4, idx, 6, eng::BlendMode::Alpha);
  eng::Image out;
  EXPECT_TRUE(d.ReadPixels(out));
  d.Present();
  const uint8_t* p = out.at(16, 16);
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST(SdlUploads, APictureArrivesWithinTheFrameBudgetAndIsLeftOutUntilWhole) {
  Window w;
  if (!w.device) GTEST_SKIP() << "no SDL renderer";
  SdlRenderDevice& d = *w.device;
  d.SetUploadPixelsPerFrame(64 * 16);  // a quarter of the picture a frame
  eng::Image img = Red(64, 64);
  eng::TextureId id = d.AdoptDecoded(img);
  ASSERT_NE(id, 0u);
  int tw = 0, th = 0;
  ASSERT_TRUE(d.TextureSize(id, tw, th));
  EXPECT_EQ(tw, 64);
  EXPECT_EQ(th, 64);
  EXPECT_EQ(d.uploadsWaiting(), 1);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(DrawFrame(d, id), 0x0000ffu) << "frame " << frame << ": drawn before it was whole";
    EXPECT_EQ(d.lastFrameStats().uploadPixels, 64 * 16);
    EXPECT_EQ(d.lastFrameStats().drawsWaiting, 1);
  }
  EXPECT_EQ(DrawFrame(d, id), 0xff0000u) << "whole after four frames";
  EXPECT_EQ(d.lastFrameStats().drawsWaiting, 0);
  EXPECT_EQ(d.uploadsWaiting(), 0);
  EXPECT_EQ(DrawFrame(d, id), 0xff0000u);
  EXPECT_EQ(d.lastFrameStats().uploadPixels, 0) << "sent once";
}

TEST(SdlUploads, AFrameReadBackSendsWhatItDrawsAndADroppedPictureLeavesNothing) {
  Window w;
  if (!w.device) GTEST_SKIP() << "no SDL renderer";
  SdlRenderDevice& d = *w.device;
  d.SetUploadPixelsPerFrame(64);  // one row a frame
  eng::Image first = Red(64, 64), second = Red(64, 64);
  eng::TextureId shown = d.AdoptDecoded(first), dropped = d.AdoptDecoded(second);
  ASSERT_NE(shown, 0u);
  ASSERT_NE(dropped, 0u);
  EXPECT_EQ(DrawFrame(d, dropped), 0x0000ffu);
  d.DestroyTexture(dropped);
  EXPECT_EQ(d.textureCount(), 1);
  EXPECT_EQ(d.uploadsWaiting(), 1);

  // A screenshot asked for: the frame is read back, so the picture goes whole at once.
  char path[] = "/tmp/sdl_upload_testXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  d.RequestScreenshot(path);
  EXPECT_EQ(DrawFrame(d, shown), 0xff0000u);
  EXPECT_EQ(d.uploadsWaiting(), 0);
  std::remove(path);
}

}  // namespace
