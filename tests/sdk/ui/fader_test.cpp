/*
 * Checks the fade curtain frame by frame: how many steps a fade takes, what its alpha and step
 * read on the way, and which callbacks run. The fixture builds a small world with a curtain object
 * under the fader's own, and each test starts an action, then steps the world until a callback
 * sets a flag captured by reference. A half fade is expected to report on frame 50 and a full
 * cycle on frame 100. The fader is reachable through statics, so these are reset between tests.
 */
#include "sdk/ui/fader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "sdk/core/facades/zelk_facades.h"

namespace {

using sdk::ui::Fader;

// The curtain on a 60 fps fixed clock: a fade of 1 / 1.233 s needs 49 steps to reach
// its end and reports one frame later.
class FaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(1.0f / 60);
    sdk::ZelkFacades::Reset();
    world_ = std::make_unique<eng::World>();
    eng::GameObject* root = world_->CreateObject("Fader");
    curtainObj_ = world_->CreateObject("Curtain", root->transform());
    fader_ = root->AddComponent<Fader>();
    // The curtain object and its sprite must be set before Init, which leaves the object inactive
    // and the alpha at 0.
    fader_->mh_obj = curtainObj_;
    fader_->mh_sprite = curtainObj_->AddComponent<eng::SpriteRenderer>();
    fader_->Init();
  }
  void TearDown() override {
    // The world goes first, taking its objects along; curtainObj_ and fader_ point into it and
    // must not be used after this.
    world_.reset();
    Fader::ResetForTests();
    sdk::ZelkFacades::Reset();
  }
  // Frames until `done` turns true (at most `limit`).
  int FramesUntil(const bool& done, int limit = 400) {
    // The flag comes in by reference, so a callback run inside Step is seen in the same frame; -1
    // means the limit ran out.
    for (int f = 1; f <= limit; ++f) {
      world_->Step();
      if (done) return f;
    }
    return -1;
  }
  std::unique_ptr<eng::World> world_;
  eng::GameObject* curtainObj_ = nullptr;
  Fader* fader_ = nullptr;
};

TEST_F(FaderTest, InitPublishesTheCurtainClearAndHidden) {
  EXPECT_EQ(Fader::_this(), fader_);
  EXPECT_EQ(sdk::ZelkFacades::Fader(), fader_);
  EXPECT_FALSE(curtainObj_->activeSelf());
  EXPECT_EQ(fader_->mh_sprite->color.a, 0);
}

TEST_F(FaderTest, FadesToBlackAndBackOnTime) {
  bool black = false, clear = false;
  std::vector<float> alphas;
  fader_->StartingTo50([&] { black = true; });
  EXPECT_TRUE(curtainObj_->activeSelf());
  for (int f = 1; f <= 60 && !black; ++f) {
    world_->Step();
    alphas.push_back(fader_->mh_sprite->color.a);
    if (black) {
      EXPECT_EQ(f, 50);
    }
  }
  ASSERT_TRUE(black);
  // Equal neighbours are allowed: the alpha is full at step 49 and still full on frame 50, when
  // the callback comes.
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
  EXPECT_TRUE(fader_->_isFaderBlack());
  EXPECT_EQ(fader_->mh_sprite->color.a, 1);
  EXPECT_FALSE(fader_->_isRunning());

  fader_->StartingFrom50([&] { clear = true; });
  EXPECT_EQ(FramesUntil(clear), 50);
  EXPECT_FALSE(fader_->_isFaderBlack());
  EXPECT_FALSE(curtainObj_->activeSelf());
  EXPECT_EQ(fader_->_step(), 0);
}

TEST_F(FaderTest, FullCycleCallsBothCallbacksInOrder) {
  std::vector<std::string> calls;
  bool clear = false;
  // std::to_string prints a float with six decimals, so a step of exactly 1 at the black callback
  // reads 1.000000.
  fader_->StartingTo100([&] { calls.push_back("black:" + std::to_string(fader_->_step())); },
                        [&] {
                          calls.push_back("clear");
                          clear = true;
                        });
  EXPECT_EQ(FramesUntil(clear), 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"black:1.000000", "clear"}));
  EXPECT_FALSE(curtainObj_->activeSelf());
}

TEST_F(FaderTest, NewActionReplacesTheRunningOneAndDropsItsCallback) {
  int first = 0;
  bool second = false;
  fader_->StartingTo50([&] { ++first; });
  for (int i = 0; i < 10; ++i) world_->Step();
  fader_->StartingFrom50([&] { second = true; });  // restarts from black
  EXPECT_EQ(FramesUntil(second), 50);
  // The dropped fade would have needed 50 frames in all, so 100 more are enough to show that its
  // callback doesn't come.
  for (int i = 0; i < 100; ++i) world_->Step();
  EXPECT_EQ(first, 0);

  // A full cycle clears after its first callback, whatever that callback started: the
  // second callback always comes, and the curtain ends clear.
  bool chained = false, cleared = false;
  float stepInFirst = -1;
  fader_->StartingTo100(
      [&] {
        stepInFirst = fader_->_step();
        fader_->StartingTo50([&] { chained = true; });
      },
      [&] { cleared = true; });
  EXPECT_EQ(FramesUntil(cleared), 100);
  EXPECT_EQ(stepInFirst, 1.0f);
  EXPECT_FALSE(chained);
  EXPECT_FALSE(fader_->_isFaderBlack());
}

TEST_F(FaderTest, BlackToTransparentOnlyFadesWhenBlack) {
  int calls = 0;
  fader_->BlackToTransparent([&] { ++calls; });
  EXPECT_EQ(calls, 1);  // clear already: at once
  EXPECT_FALSE(fader_->_isRunning());

  bool black = false, clear = false;
  fader_->StartingTo50([&] { black = true; });
  FramesUntil(black);
  fader_->BlackToTransparent([&] { clear = true; });
  EXPECT_FALSE(clear);
  EXPECT_EQ(FramesUntil(clear), 50);
  fader_->BlackToTransparent(nullptr);  // no callback: nothing to do
  EXPECT_FALSE(fader_->_isRunning());
}

}  // namespace
