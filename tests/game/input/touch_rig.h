/*
 * Builds a complete touch scene for each test and records what comes out of it. A test feeds
 * touches in world units, which become screen pixels in the engine's input, and then steps the
 * world; the hub reads the touches during the step and hands gestures to the receivers. Results
 * are read from the recording classes or from the captured trace events. The manager instances,
 * the clock, the input, the random state and the trace are shared by the whole process, so SetUp
 * resets them before building the world and TearDown clears the instances before destroying it.
 */
#pragma once
// A small touch scene built in code: an 800 x 400 screen, a camera at (0, 0, -10)
// with orthographic size 1 (200 px per world unit, the origin at the screen's
// centre), the input hub, a scene manager and a sound manager that are never
// started (their instances are set by hand) and a recording area manager.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/framework/types.h"
#include "game/input/buttons.h"
#include "game/input/fingers.h"
#include "game/input/following_item.h"
#include "game/input/touch_input.h"
#include "game/input/types.h"

namespace touchrig {

// Counts what instruments report to the area in play.
class RecordingArea : public game::Game_Manager {
  ENG_COMPONENT(RecordingArea)
 public:
  // One count for each report, so a test can tell a report made twice from one made once.
  int onScreen = 0, onResp = 0, offScreen = 0;
  void Item_On_Screen() override { ++onScreen; }
  void Item_On_Resp() override { ++onResp; }
  void Item_Off_Screen() override { ++offScreen; }
};

// Remembers every gesture it is handed (copies: the hub reuses its record).
class RecordingReceiver : public game::TouchReceiver {
  ENG_COMPONENT(RecordingReceiver)
 public:
  std::vector<game::CGesture> seen;
  std::function<void(RecordingReceiver&)> onGesture;
  // The base class runs first so that m_InZone is already up to date. The callback comes last: it
  // finds the gesture in seen and may add or remove receivers in the hub.
  void OnGesture(game::CGesture& g) override {
    TouchReceiver::OnGesture(g);
    seen.push_back(g);
    if (onGesture) onGesture(*this);
  }
};

// A call target for buttons and fingers.
class Target : public eng::Component {
  ENG_COMPONENT(Target)
 public:
  std::vector<std::string> calls;
  // Game time of the calls to Hit and Hit2, in step with calls; WithPrm adds no entry here, so the
  // two lists match by index only while it is not used.
  std::vector<float> times;
  game::CButton_Prm last{};
  void Hit() { calls.push_back("Hit"); times.push_back(eng::Time::time()); }
  void Hit2() { calls.push_back("Hit2"); times.push_back(eng::Time::time()); }
  void WithPrm(const game::CButton_Prm& p) { calls.push_back("WithPrm"); last = p; }
};

// Methods are registered under text names because buttons find their target's method by name; a
// new method on Target needs an entry here as well before a button can call it.
inline void RegisterTestTypes() {
  game::RegisterGameTypes();
  game::RegisterInputGameTypes();
  eng::Types::Add<RecordingArea>("RecordingArea").inherits<game::Game_Manager>();
  eng::Types::Add<RecordingReceiver>("RecordingReceiver").inherits<game::TouchReceiver>();
  eng::Types::Add<Target>("Target").method("Hit", &Target::Hit).method("Hit2", &Target::Hit2).method("WithPrm", &Target::WithPrm);
}

// Returns copies of the captured events of one name, optionally only those whose field equals
// value. An empty field means no second filter. The contains check must stay in front of the
// lookup, because operator[] on a non-const json object would insert the missing key.
inline std::vector<nlohmann::json> Events(std::string_view name, std::string_view field = {}, std::string_view value = {}) {
  std::vector<nlohmann::json> out;
  for (auto& e : eng::trace::Captured())
    if (e["ev"] == name && (field.empty() || (e.contains(field) && e[std::string(field)] == value))) out.push_back(e);
  return out;
}

struct TouchFixture : ::testing::Test {
  std::unique_ptr<eng::World> world;
  std::unique_ptr<eng::InputSystem> inputSystem;
  eng::Camera* camera = nullptr;
  game::InputClass* hub = nullptr;
  game::Scene_Manager* sm = nullptr;
  game::SoundManager* snd = nullptr;
  RecordingArea* area = nullptr;
  float dt = 0.05f;

  // Called from SetUp and not from a constructor, so an override in a derived fixture takes
  // effect.
  virtual float FrameTime() const { return 0.05f; }

  void SetUp() override {
    RegisterTestTypes();
    dt = FrameTime();
    eng::Time::SetFixedFrameTime(dt);
    eng::Time::Reset();
    eng::Input::Reset();
    // A fixed seed makes random choices repeat from run to run.
    eng::Random::InitState(7);
    eng::Screen::SetSize(800, 400);
    game::Global::Reset();
    eng::trace::CaptureToMemory(true);
    eng::trace::ClearCaptured();
    world = std::make_unique<eng::World>();
    inputSystem = std::make_unique<eng::InputSystem>();
    // The world gets a bare pointer while the fixture keeps ownership, which is why TearDown
    // destroys the world before the input system.
    world->AddSystem(inputSystem.get());

    eng::GameObject* cam = world->CreateObject("Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    camera = cam->AddComponent<eng::Camera>();
    camera->orthographicSize = 1;

    // Managers on an object that is never active: their Awake (and the game's
    // start-up) never runs; the instances are set by hand.
    eng::GameObject* parked = world->CreateObject("Parked");
    parked->SetActive(false);
    sm = parked->AddComponent<game::Scene_Manager>();
    game::Scene_Manager::insta = sm;
    eng::GameObject* sndGo = world->CreateObject("Sound");
    snd = sndGo->AddComponent<game::SoundManager>();
    snd->m_Sound_One = world->CreateObject("One", sndGo->transform())->AddComponent<eng::AudioSource>();
    // Each clip is named after its sound, the kind of name SoundCount looks for in the trace.
    for (game::ESound s : {game::ESound::s_Take, game::ESound::s_to_Resp, game::ESound::s_FingerHelp,
                           game::ESound::s_Magic_1, game::ESound::s_Coin, game::ESound::s_Seat_1})
      snd->m_sounds.push_back({"", s, Clip(std::string(game::Name(s)))});
    game::SoundManager::insta = snd;
    area = world->CreateObject("Area")->AddComponent<RecordingArea>();
    sm->m_current_manager = area;

    hub = world->CreateObject("Hub")->AddComponent<game::InputClass>();
    hub->Init();
  }

  // The static instances point into the world, so they are cleared first; otherwise they would
  // dangle into the next test.
  void TearDown() override {
    game::Scene_Manager::insta = nullptr;
    game::SoundManager::insta = nullptr;
    world.reset();
    inputSystem.reset();
    eng::Input::Reset();
    eng::trace::CaptureToMemory(false);
    eng::trace::ClearCaptured();
  }

  // The cache is static and outlives the world, so a name is registered once per process and later
  // tests get the same clip. A clip holds 800 samples at 8000 per second, 0.1 s of sound.
  static eng::AudioClip* Clip(const std::string& name) {
    static std::map<std::string, eng::AudioClip*> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    std::vector<int16_t> samples(800, 100);
    return made[name] =
               eng::AudioClip::Register("test/" + name, std::make_unique<eng::AudioClip>(name, 8000, 1, std::move(samples)));
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step();
  }
  // Rounds to the nearest whole frame, so a quotient such as 9.999 still gives 10 frames and not
  // 9.
  void Seconds(float s) { Step(static_cast<int>(s / dt + 0.5f)); }
  // The condition is tested before each step, so one that already holds costs no frame. The limit
  // counts frames; after the last one the condition is tested once more.
  template <class F> bool StepUntil(F pred, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      world->Step();
    }
    return pred();
  }

  // Screen pixels of a world point (200 px per unit, origin at the centre).
  static eng::Vec2 Px(float wx, float wy) { return {400 + wx * 200, 200 + wy * 200}; }
  // Feeding only queues the touch in the engine's input; receivers hear of it at the next Step.
  void Touch(int id, eng::TouchPhase ph, float wx, float wy) { eng::Input::Feed(id, ph, Px(wx, wy)); }

  int SoundCount(const char* name) { return static_cast<int>(Events("sound", "name", name).size()); }

  // Gives each receiver an object of its own and runs Init, but does not register it with the hub.
  template <class T> T* Receiver(const char* name) {
    T* r = world->CreateObject(name)->AddComponent<T>();
    r->Init();
    return r;
  }
};

}  // namespace touchrig
