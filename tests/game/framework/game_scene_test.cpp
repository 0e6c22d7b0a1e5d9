#include <gtest/gtest.h>

#include "engine/anim/types.h"
#include "engine/audio/types.h"
#include "engine/physics/types.h"
#include "engine/platform/resources.h"
#include "engine/render/particles.h"
#include "engine/render/types.h"
#include "engine/scene/scene.h"
#include "game/minigames/finale.h"
#include "rig.h"
#include "sdk/core/zelk_preloader.h"

using namespace game;
using rig::Events;

namespace {

struct GameScene : rig::Fixture {
  void SetUp() override {
    rig::Fixture::SetUp();
    eng::RegisterRenderTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterAnimTypes();
    eng::RegisterAudioTypes();
    eng::RegisterParticleTypes();
    sdk::RegisterPreloaderTypes();
    game::RegisterGameTypes();
    eng::Resources::SetRoot(AH_ASSET_DIR);
  }
};

TEST_F(GameScene, LoadsAndStartsInTheStartMenu) {
  if (!eng::Resources::Exists("scenes/game.json")) GTEST_SKIP() << "assets not built";
  eng::SceneLoadResult r = eng::LoadScene(*world, "scenes/game.json");
  ASSERT_TRUE(r.ok()) << r.AllErrors();
  auto* sm = Scene_Manager::insta;
  ASSERT_NE(sm, nullptr);
  ASSERT_NE(sm->m_StartMenu, nullptr);
  ASSERT_GE(sm->_GOs.size(), 15u);
  for (GameObj_Base* go : sm->_GOs) EXPECT_NE(go, nullptr);
  EXPECT_EQ(sm->m_current_manager, sm->m_StartMenu);
  // Back links: waiting room -> start menu; cabinet, road trip, ambulance -> waiting room.
  EXPECT_EQ(sm->m_StartMenu->m_back_scene, nullptr);
  EXPECT_EQ(sm->m_Reception->m_back_scene, sm->m_StartMenu);
  for (Game_Manager* m : {sm->m_RoadTrip, sm->m_Game_Cabinet, sm->m_Game_AidCar})
    EXPECT_EQ(m->m_back_scene, sm->m_Reception) << m->TypeName();
  ASSERT_NE(sm->m_sound_manager, nullptr);
  EXPECT_EQ(SoundManager::insta, sm->m_sound_manager);
  EXPECT_NE(sm->m_sound_manager->ClipOf(ESound::s_Magic_1), nullptr);  // tables filled from the sounds folder
  for (int i = 0; i < 60; ++i) world->Step();
  std::vector<std::string> order;
  // The scene flow (the start menu's own sounds, its passing cars, and the touch blocker come in between).
  for (auto& e : eng::trace::Captured())
    if (e["ev"] != "sound" && e["ev"] != "touch_block") order.push_back(e["ev"]);
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
            (std::vector<std::string>{"scene_switch", "scene_enter", "music", "scene_control"}));
  EXPECT_TRUE(Events("interstitial_request").empty());
  EXPECT_LT(sm->m_fader->alpha(), 0.05f);

  // The finale has its six sounds: the balloons' release, two fireworks, three pops.
  ASSERT_NE(sm->m_FinalSalut, nullptr);
  Game_LevelEndSalut* f = sm->m_FinalSalut;
  for (eng::AudioClip* c : {f->a_spawnSound, f->a_fireWork_1, f->a_fireWork_2, f->a_hit_Baloon0, f->a_hit_Baloon1,
                            f->a_hit_Baloon2})
    EXPECT_NE(c, nullptr);

  // The sparkle pool answers a placed instrument.
  sm->ItemPlaced({0.5f, 0, 0}, nullptr, ESound::s_Magic_1);
  EXPECT_EQ(Events("sound").back()["name"], "s_Magic_1");
}

}  // namespace
