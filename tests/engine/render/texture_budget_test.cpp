// Pictures under a byte budget: rasters least recently drawn are dropped and made
// again when drawn, alike; rasters of pictures left undrawn go; a frame's rasterising
// is bounded and what waits shows on a later frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/backend.h"
#include "engine/backend/headless/soft_device.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace {

using namespace eng;

// A 32 x 32 picture: a disc of `fill` on a square of `back`.
std::shared_ptr<Texture> Picture(const std::string& name, const char* fill, const char* back) {
  std::string svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">)") +
                    "<rect width=\"32\" height=\"20\" fill=\"" + back + "\"/><circle cx=\"16\" cy=\"16\" r=\"11\" fill=\"" +
                    fill + "\"/></svg>";
  return Texture::FromBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()), name);
}

class TextureBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    video = backend::CreateHeadlessVideo(200, 100);
    ASSERT_NE(video, nullptr);
    Time::Reset();
    Time::SetFixedFrameTime(1.0f / 60);
    auto* camObj = world.CreateObject("Camera");
    camObj->transform()->setLocalPosition({0, 0, -10});
    camObj->AddComponent<Camera>()->orthographicSize = 1;  // 50 px a unit
    world.AddSystem(&render);
    const char* fills[3][2] = {{"#e03030", "#3050e0"}, {"#30c040", "#f0d020"}, {"#8040c0", "#ffffff"}};
    for (int i = 0; i < 3; ++i) {
      textures[i] = Picture("p" + std::to_string(i), fills[i][0], fills[i][1]);
      auto* go = world.CreateObject("s" + std::to_string(i));
      go->transform()->setLocalPosition({-1.2f + 1.2f * i, 0, 0});
      sprites[i] = go->AddComponent<SpriteRenderer>();
      sprites[i]->sprite = Sprite::Create(textures[i], {0.5f, 0.5f}, 32);  // 50 px on screen
    }
  }
  void TearDown() override {
    world.RemoveSystem(&render);
    Texture::SetBudgetBytes(96u << 20);
    Texture::SetFrameRasterPixels(600000);
    Texture::SetIdleFrames(300);
  }
  Image Frame() {
    world.Step();
    Image img;
    EXPECT_TRUE(video->device()->ReadPixels(img));
    return img;
  }
  void Show(int i, bool on) { sprites[i]->gameObject()->SetActive(on); }
  World world;
  std::unique_ptr<backend::VideoBackend> video;
  RenderSystem render{&world};
  std::shared_ptr<Texture> textures[3];
  SpriteRenderer* sprites[3] = {};
};

TEST_F(TextureBudget, EvictedRasterComesBackAlike) {
  Image all = Frame();
  size_t one = static_cast<size_t>(50) * 50 * 4;
  EXPECT_EQ(Texture::rasterBytes(), 3 * one);
  // Room for two: the picture drawn least recently goes when a third is made.
  Texture::SetBudgetBytes(2 * one + 100);
  Show(0, false);
  Frame();
  EXPECT_EQ(Texture::ReleaseUndrawn(1), one);  // the one left undrawn
  EXPECT_EQ(textures[0]->rasterSide(), 0);
  Show(0, true);
  Show(1, false);
  Frame();  // picture 0 again: over the budget, picture 1 (undrawn) makes room
  EXPECT_LE(Texture::rasterBytes(), 2 * one + 100);
  EXPECT_EQ(textures[1]->rasterSide(), 0);
  EXPECT_EQ(textures[0]->rasterSide(), 50);
  Show(1, true);
  Image back = Frame();  // all three drawn: the budget never drops what the frame draws
  EXPECT_EQ(back.rgba, all.rgba);
}

TEST_F(TextureBudget, PicturesLeftUndrawnAreReleased) {
  Frame();
  size_t before = Texture::rasterBytes();
  Show(1, false);
  Show(2, false);
  Frame();
  EXPECT_EQ(Texture::ReleaseUndrawn(1), before / 3 * 2);
  EXPECT_EQ(textures[0]->rasterSide(), 50);
  // Left undrawn for the idle time, they go by themselves.
  Texture::SetIdleFrames(10);
  Show(1, true);
  Frame();
  Show(1, false);
  for (int i = 0; i < 80; ++i) Frame();
  EXPECT_EQ(textures[1]->rasterSide(), 0);
  EXPECT_EQ(textures[0]->rasterSide(), 50);
}

TEST_F(TextureBudget, FrameRasterisingIsBoundedAndCatchesUp) {
  Image all = Frame();
  Texture::ReleaseDeviceTextures();
  // One picture's worth a frame: the first new raster of a frame is always made.
  Texture::SetFrameRasterPixels(50 * 50);
  int drawn[3];
  for (int f = 0; f < 3; ++f) {
    Frame();
    drawn[f] = 0;
    for (auto& t : textures) drawn[f] += t->rasterSide() > 0;
  }
  EXPECT_EQ(drawn[0], 1);
  EXPECT_EQ(drawn[1], 2);
  EXPECT_EQ(drawn[2], 3);
  EXPECT_EQ(Frame().rgba, all.rgba);
}

}  // namespace

namespace {

TEST_F(TextureBudget, PicturesDecodedAwayFromTheFrameAppearAlikeAndScreenshotsWait) {
  Image made = Frame();  // rasterised on the frame's thread
  Texture::ReleaseDeviceTextures();
  Texture::SetBackgroundDecoding(true);
  // A frame that is read back (a screenshot) waits for every picture it draws: the
  // same pixels as rasterised on the frame's thread.
  video->device()->RequestScreenshot(::testing::TempDir() + "/background_decoding.png");
  Image waited = Frame();
  EXPECT_EQ(waited.rgba, made.rgba);
  // Other frames leave out a picture until a worker has it ready, and draw it alike then.
  Texture::ReleaseDeviceTextures();
  EXPECT_NE(Frame().rgba, made.rgba);
  Texture::FinishBackgroundWork();
  Image later = Frame();
  EXPECT_EQ(later.rgba, made.rgba);
  // A picture that goes while its raster is being made is no trouble.
  Texture::ReleaseDeviceTextures();
  world.Step();
  sprites[1]->sprite = Sprite::Create(Picture("late", "#101010", "#abcdef"), {0.5f, 0.5f}, 32);
  textures[1].reset();
  world.Step();
  Texture::SetBackgroundDecoding(false);  // waits for the workers
  Image last = Frame();
  EXPECT_NE(last.rgba, made.rgba);
}

// A window drawn in software shows its first frame whole: that frame waits for its
// pictures as a screenshot does (the splash, not its background alone), and the frames
// after it leave out what is not ready, as before.
TEST_F(TextureBudget, ASoftwareWindowsFirstFrameWaitsForItsPictures) {
  Image made = Frame();
  auto* soft = dynamic_cast<backend::SoftRenderDevice*>(video->device());
  ASSERT_NE(soft, nullptr);
  Texture::ReleaseDeviceTextures();
  Texture::SetBackgroundDecoding(true);
  soft->DrawNextFrameWhole();
  EXPECT_EQ(Frame().rgba, made.rgba);
  Texture::ReleaseDeviceTextures();
  EXPECT_NE(Frame().rgba, made.rgba);
  Texture::SetBackgroundDecoding(false);
}

}  // namespace

namespace {

// Memory while pictures are decoded on the workers: a bound on what the decoding holds at
// once, a picture drawn much larger in a screenshot frame made as on the frame's thread
// (its old raster gone), and rasters evicted under the budget coming back alike in a
// screenshot.
class DecodingMemory : public TextureBudget {
 protected:
  void TearDown() override {
    Texture::SetBackgroundDecoding(false);
    Texture::SetDecodeBytes(24u << 20);
    TextureBudget::TearDown();
  }
  Image Screenshot() {
    video->device()->RequestScreenshot(::testing::TempDir() + "/decoding_memory.png");
    return Frame();
  }
  void Scale(int i, float k) { sprites[i]->gameObject()->transform()->setLocalScale({k, k, 1}); }
};

TEST_F(DecodingMemory, PicturesDecodedAtOnceStayUnderTheBound) {
  Image made = Frame();  // rasterised on the frame's thread: what the workers must match
  size_t one = 2 * 4 * static_cast<size_t>(50) * 50;  // a 50 px picture being decoded
  struct Case { size_t bound, most; };
  // Room for one at a time, for two, and a bound smaller than any picture (each alone).
  for (Case c : {Case{one, one}, Case{2 * one, 2 * one}, Case{one / 2, one}}) {
    SCOPED_TRACE(c.bound);
    Texture::ReleaseDeviceTextures();
    Texture::SetDecodeBytes(c.bound);
    Texture::SetBackgroundDecoding(true);
    Frame();  // asks the workers for all three
    Texture::FinishBackgroundWork();
    EXPECT_EQ(Frame().rgba, made.rgba);
    EXPECT_LE(Texture::decodeBytesPeak(), c.most);
    EXPECT_GE(Texture::decodeBytesPeak(), one);
    Texture::SetBackgroundDecoding(false);
  }
}

TEST_F(DecodingMemory, APictureDrawnLargerInAScreenshotIsMadeAsOnTheFrameThread) {
  // The same history rasterised on the frame's thread, then on the workers: drawn at
  // 50 px, then three times larger in a screenshot frame.
  Frame();
  Scale(1, 3);
  Image made = Frame();
  int side = textures[1]->rasterSide();
  ASSERT_GT(side, 150);
  Scale(1, 1);
  Texture::ReleaseDeviceTextures();
  Texture::SetBackgroundDecoding(true);
  Screenshot();
  Scale(1, 3);
  Image waited = Screenshot();
  EXPECT_EQ(waited.rgba, made.rgba);
  EXPECT_EQ(textures[1]->rasterSide(), side);
  // Only the new raster is held: the 50 px one is gone.
  size_t small = static_cast<size_t>(50) * 50 * 4;
  EXPECT_EQ(Texture::rasterBytes(), 2 * small + static_cast<size_t>(side) * side * 4);
}

TEST_F(DecodingMemory, EvictedRastersComeBackAlikeInAScreenshot) {
  Texture::SetBackgroundDecoding(true);
  Image all = Screenshot();
  Show(1, false);
  Image without1 = Screenshot();
  Show(1, true);
  size_t one = static_cast<size_t>(50) * 50 * 4;
  // Room for two: picture 0 released (an area left), then drawn again while picture 1 is
  // left out: 1 makes room for it, and each comes back alike when next drawn.
  Texture::SetBudgetBytes(2 * one + 100);
  Show(0, false);
  Screenshot();
  EXPECT_EQ(Texture::ReleaseUndrawn(1), one);
  Show(0, true);
  Show(1, false);
  EXPECT_EQ(Screenshot().rgba, without1.rgba);
  EXPECT_EQ(textures[1]->rasterSide(), 0);
  EXPECT_LE(Texture::rasterBytes(), 2 * one + 100);
  Show(1, true);
  EXPECT_EQ(Screenshot().rgba, all.rgba);  // the frame's own pictures may pass the budget
  EXPECT_EQ(textures[1]->rasterSide(), 50);
}

}  // namespace
