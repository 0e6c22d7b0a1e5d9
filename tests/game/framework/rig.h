/*
 * Test doubles implement the SDK interfaces, and two fixtures wire them to a real world so that
 * scene code can run frame by frame without adverts, assets or real time. Fixture installs the
 * fakes behind a link before it creates the world, and SceneFixture then builds the objects by
 * hand inside one batch. Tests call Step or StepUntil to move the clock, answer held adverts
 * through FakeAds, and read the outcome from component state or from the trace events kept in
 * memory. The clock, the globals, the trace and the SDK link are shared statics, so SetUp resets
 * them and TearDown releases the link.
 */
#pragma once
// A small game scene built in code, on a fixed clock, with a scripted SDK.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/physics/physics3d.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "game/framework/facade_link.h"
#include "game/framework/fade_script.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/m_timer.h"
#include "game/framework/ports.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/framework/types.h"
#include "game/framework/ui_manager.h"
#include "game/hospital/cabinet_manager.h"
#include "game/hospital/main_menu.h"
#include "game/hospital/start_menu.h"
#include "game/input/buttons.h"
#include "game/input/touch_input.h"
#include "game/minigames/aid_car.h"
#include "game/minigames/road_trip.h"

namespace rig {

// The advertising facade as a script: interstitial requests are held until the test
// answers them.
class FakeAds : public sdk::IZelkAds {
 public:
  int requests = 0, banners = 0;
  // Close callbacks not yet answered, oldest first; a non-empty list means that an advert still
  // counts as open.
  std::vector<sdk::DL_OnInterstitialClosed> pending;
  // Holds the callback of the latest request only. Tests call it with true or false to play the
  // advert covering and uncovering the screen.
  sdk::DL_OnBeforeShowing before;

  // Answers the oldest request. The callback is copied out and removed before it runs, so a new
  // request made from inside it joins the queue undisturbed. With times = 2 the same callback
  // fires twice while only one entry is consumed, which tests that a repeated close is ignored.
  // With nothing pending it does nothing.
  void Answer(int times = 1) {
    auto cb = pending.empty() ? nullptr : pending.front();
    if (!pending.empty()) pending.erase(pending.begin());
    for (int i = 0; i < times && cb; ++i) cb(sdk::EAdUnitStatus{});
  }

  std::string _zelkAdsAccountId() override { return {}; }
  std::string _zelkAdsToken() override { return {}; }
  sdk::EStoreType _eStoreType() override { return {}; }
  sdk::EContentRating _eContentRating() override { return {}; }
  std::string GetPackageName() override { return {}; }
  void BannerFonColor(eng::Color) override {}
  void BannerShow() override { ++banners; }
  void BannerHide() override {}
  void BannerSetGravity(sdk::EGravity) override {}
  float BannerGetHeight() override { return 0; }
  void InterstitialSetPeriodShow(int) override {}
  sdk::EAdUnitStatus IsInterstitialReady() override { return {}; }
  // Returns without calling either callback, so the caller stays in its waiting state until the
  // test calls Answer.
  void InterstitialShow(sdk::DL_OnBeforeShowing b, sdk::DL_OnInterstitialClosed c) override {
    ++requests;
    before = std::move(b);
    pending.push_back(std::move(c));
  }
  int RewardGetTimeToShowing() override { return 99; }
  sdk::EAdUnitStatus RewardIsReady() override { return {}; }
  void RewardShow(sdk::DL_OnRewardFinished, const std::string&, const std::string&) override {}
  void RewardShowIgnore(sdk::DL_OnRewardFinished, const std::string&, const std::string&) override {}
};

// Each fade calls its callbacks before returning, so a caller waiting on this fader loses no
// frames.
class FakeFader : public sdk::IFader {
 public:
  int from50 = 0;
  void StartingTo50(sdk::OnFader f) override { if (f) f(); }
  void StartingFrom50(sdk::OnFader f) override { ++from50; if (f) f(); }
  void StartingTo100(sdk::OnFader a, sdk::OnFader b) override { if (a) a(); if (b) b(); }
  void BlackToTransparent(sdk::OnFader f) override { if (f) f(); }
};

class FakeCenter : public sdk::IZelkCenter {
 public:
  bool music = true, sound = true;
  eng::Component* _routineHost() override { return nullptr; }
  bool GetMusic() override { return music; }
  bool GetSound() override { return sound; }
  int GetLanguage() override { return 10; }
  void ShowSetting(sdk::DL_OnBeforeShowing, sdk::DL_OnDone) override {}
  void GetData(sdk::DL_OnGetData) override {}
  void ChangeOrientation(sdk::ScreenOrientation) override {}
  void AddEvents(const std::string&, const std::string&, const std::string&, int) override {}
  void AppQuit() override {}
};

// A button that records who receives its presses.
class TestButton : public game::ButtonBase {
  ENG_COMPONENT(TestButton)
 public:
  eng::Component* receiver = nullptr;
  void SetReceiver(eng::Component* r) override { receiver = r; }
};

// The touch hub's work flag and removals.
class TestHub : public game::InputClass {
  ENG_COMPONENT(TestHub)
 public:
  // Starts true, so a test that finds it false knows that SetWork was called.
  bool work = true;
  int inits = 0, removals = 0;
  void InitHub() override { ++inits; }
  void SetWork(bool v) override { work = v; }
  void RemoveController(game::TouchReceiver*) override { ++removals; }
  void RemoveController(eng::Component*) override { ++removals; }
  // Empty, so stepping the world runs none of the base class's per-frame work on this hub.
  void Update() override {}
};

// A clip made in code, registered once under `path`.
inline eng::AudioClip* TestClip(const std::string& path, float seconds = 1.0f) {
  // The map outlives the single test, so later tests in the same process get the same clip back.
  // The path alone is the key: a second call with another length returns the first clip unchanged.
  static std::map<std::string, eng::AudioClip*> made;
  if (auto it = made.find(path); it != made.end()) return it->second;
  // One channel at 8000 samples a second, so 2 seconds gives 16000 samples, all of the same value.
  std::vector<int16_t> samples(static_cast<size_t>(8000 * seconds), 100);
  return made[path] = eng::AudioClip::Register(path, std::make_unique<eng::AudioClip>(path, 8000, 1, std::move(samples)));
}

// Returns copies in the order of capture, so a result stays valid after ClearCaptured. No match
// gives an empty vector, so check the size before indexing.
inline std::vector<nlohmann::json> Events(std::string_view name) {
  std::vector<nlohmann::json> out;
  for (auto& e : eng::trace::Captured())
    if (e["ev"] == name) out.push_back(e);
  return out;
}

inline eng::AudioSource* Source(eng::World& w, eng::Transform* parent, const char* name) {
  return w.CreateObject(name, parent)->AddComponent<eng::AudioSource>();
}

// Builds the sound manager with its five sources under `parent`.
inline game::SoundManager* MakeSound(eng::World& w, eng::Transform* parent) {
  eng::GameObject* go = w.CreateObject("Sound", parent);
  auto* s = go->AddComponent<game::SoundManager>();
  s->m_Music = Source(w, go->transform(), "Music");
  s->m_Sound_One = Source(w, go->transform(), "One");
  s->m_Sound_Loop = Source(w, go->transform(), "Loop1");
  s->m_Sound_Loop_2 = Source(w, go->transform(), "Loop2");
  s->m_Sound_Loop_3 = Source(w, go->transform(), "Loop3");
  return s;
}

struct Fixture : ::testing::Test {
  FakeAds ads;
  FakeFader fader;
  FakeCenter center;
  std::unique_ptr<game::FacadeSdkLink> link;
  std::unique_ptr<eng::World> world;

  // A derived fixture calls this first and then adds its own setup; one that needs real assets
  // must set the resource root afterwards, because the last line here replaces it.
  void SetUp() override {
    game::RegisterGameTypes();
    eng::Types::Add<TestButton>("TestButton").inherits<game::ButtonBase>();
    eng::Types::Add<TestHub>("TestHub").inherits<game::InputClass>();
    // Every Step advances 0.05 s, so a 0.75 s fade takes about 15 steps and timing checks need a
    // tolerance of roughly one frame.
    eng::Time::SetFixedFrameTime(0.05f);
    eng::Time::Reset();
    game::Global::Reset();
    game::mTimer::ResetStatics();
    eng::trace::CaptureToMemory(true);
    eng::trace::ClearCaptured();
    // The link gets functions that return the addresses of this fixture's members, so it must not
    // be used after the fixture is gone. The first function completes at once, and the last
    // supplies a null pointer.
    link = std::make_unique<game::FacadeSdkLink>(game::FacadeServices{
        [](sdk::DL_OnDone d) { d(); }, [this] { return &ads; }, [this] { return &fader; },
        [this] { return &center; }, [] { return static_cast<sdk::IZelkAdsGet*>(nullptr); }});
    game::SdkLink::Set(link.get());
    world = std::make_unique<eng::World>();
    eng::Resources::SetRoot("/nonexistent-assets");  // clips come from the tests' own tables
  }
  void TearDown() override {
    // The world goes first, while the link is still set, so components being destroyed can still
    // reach the SDK. The link is then unset before its owner frees it, which leaves no dangling
    // pointer for the next test.
    world.reset();
    game::SdkLink::Set(nullptr);
    eng::Resources::SetRoot("");
    eng::trace::CaptureToMemory(false);
    eng::trace::ClearCaptured();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step();
  }
  // Steps until the predicate holds (at most `limit` frames); false when it never did.
  template <class F> bool StepUntil(F pred, int limit = 200) {
    // The predicate is tested before each step, so a condition that already holds costs no frame.
    // The default limit of 200 covers 10 s of game time.
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      world->Step();
    }
    // Checks once more, since the last step may have made the predicate true.
    return pred();
  }
};

// The whole game spine: scene manager, overlay, clock, sound, interface and five areas.
struct SceneFixture : Fixture {
  // These pointers stay null until Build fills them in.
  game::Scene_Manager* sm = nullptr;
  game::FadeScript* fade = nullptr;
  eng::BoxCollider* blocker = nullptr;
  game::SoundManager* snd = nullptr;
  game::mTimer* timer = nullptr;
  TestButton* back = nullptr;
  TestHub* hub = nullptr;
  eng::Camera* camera = nullptr;
  game::Game_Manager *menu = nullptr, *reception = nullptr, *road = nullptr, *cabinet = nullptr, *aid = nullptr;
  eng::AudioClip *menuTrack = nullptr, *roomTrack = nullptr, *gameTrack = nullptr;

  template <class T> T* Area(const char* name) {
    return world->CreateObject(name)->AddComponent<T>();
  }

  void SetUp() override {
    Fixture::SetUp();
    // The clips must exist before Build, which puts them into the music table.
    menuTrack = TestClip("test/menu_track.json", 2);
    roomTrack = TestClip("test/room_track.json", 2);
    gameTrack = TestClip("test/game_track.json", 2);
  }

  // Builds the scene; the scene manager wakes (and starts the game) when the batch closes.
  void Build(bool start = true) {
    eng::World& w = *world;
    // Holds back the waking of components until EndBatch, so the fields assigned below are in
    // place when the scene manager starts.
    w.BeginBatch();
    eng::GameObject* game = w.CreateObject("Game");
    sm = game->AddComponent<game::Scene_Manager>();
    timer = game->AddComponent<game::mTimer>();
    hub = game->AddComponent<TestHub>();
    snd = MakeSound(w, game->transform());
    // The cabinet and the ambulance both play game1, which lets a test check that a switch between
    // them leaves the track running.
    snd->m_music = {{game::EMusic::startMenu, menuTrack}, {game::EMusic::mainMenu, roomTrack},
                    {game::EMusic::game1, gameTrack}};
    auto* ui = w.CreateObject("UI", game->transform())->AddComponent<game::UI_Manager>();
    eng::GameObject* fo = w.CreateObject("Fade");
    // Lies between the camera, which the start-up test finds at z = -10, and the areas at z = 0.
    fo->transform()->setPosition({0, 0, -5});
    auto* sr = fo->AddComponent<eng::SpriteRenderer>();
    // Opaque black from the outset, matching the alpha of 1 expected right after start-up.
    sr->color = {0, 0, 0, 1};
    blocker = fo->AddComponent<eng::BoxCollider>();
    fade = fo->AddComponent<game::FadeScript>();
    fade->m_render = sr;
    fade->m_collider = blocker;
    camera = w.CreateObject("Camera")->AddComponent<eng::Camera>();
    back = w.CreateObject("Back")->AddComponent<TestButton>();
    menu = Area<game::StartMenu_manager>("StartMenu");
    reception = Area<game::MainMenu_manager>("Reception");
    road = Area<game::RoadTrip_manager>("RoadTrip");
    cabinet = Area<game::Cabinet_manager>("Cabinet");
    aid = Area<game::AidCar_Manager>("AidCar");
    reception->m_back_scene = menu;
    // These three lead back to the waiting room, which leads to the start menu; the start menu
    // keeps no back link.
    road->m_back_scene = cabinet->m_back_scene = aid->m_back_scene = reception;
    sm->m_fader = fade;
    sm->m_Timer = timer;
    sm->m_sound_manager = snd;
    sm->m_UI_manager = ui;
    sm->m_InputClass = hub;
    sm->m_Camera = camera;
    sm->m_Back_Button = back;
    sm->m_StartMenu = menu;
    sm->m_Reception = reception;
    sm->m_RoadTrip = road;
    sm->m_Game_Cabinet = cabinet;
    sm->m_Game_AidCar = aid;
    // Areas are listed separately below. The scene manager collects both lists again from the
    // scene when the batch closes, so the timer is found although it is not named here.
    sm->_GOs = {snd, ui, back};
    sm->_scenes = {menu, reception, road, cabinet, aid};
    // With start = false the batch stays open: the test can add or change objects, and must then
    // call EndBatch itself to start the game.
    if (start) w.EndBatch();
  }

  float Now() const { return eng::Time::time(); }
  // Call only after Build, since it reads through sm. It is also false during the start-up switch,
  // so tests wait for it before asking for another.
  bool Idle() const { return sm->phase() == game::Scene_Manager::SwitchPhase::Idle; }
};

}  // namespace rig
