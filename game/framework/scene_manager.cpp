/*
 * Starts the game and moves it between areas as a small state machine over phase_. Awake collects
 * the scene's components and asks the SDK; the answer runs every Init in a fixed order and enters
 * the start menu straight from the dark step. After that SwitchScene sets the pair m_old_Scene and
 * m_new_Scene, and the fade overlay and the interstitial call the later steps back. Each of those
 * steps returns unless phase_ is the one it follows, so a repeated or outdated fade callback
 * changes nothing. m_current_manager is the area last entered, and lastTrack the music last
 * chosen.
 */
#include "game/framework/scene_manager.h"
#include "game/framework/global.h"

#include "engine/core/trace.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "game/framework/effects.h"
#include "game/framework/fade_script.h"
#include "game/framework/game_manager.h"
#include "game/framework/m_timer.h"
#include "game/framework/ports.h"
#include "game/framework/registries.h"
#include "game/framework/screen_layout.h"
#include "game/framework/sdk_link.h"
#include "game/framework/sound_manager.h"
#include "game/framework/ui_manager.h"
#include "game/input/buttons.h"
#include "game/input/fingers.h"
#include "game/input/following_item.h"
#include "game/input/touch_input.h"
#include "game/minigames/finale.h"
#include "game/motion/path_movers.h"
#include "game/motion/visual_toolkit.h"

namespace game {

Scene_Manager::Scene_Manager(const Scene_Manager& o) : eng::Component(o) {
  // A copy takes the settings only.
  _corr = o._corr;
  _GOs = o._GOs;
  _scenes = o._scenes;
  fadeStartEnd = o.fadeStartEnd;
  fadeMiddle = o.fadeMiddle;
}

// Clears insta only if it still points here, so an instance that has since taken over in its own
// Awake stays reachable.
Scene_Manager::~Scene_Manager() {
  if (insta == this) insta = nullptr;
}

std::string Scene_Manager::SceneName(const Game_Manager* m) { return m ? m->TypeName() : ""; }

// Compares the output size with the stored one each frame; 0 x 0 means none is stored yet. A start
// at 1280x720 is only recorded, and a later turn to 720x1280 lays the screen out once, since the
// new size is stored before the call.
void Scene_Manager::LateUpdate() {
  const int w = eng::Screen::width(), h = eng::Screen::height();
  if (w == layoutW_ && h == layoutH_) return;
  const bool first = layoutW_ == 0 && layoutH_ == 0;
  layoutW_ = w;
  layoutH_ = h;
  // The first size is the one the scene started with and was laid out for.
  if (!first) RelayoutScreen(*this);
}

void Scene_Manager::Awake() {
  insta = this;
  if (zelkAsked_) return;
  // The lists must be filled before the SDK is asked, because OnZelkCreate initialises everything
  // through them and may be called from within the request.
  f_CollectAllObjects();
  zelkAsked_ = true;
  SdkLink::Get().IsZelk([this] { OnZelkCreate(); });
}

void Scene_Manager::OnZelkCreate() {
  SdkLink::Get().StartingFrom50([] { SdkLink::Get().BannerShow(); });
  if (m_itemController && m_itemController->gameObject()) m_itemController->gameObject()->SetActive(false);
  if (m_FinalSalut) m_FinalSalut->SetObjActive(false);
  if (m_fader && m_fader->gameObject()) m_fader->gameObject()->SetActive(true);
  for (Game_Manager* m : {m_StartMenu, m_Reception, m_RoadTrip, m_Game_Cabinet, m_Game_AidCar})
    if (m) m->SetObjActive(false);
  InitAllSceneManagers();
  if (m_fader) m_fader->Init(1);
  // The blocker the scene starts with (every later change is traced where it is switched).
  if (m_fader && m_fader->m_collider) eng::trace::Emit("touch_block", {{"on", m_fader->m_collider->enabled()}});
  lastTrack = EMusic::none;
  m_old_Scene = nullptr;
  m_new_Scene = m_StartMenu;
  float soundFade = m_sound_manager ? m_sound_manager->time_fade_sound : 0.25f;
  // With the default fadeMiddle of 0.75 and a sound fade of 0.25 this gives 0.75 - 0.05 - 0.25 =
  // 0.45, the value SwitchScene hands to SoudFade.
  fadeMiddleMod = fadeMiddle - 0.05f - soundFade;
  eng::trace::Emit("scene_switch", {{"from", ""}, {"to", SceneName(m_new_Scene)}});
  phase_ = SwitchPhase::FadingOut;  // nothing to fade out: straight to the dark step
  SwitchMiddle();
}

void Scene_Manager::f_CollectAllObjects() {
  eng::World* w = world();
  if (!w) return;
  _corr.clear();
  _GOs.clear();
  _scenes.clear();
  // One walk over every object (inactive ones included), depth first as the scene is laid
  // out: each list in the order a search of the whole scene would give. An area manager
  // collects the game objects of its own object and of everything below it.
  std::vector<Game_Manager*> around;  // the area managers whose objects the walk is inside
  auto visit = [&](auto& self, eng::GameObject* go) -> void {
    size_t outer = around.size();
    // Managers are gathered before any game object of this object is handed out, so a component
    // listed ahead of its manager still reaches that manager's list.
    for (const auto& c : go->components())
      if (auto* m = dynamic_cast<Game_Manager*>(c.get())) {
        m->m_all_GameObj.clear();
        around.push_back(m);
      }
    for (const auto& c : go->components()) {
      if (auto* x = dynamic_cast<xCorrection*>(c.get())) _corr.push_back(x);
      auto* g = dynamic_cast<GameObj_Base*>(c.get());
      if (!g) continue;
      if (auto* m = dynamic_cast<Game_Manager*>(g)) _scenes.push_back(m);
      else _GOs.push_back(g);
      // An area manager nested under another is listed by the outer one but never by itself. With
      // A at the root and C on a child, the child's other game objects go to both A and C, while C
      // goes to A only.
      for (Game_Manager* m : around)
        if (m != g) m->m_all_GameObj.push_back(g);
    }
    for (eng::Transform* child : go->transform()->children()) self(self, child->gameObject());
    // Drops the managers found on this object, so its siblings are not credited to them.
    around.resize(outer);
  };
  for (eng::GameObject* root : w->roots()) visit(visit, root);
}

// The shared managers get Init_AtStart only after every Init has run, so the object and transform
// cached there are ready. The timer is also a GameObj_Base: if the walk found it, its Init runs
// again with _GOs and has to bear that.
void Scene_Manager::InitAllSceneManagers() {
  if (m_Timer) m_Timer->Init();
  if (m_InputClass) m_InputClass->InitHub();
  for (xCorrection* c : _corr)
    if (c) c->Init();
  for (GameObj_Base* go : _GOs)
    if (go) go->Init();
  for (Game_Manager* m : _scenes)
    if (m) m->Init();
  if (m_sound_manager) m_sound_manager->Init_AtStart();
  if (m_UI_manager) m_UI_manager->Init_AtStart();
  if (m_Animals_manager) m_Animals_manager->Init_AtStart();
  if (m_Effect_manager) m_Effect_manager->Init_AtStart();
  if (m_Fingers_manager) m_Fingers_manager->Init_AtStart();
  if (m_Instrument_manager) m_Instrument_manager->Init_AtStart();
}

// ---------------------------------------------------------------- switching

void Scene_Manager::SwitchScene(Game_Manager* _old, Game_Manager* _new) {
  BlockControlCollider(true, this);
  // A switch into a treatment names the patient the child chose.
  if (_new && (_new == m_Game_Cabinet || _new == m_Game_AidCar))
    eng::trace::Emit("scene_switch", {{"from", SceneName(_old)}, {"to", SceneName(_new)},
                                      {"patient", std::string(Name(Global::game_choosed_animal))}});
  else
    eng::trace::Emit("scene_switch", {{"from", SceneName(_old)}, {"to", SceneName(_new)}});
  // An area without a track of its own yields lastTrack and so counts as no change. Going from
  // m_Game_Cabinet to m_Game_AidCar keeps game1 playing, as both map to it.
  bool newTrack = GetTrack(_new) != lastTrack;
  if (phase_ == SwitchPhase::Dark) {
    // The interstitial request of this switch is open: its answer continues the
    // switch into the area asked for last, with the back button that area wants.
    m_new_Scene = _new;
    CheckBackButton();
  } else {
    if (m_sound_manager) m_sound_manager->SoudFade(fadeMiddleMod);
    m_old_Scene = _old;
    m_new_Scene = _new;
    // If the previous switch was still fading in, this also cancels its last step:
    // NewEnableControl finds FadingOut and gives the area being left no control.
    phase_ = SwitchPhase::FadingOut;
    if (m_fader) {
      m_fader->AddCBFunc(this, "SwitchMiddle");
      StartFade(1);
    } else {
      SwitchMiddle();
    }
  }
  if (newTrack && m_sound_manager && m_sound_manager->m_isMusicPlay) {
    // The fade still running from an earlier switch is stopped by name first, so two of them never
    // work on the music together.
    StopRoutine("IMusicFade");
    StartRoutine(m_sound_manager->IMusicFade(false, false), "IMusicFade");
  }
}

void Scene_Manager::StartFade(float alpha, float _time) {
  if (m_fader) m_fader->StartFade(alpha, _time);
}

void Scene_Manager::StartFade(float alpha) {
  // Until the first SwitchScene there is no old area, so the start-up fade takes fadeStartEnd (1
  // by default); a switch between two areas takes fadeMiddle (0.75).
  StartFade(alpha, (!m_old_Scene || !m_new_Scene) ? fadeStartEnd : fadeMiddle);
}

void Scene_Manager::BlockControlCollider(bool value, eng::Component* _scr) {
  if (!m_fader || !m_fader->m_collider) return;
  bool was = m_fader->m_collider->enabled();
  m_fader->m_collider->setEnabled(value);
  // Tests wait on this for the moment a screen really takes touches.
  if (was != value) eng::trace::Emit("touch_block", {{"on", value}});
}

void Scene_Manager::BackGameButton(eng::Component* _script) {
  if (m_Back_Button) m_Back_Button->SetReceiver(_script);
}

void Scene_Manager::CheckBackButton() {
  // Reads m_new_Scene, so the target has to be set before this is called.
  if (m_Back_Button) m_Back_Button->SetObjActive(m_new_Scene != m_StartMenu);
}

void Scene_Manager::SwitchMiddle() {
  if (phase_ != SwitchPhase::FadingOut) return;
  phase_ = SwitchPhase::Dark;
  // This is the same camera home RelayoutScreen uses while placing the anchors, so a new area
  // starts with the view they were placed for.
  if (m_Camera) {
    if (eng::Transform* t = m_Camera->transform()) t->setPosition({0, 0, -10});
    m_Camera->orthographicSize = 1;
  }
  if (m_Timer) m_Timer->ResumeGame(0);
  CheckBackButton();
  if (m_old_Scene) {
    // DisableManager goes to the area last entered, while the caller's _old is the one hidden.
    // Callers should therefore pass the active area, as Exit does.
    if (m_current_manager) {
      eng::trace::Emit("scene_exit", {{"scene", SceneName(m_current_manager)}});
      m_current_manager->DisableManager();
    }
    m_old_Scene->SetObjActive(false);
    // The pictures of the area left go once a frame has been drawn without it.
    eng::Texture::ReleaseUndrawnAfterNextDraw();
  }
  if (m_FinalSalut) m_FinalSalut->Off_Objects();
  if (b_first_init) {
    SwitchMiddleEND();
    return;
  }
  InputClass* hub = m_InputClass;
  // Shared by the copies of the callback and outliving this call. The phase check alone would not
  // do: a second answer to this request could arrive while a later switch is Dark and end that one
  // early.
  auto answered = std::make_shared<bool>(false);
  SdkLink::Get().InterstitialShow(
      [hub](bool isBeforeShowing) {
        if (hub) hub->SetWork(!isBeforeShowing);
      },
      [this, hub, answered](int) {
        if (*answered) return;  // one answer per request
        *answered = true;
        // Turns the hub back on even if the first callback reported the start of the showing but
        // not its end.
        if (hub) hub->SetWork(true);
        SwitchMiddleEND();
      });
}

void Scene_Manager::SwitchMiddleEND() {
  if (phase_ != SwitchPhase::Dark) return;
  phase_ = SwitchPhase::FadingIn;
  b_first_init = false;
  if (m_sound_manager) m_sound_manager->SetDefaulVolume();
  if (m_new_Scene) {
    // The banner's strip takes the new area's colour while the screen is still dark.
    if (m_new_Scene->c_BannerFonColor.a > 0) SdkLink::Get().BannerFonColor(m_new_Scene->c_BannerFonColor);
    m_new_Scene->SetObjActive(true);
    m_new_Scene->Init_AtStart();
    m_current_manager = m_new_Scene;
    eng::trace::Emit("scene_enter", {{"scene", SceneName(m_new_Scene)}});
  }
  if (m_fader) {
    m_fader->AddCBFunc(this, "NewEnableControl");
    StartFade(0);
  }
  SetNewTrack(m_new_Scene);
  // Without a fader no callback would come, so control is handed over here, once the track has
  // been set.
  if (!m_fader) NewEnableControl();
}

void Scene_Manager::NewEnableControl() {
  if (phase_ != SwitchPhase::FadingIn) return;
  phase_ = SwitchPhase::Idle;
  if (m_new_Scene) {
    eng::trace::Emit("scene_control", {{"scene", SceneName(m_new_Scene)}});
    m_new_Scene->ActivateControl();
  }
}

// ---------------------------------------------------------------- services

void Scene_Manager::FinalSalut() {
  if (!m_FinalSalut) return;
  m_FinalSalut->SetObjActive(true);
  m_FinalSalut->Initilization();
  m_FinalSalut->SpawnEffect(0.25f, 15, 5);
}

void Scene_Manager::ItemPlaced(eng::Vec3 _pos, eng::Transform* _parent, ESound _magic) {
  // The camera's home is at z -10, so a smaller z is nearer to it: an item at z 2 gets its effect
  // at z 1, in front of it.
  if (m_Effect_manager)
    m_Effect_manager->SpawnEffect(EEffect::eff_ItemPlaced, {_pos.x, _pos.y, _pos.z - 1}, _parent, {1, 1, 1, 1});
  if (m_sound_manager) m_sound_manager->PlaySound(_magic);
}

void Scene_Manager::Exit() { SwitchScene(m_current_manager, m_StartMenu); }

EMusic Scene_Manager::GetTrack(const Game_Manager* _new) const {
  if (!_new) return lastTrack;
  if (_new == m_StartMenu) return EMusic::startMenu;
  if (_new == m_Reception) return EMusic::mainMenu;
  if (_new == m_RoadTrip) return EMusic::road;
  if (_new == m_Game_Cabinet || _new == m_Game_AidCar) return EMusic::game1;
  return lastTrack;
}

// lastTrack is changed after StartTrack, which needs both the new track and the outgoing one. It
// is updated even without a sound manager, so later comparisons stay right.
void Scene_Manager::SetNewTrack(const Game_Manager* _new) {
  EMusic track = GetTrack(_new);
  if (track == lastTrack) return;
  if (m_sound_manager) m_sound_manager->StartTrack(track, lastTrack);
  lastTrack = track;
}

}  // namespace game
