// The start-up picture: shown from the first frame, kept across the load of the game
// scene, opaque while the game's black overlay lifts, then gone for good.
#include <gtest/gtest.h>

#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/types.h"
#include "engine/scene/scene.h"
#include "game/framework/splash_screen.h"
#include "rig.h"

using namespace game;

namespace {

struct Splash : rig::SceneFixture {
  Splash_Screen* splash = nullptr;
  eng::GameObject* root = nullptr;

  void SetUp() override {
    rig::SceneFixture::SetUp();
    eng::RegisterRenderTypes();
    eng::Resources::SetRoot(AH_ASSET_DIR);
    eng::Screen::SetSize(1280, 720);
    root = eng::InstantiatePrefab(*world, "prefabs/splash.json");
    ASSERT_NE(root, nullptr);
    splash = root->GetComponent<Splash_Screen>();
    ASSERT_NE(splash, nullptr);
  }
  void TearDown() override {
    eng::Screen::SetSize(1280, 720);
    rig::SceneFixture::TearDown();
  }
  // The sky covers everything the splash camera shows.
  void ExpectCoversTheView() {
    auto* sky = splash->m_Sky->gameObject()->GetComponent<eng::SpriteRenderer>();
    eng::Bounds b = sky->bounds();
    eng::Vec3 c = splash->m_Camera->transform()->position();
    float halfW = splash->m_Camera->aspect(), halfH = 1;
    EXPECT_LE(b.min().x, c.x - halfW);
    EXPECT_GE(b.max().x, c.x + halfW);
    EXPECT_LE(b.min().y, c.y - halfH);
    EXPECT_GE(b.max().y, c.y + halfH);
  }
};

TEST_F(Splash, StaysOpaqueUntilTheStartMenuIsAlmostClearThenLeavesForGood) {
  EXPECT_TRUE(root->keptAcrossLoads());
  // The SDK starting, the game scene loading: nothing of the game to show yet.
  Step(40);
  EXPECT_FLOAT_EQ(splash->alpha(), 1.0f);
  EXPECT_TRUE(root->activeInHierarchy());

  // The game starts: the splash hides its black overlay for as long as it is dark.
  Build();
  while (fade->alpha() >= splash->f_fade_below) {
    EXPECT_FLOAT_EQ(splash->alpha(), 1.0f) << "overlay at " << fade->alpha();
    Step(1);
  }
  // Then it fades over the start menu in its own time and goes.
  float fadeFrames = splash->f_fade_time / 0.05f;
  Step(static_cast<int>(fadeFrames / 2));
  EXPECT_GT(splash->alpha(), 0.0f);
  EXPECT_LT(splash->alpha(), 1.0f);
  Step(static_cast<int>(fadeFrames / 2) + 2);
  EXPECT_TRUE(splash->done());
  EXPECT_FALSE(root->activeInHierarchy());

  // A later switch darkens the overlay again: the splash does not come back.
  sm->SwitchScene(menu, reception);
  Step(20);
  EXPECT_FALSE(root->activeInHierarchy());
}

TEST_F(Splash, CoversTheViewOnEveryScreenShape) {
  Step(1);
  ExpectCoversTheView();
  eng::Screen::SetSize(800, 800);
  Step(1);
  ExpectCoversTheView();
  eng::Screen::SetSize(720, 1600);
  Step(1);
  ExpectCoversTheView();
}

}  // namespace
