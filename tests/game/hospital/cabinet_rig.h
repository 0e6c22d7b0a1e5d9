#pragma once
// A small cabinet built in code: an 800 x 400 screen (200 px per world unit, the
// origin at the centre), the real touch hub and drag controller, a fade overlay, a
// scene manager that is never started (its instance is set by hand), the
// instrument registry, one patient kind in its small and big looks, and the
// cabinet itself. Tests add the instruments and plan steps they need.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics3d.h"
#include "engine/render/screen.h"
#include "game/framework/effects.h"
#include "game/framework/registries.h"
#include "game/hospital/animal_base.h"
#include "game/hospital/cabinet_manager.h"
#include "game/input/following_item.h"
#include "game/input/types.h"
#include "game/instruments/desk.h"
#include "game/instruments/placing.h"
#include "game/instruments/props.h"
#include "game/instruments/xray.h"
#include "game/motion/visual_toolkit.h"
#include "tests/game/framework/rig.h"

namespace cabrig {

constexpr int kItemLayer = 8, kTargetLayer = 9, kTargetLayer2 = 10;

// Counts what an instrument hears, for steps handled by instruments of other
// engineers (the wash cloth at the tidy-up).
class StubCloth : public game::G_Following_Item {
  ENG_COMPONENT(StubCloth)
};

struct CabinetFixture : rig::Fixture {
  std::unique_ptr<eng::InputSystem> input;
  eng::Camera* camera = nullptr;
  game::Scene_Manager* sm = nullptr;
  game::FadeScript* fade = nullptr;
  eng::BoxCollider* blocker = nullptr;
  game::SoundManager* snd = nullptr;
  game::InputClass* hub = nullptr;
  game::TouchItemControl* ctrl = nullptr;
  game::Instruments_manager* im = nullptr;
  game::Animals_manager* am = nullptr;
  game::Cabinet_manager* cab = nullptr;
  game::MainMenu_manager* room = nullptr;
  game::Animal_base *small = nullptr, *big = nullptr;
  eng::GameObject* closeUp = nullptr;  // parent of the big patient's marks
  eng::Transform *door = nullptr, *chair = nullptr, *bigPlace = nullptr;
  float dt = 0.05f;
  bool inited_ = false;

  virtual void Screen() { eng::Screen::SetSize(800, 400); }

  void SetUp() override {
    rig::Fixture::SetUp();
    game::RegisterInputGameTypes();
    eng::Random::InitState(11);
    Screen();
    eng::Input::Reset();
    input = std::make_unique<eng::InputSystem>();
    world->AddSystem(input.get());
    eng::World& w = *world;

    eng::GameObject* cam = w.CreateObject("Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    camera = cam->AddComponent<eng::Camera>();
    camera->orthographicSize = 1;

    eng::GameObject* parked = w.CreateObject("Parked");
    parked->SetActive(false);
    sm = parked->AddComponent<game::Scene_Manager>();
    game::Scene_Manager::insta = sm;
    sm->m_Camera = camera;
    float half = camera->halfExtents().x;
    sm->m_AnchorRight = w.CreateObject("AnchorRight")->transform();
    sm->m_AnchorRight->setPosition({half, 0, 0});
    sm->m_AnchorLeft = w.CreateObject("AnchorLeft")->transform();
    sm->m_AnchorLeft->setPosition({-half, 0, 0});

    eng::GameObject* fo = w.CreateObject("Fade");
    fo->transform()->setPosition({0, 0, -5});
    auto* sr = fo->AddComponent<eng::SpriteRenderer>();
    sr->color = {0, 0, 0, 0};
    blocker = fo->AddComponent<eng::BoxCollider>();
    blocker->setEnabled(false);
    fade = fo->AddComponent<game::FadeScript>();
    fade->m_render = sr;
    fade->m_collider = blocker;
    fade->Init(0);
    sm->m_fader = fade;

    snd = rig::MakeSound(w, nullptr);
    game::SoundManager::insta = snd;
    sm->m_sound_manager = snd;

    hub = w.CreateObject("Hub")->AddComponent<game::InputClass>();
    hub->Init();
    sm->m_InputClass = hub;
    ctrl = w.CreateObject("Controller")->AddComponent<game::TouchItemControl>();
    ctrl->m_ItemMask = 1u << kItemLayer;
    ctrl->Init();
    sm->m_itemController = ctrl;

    im = w.CreateObject("Instruments")->AddComponent<game::Instruments_manager>();
    sm->m_Instrument_manager = im;
    am = w.CreateObject("Animals")->AddComponent<game::Animals_manager>();
    sm->m_Animals_manager = am;

    door = Point("Door", {-1.8f, -0.2f});
    chair = Point("Chair", {-0.6f, -0.2f});
    bigPlace = Point("BigPlace", {-0.5f, -0.1f});
    small = Patient("SmallGiraf", game::EAnimal::small_Giraf);
    big = Patient("BigGiraf", game::EAnimal::big_Giraf);
    closeUp = w.CreateObject("Marks", big->transform());

    room = w.CreateObject("Room")->AddComponent<game::MainMenu_manager>();
    cab = w.CreateObject("Cabinet")->AddComponent<game::Cabinet_manager>();
    cab->m_back_scene = room;
    cab->time_fade = 0.25f;
    cab->m_Pacient_Points = {Leg(door, chair, 0.5f, game::EAnim::seat)};
    cab->m_Pacient_Big_Point = {Leg(bigPlace, bigPlace, 0.05f, game::EAnim::seat)};
    sm->m_Game_Cabinet = cab;
    sm->m_Reception = room;
  }

  void TearDown() override {
    game::Scene_Manager::insta = nullptr;
    game::SoundManager::insta = nullptr;
    world.reset();
    input.reset();
    eng::Input::Reset();
    rig::Fixture::TearDown();
  }

  eng::Transform* Point(const char* name, eng::Vec2 at) {
    eng::Transform* t = world->CreateObject(name)->transform();
    t->setPosition({at.x, at.y, 0});
    return t;
  }

  static game::CPoitsForMover Leg(eng::Transform* a, eng::Transform* b, float time, game::EAnim anim) {
    game::CPoitsForMover l;
    l._point1 = a;
    l._point2 = b;
    l._moveTime = time;
    l._animation = anim;
    return l;
  }

  game::Animal_base* Patient(const char* name, game::EAnimal kind) {
    eng::GameObject* go = world->CreateObject(name);
    auto* a = go->AddComponent<game::Animal_base>();
    auto* mover = go->AddComponent<game::MoverDirector>();
    mover->m_master_animal = a;
    a->m_MoverDirector = mover;
    a->m_Animal = kind;
    am->m_Animals.push_back(a);
    return a;
  }

  // A mark of the big patient: a blinking sprite with a target collider.
  game::SinColorBlinker* Mark(const char* name, eng::Vec2 at, game::ETarget kind, int layer = kTargetLayer) {
    eng::GameObject* go = world->CreateObject(name, closeUp->transform());
    go->setLayer(layer);
    go->setTag("Target");
    go->transform()->setPosition({at.x, at.y, 0});
    go->AddComponent<eng::BoxCollider2D>()->setSize({0.2f, 0.2f});
    auto* r = go->AddComponent<eng::SpriteRenderer>();
    r->color = {0.8f, 0.2f, 0.2f, 1};
    auto* m = go->AddComponent<game::scr_Target_Marker>();
    m->e_Target = kind;
    m->m_Render = r;
    m->m_Renders = {r};
    auto* b = go->AddComponent<game::SinColorBlinker>();
    b->m_render = r;
    b->b_sprite = true;
    return b;
  }

  // An instrument copy registered under its kind; resting at (1.5, y) on screen.
  template <class T> T* Instrument(const char* name, game::EInstrument kind, float y = 0.5f, game::ETarget need = game::ETarget::t1,
                                   int mask = 1 << kTargetLayer) {
    eng::GameObject* go = world->CreateObject(name);
    go->setLayer(kItemLayer);
    go->transform()->setPosition({0, y, 0});
    auto* col = go->AddComponent<eng::BoxCollider2D>();
    col->setSize({0.3f, 0.3f});
    T* it = go->AddComponent<T>();
    it->m_col = col;
    it->e_Instrument = kind;
    it->m_Offset = {-0.5f, 0.5f, 0};
    it->m_RayMask = static_cast<uint32_t>(mask);
    it->e_NeedTarget = need;
    it->m_ItemOffset = {0, 0, -2};
    it->v_move_pre_delay = {0.05f, 0.05f};
    go->SetActive(false);
    bool found = false;
    for (auto& e : im->m_Instruments)
      if (e._instrument == kind) {
        e._item.push_back(it);
        found = true;
      }
    if (!found) im->m_Instruments.push_back({std::string(game::Name(kind)), kind, {it}});
    return it;
  }

  // The horizontal tray with `slots` slots in a column at its left side.
  game::item_Desk* Desk(int slots = 10) {
    auto* d = Instrument<game::item_Desk>("Desk", game::EInstrument::_Desk, 0);
    d->gameObject()->setLayer(0);  // the tray itself is never caught
    d->m_Offset = {-0.6f, 0.8f, 0};
    for (int i = 0; i < slots; ++i) {
      eng::Transform* s = world->CreateObject(("Slot" + std::to_string(i)).c_str(), d->transform())->transform();
      s->setLocalPosition({-0.25f + 0.25f * static_cast<float>(i % 2), 0.8f - 0.2f * static_cast<float>(i / 2), 0});
      d->m_SpawnPoints.push_back(s);
    }
    return d;
  }

  game::CInstrumentAnimal StepOf(game::EInstrument kind, std::vector<game::SinColorBlinker*> marks = {},
                                 std::vector<int> points = {}, bool onDesk = false) {
    game::CInstrumentAnimal s;
    s._name = std::string(game::Name(kind));
    s._instrument = kind;
    s._helps_1 = std::move(marks);
    s._points = std::move(points);
    s._onDesk = onDesk;
    return s;
  }

  // Every component's Init, then the cabinet is entered as a scene switch enters it.
  void Enter(game::EAnimal chosen = game::EAnimal::small_Giraf) {
    if (!inited_) {
      std::vector<game::GameObj_Base*> all;
      world->FindComponents(all, true);
      for (game::GameObj_Base* c : all) c->Init();
      inited_ = true;
    }
    am->Init_AtStart();
    im->Init_AtStart();
    game::Global::game_choosed_animal = chosen;
    cab->SetObjActive(true);
    cab->Init_AtStart();
    cab->ActivateControl();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step();
  }
  void Seconds(float s) { Step(static_cast<int>(s / dt + 0.5f)); }
  template <class F> bool StepUntil(F pred, float seconds = 20) {
    int limit = static_cast<int>(seconds / dt);
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      world->Step();
    }
    return pred();
  }

  // Sits the patient down and answers the hint: the close-up with the first step
  // on its way.
  void ToCloseUp() {
    ASSERT_TRUE(StepUntil([&] { return cab->b_set_in_chair; }));
    cab->StartGame();
    ASSERT_TRUE(StepUntil([&] { return big->gameObject()->activeSelf() && !blocker->enabled(); }));
  }

  static eng::Vec2 Px(eng::Vec3 w) { return {400 + w.x * 200, 200 + w.y * 200}; }
  void Touch(int id, eng::TouchPhase ph, eng::Vec3 at) { eng::Input::Feed(id, ph, Px(at)); }

  // A finger takes the instrument at rest and lets it go over `to`.
  void Drag(game::G_Following_Item* it, eng::Vec3 to, int id = 0) {
    Touch(id, eng::TouchPhase::Began, it->transform()->position());
    Step(3);
    Touch(id, eng::TouchPhase::Moved, to);
    Step(2);
    Touch(id, eng::TouchPhase::Ended, to);
    Step();
  }
  // The point the held instrument must be dragged to for its own centre to sit on `at`
  // (the controller holds it by the grab point, shifted by its offset).
  eng::Vec3 Over(game::G_Following_Item*, eng::Vec3 at) { return at; }

  bool AtRest(const game::G_Following_Item* it) const {
    return it->b_mayTaken && !it->moving() && it->gameObject()->activeInHierarchy();
  }

  std::vector<std::string> JobEvents(const char* ev) {
    std::vector<std::string> out;
    for (auto& e : rig::Events(ev)) out.push_back(e["name"].get<std::string>() + ":" + std::to_string(e.contains("left") ? e["left"].get<int>() : e["count"].get<int>()));
    return out;
  }
};

}  // namespace cabrig
