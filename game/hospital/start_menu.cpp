/*
 * Runs the start menu: cars that keep driving past, and the buttons for playing, settings and
 * quitting. Cars are reused: a finished car switches itself off, and the randomizer treats
 * switched-off cars as free to send again. The manager starts the traffic and its sound, slides
 * the Play button in and lifts the touch block after that. Leaving by Play and opening a question
 * exclude each other, through the running IPlay routine on one side and g_asking on the other.
 */
#include "game/hospital/start_menu.h"

#include "game/input/touch_input.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/framework/global.h"
#include "game/framework/ports.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/framework/ui_manager.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/ui/sliding_buttons.h"
#include "sdk/core/facades/zelk_facades.h"

namespace game {

// ================================================================ Car_Animal

void Car_Animal::Spawn() {
  if (m_MoverDirector) m_MoverDirector->Spawn(Vec2i{-1, -1});
}

// The wheels follow the animation of the leg being started; an animation other than stop or move
// leaves them as they are.
void Car_Animal::StartPoint(int _value) {
  if (!m_MoverDirector || _value < 0 || _value >= static_cast<int>(m_MoverDirector->m_Points.size())) return;
  EAnim a = m_MoverDirector->m_Points[_value]._animation;
  for (eng::ClipPlayer* w : m_Wheels) {
    if (!w) continue;
    if (a == EAnim::stop) w->Stop();
    else if (a == EAnim::move) w->Play();
  }
}

// Switching the object off is also what returns the car to the pool, as CollectFree looks for
// inactive cars.
void Car_Animal::Complite() { SetObjActive(false); }

// ================================================================ StartMenu_Car_Randomizer

void StartMenu_Car_Randomizer::Init() {
  GameObj_Base::Init();
  // The leg times are recorded once, before Relayout first changes them. A second Init must not
  // record again, or it would take scaled times for authored ones: 4 s at factor 1.5 would become
  // 6 and then 9.
  if (authoredLegTimes_.empty())
    for (Car_Animal* car : m_Cars) {
      // An entry is added even for a missing car, so that an index means the same car in both
      // lists.
      std::vector<float>& times = authoredLegTimes_.emplace_back();
      if (car && car->m_MoverDirector)
        for (const CPoitsForMover& leg : car->m_MoverDirector->m_Points) times.push_back(leg._moveTime);
    }
  Relayout();
}

void StartMenu_Car_Randomizer::Relayout() {
  Scene_Manager* sm = Scene_Manager::insta;
  eng::Transform* left = sm ? sm->m_AnchorLeft : nullptr;
  eng::Transform* right = sm ? sm->m_AnchorRight : nullptr;
  if (left)
    for (eng::Transform* p : m_Left_points)
      if (p) {
        eng::Vec3 v = p->position();
        v.x = left->position().x + m_Offset.x;
        p->setPosition(v);
      }
  if (!right) return;
  for (eng::Transform* p : m_Right_points)
    if (p) {
      eng::Vec3 v = p->position();
      v.x = right->position().x + m_Offset.y;
      p->setPosition(v);
    }
  // Cars keep their speed on any screen width.
  const float k = right->position().x / 2.4f;
  for (size_t c = 0; c < m_Cars.size() && c < authoredLegTimes_.size(); ++c) {
    Car_Animal* car = m_Cars[c];
    if (!car || !car->m_MoverDirector) continue;
    std::vector<CPoitsForMover>& legs = car->m_MoverDirector->m_Points;
    // Scales from the recorded time, not the current one, so repeated calls do not build up. With
    // the right edge at x 3, k is 1.25 and a 4 s leg takes 5 s.
    for (size_t i = 0; i < legs.size() && i < authoredLegTimes_[c].size(); ++i) legs[i]._moveTime = authoredLegTimes_[c][i] * k;
  }
}

void StartMenu_Car_Randomizer::Init_AtStart() {
  for (Car_Animal* car : m_Cars)
    if (car) car->SetObjActive(false);
  m_Cars_free.clear();
}

void StartMenu_Car_Randomizer::CollectFree() {
  m_Cars_free.clear();
  // activeSelf is the car's own switch, so hiding a parent does not make a driving car count as
  // free.
  for (Car_Animal* car : m_Cars)
    if (car && car->gameObject() && !car->gameObject()->activeSelf()) m_Cars_free.push_back(car);
}

void StartMenu_Car_Randomizer::StartRandomize() {
  // A restart must not leave the earlier ICars loop running beside the new one.
  StopAllRoutines();
  CollectFree();
  for (float start : {0.0f, 0.3f, 0.6f}) SpawnFreeCar(start);
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(ICars(), "ICars");
}

void StartMenu_Car_Randomizer::SpawnFreeCar(float _start_pos) {
  // The list is refilled only when used up; if every car is still out, none is sent.
  if (m_Cars_free.empty()) CollectFree();
  if (m_Cars_free.empty()) return;
  // Rounding gives the two ends half the chance of the middle: with 4 free cars the product runs
  // from 0 to 3, and index 0 covers only 0 to 0.5 while index 1 covers 0.5 to 1.5.
  int i = eng::mathf::RoundToInt(eng::Random::value() * static_cast<float>(m_Cars_free.size() - 1));
  i = std::clamp(i, 0, static_cast<int>(m_Cars_free.size()) - 1);
  Car_Animal* car = m_Cars_free[i];
  m_Cars_free.erase(m_Cars_free.begin() + i);
  if (car->m_MoverDirector) car->m_MoverDirector->SetTime(_start_pos);
  car->Spawn();
  if (car->m_Animal == EAnimal::Doctor)
    if (SoundManager* snd = SoundManager::insta) snd->PlaySound(a_AidCarSound);
}

eng::Routine StartMenu_Car_Randomizer::ICars() {
  for (;;) {
    co_await eng::WaitSeconds(eng::Random::Range(m_Resp_Delay.x, m_Resp_Delay.y));
    CollectFree();
    SpawnFreeCar(0);
  }
}

// ================================================================ StartMenu_manager

UI_Button_Move* StartMenu_manager::Holder(GameObj_Base* b) { return dynamic_cast<UI_Button_Move*>(b); }

void StartMenu_manager::SetWork(bool value) {
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_InputClass) sm->m_InputClass->SetWork(value);
}

void StartMenu_manager::Init_AtStart() {
  Game_Manager::Init_AtStart();
  // Play is not placed here; ActivateControl brings it in.
  if (UI_Manager* ui = UI_Manager::_this())
    for (GameObj_Base* b : {ui->button_Zelk, ui->button_Rate, ui->button_Exit})
      if (UI_Button_Move* h = Holder(b)) h->AtScreenPos();
  if (m_Car_randomizer) m_Car_randomizer->StartRandomize();
  if (SoundManager* snd = SoundManager::insta) snd->PlaySoundLoop(a_CarMove);
}

void StartMenu_manager::ActivateControl() {
  UI_Button_Move* play = nullptr;
  if (UI_Manager* ui = UI_Manager::_this()) play = Holder(ui->button_Play);
  float wait = 0.1f;
  if (play) {
    play->GetOn(true);
    // Touches stay blocked until Play has had time to arrive: a delay of 0.5 s and a move of 1 s
    // make the wait 1.6 s.
    wait += play->f_On_Delay + play->f_MoveTime.x;
  }
  StopRoutine("IUnblock");
  StartRoutine(IUnblock(wait), "IUnblock");
}

eng::Routine StartMenu_manager::IUnblock(float delay) {
  co_await eng::WaitSeconds(delay);
  // A switch that began meanwhile keeps its touches blocked.
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm && sm->m_current_manager == this && sm->phase() == Scene_Manager::SwitchPhase::Idle)
    sm->BlockControlCollider(false, this);
}

void StartMenu_manager::Complite(const std::string& _string, bool _value) {
  if (_string == Global::str_UI_button && _value && m_PlayAsyncScale) m_PlayAsyncScale->Play();
}

namespace {
// The quit question or the settings are open over the start menu. Two buttons pressed
// close together both answer after their press animation: the menu then must not leave
// for the waiting room under the question (it stayed open, unseen, beneath the advert
// and the waiting room, and a tap there quit the game), nor ask it on the way out.
bool g_asking = false;
}  // namespace

void StartMenu_manager::Play() {
  // One press leads to one switch: a second press while leaving is ignored.
  if (IsRoutineRunning("IPlay")) return;
  if (g_asking) {
    eng::log::Info("start menu: a question is open; Play is not taken");
    return;
  }
  StartRoutine(IPlay(), "IPlay");
}

eng::Routine StartMenu_manager::IPlay() {
  if (m_PlayAsyncScale) m_PlayAsyncScale->Stop();
  UI_Manager* ui = UI_Manager::_this();
  UI_Button_Move* play = ui ? Holder(ui->button_Play) : nullptr;
  float pressed = play ? play->FirstButtonPressTime() : 0.0f;
  if (pressed > 0) co_await eng::WaitSeconds(pressed);
  if (play) play->GetAway(true);
  if (ui)
    for (GameObj_Base* b : {ui->button_Zelk, ui->button_Rate, ui->button_Exit})
      if (UI_Button_Move* h = Holder(b))
        if (h->m_col) h->m_col->setEnabled(false);
  // Together with the first wait this makes one second from press to switch, for press times up to
  // a second: 0.3 s, then 0.7 s.
  co_await eng::WaitSeconds(1 - pressed);
  if (Scene_Manager* sm = Scene_Manager::insta) sm->SwitchScene(this, sm->m_Reception);
}

void StartMenu_manager::Zelk() {
  if (IsRoutineRunning("IPlay")) {
    eng::log::Info("start menu: on the way to the waiting room; the settings are not opened");
    return;
  }
  sdk::IZelkCenter* center = sdk::ZelkFacades::Center();
  if (!center) {
    eng::log::Info("start menu: no SDK centre for the settings");
    return;
  }
  center->ShowSetting(
      [](bool isBeforeShowing) {
        SoundManager* snd = SoundManager::insta;
        g_asking = isBeforeShowing;
        if (isBeforeShowing) {
          SetWork(false);
          if (snd) snd->SetPauseOn();
        } else {
          SetWork(true);
          if (snd) {
            snd->UpdateChange();
            snd->SetPauseOff();
          }
        }
      },
      [] {
        // g_asking has to be cleared on this path too; left set, it would make Play refuse every
        // press.
        g_asking = false;
        SetWork(true);
      });
}

void StartMenu_manager::Exit() {
  if (IsRoutineRunning("IPlay")) {
    eng::log::Info("start menu: on the way to the waiting room; the quit question is not asked");
    return;
  }
  sdk::IZelkCenterExtra* extra = sdk::ZelkFacades::CenterExtra();
  if (!extra) {
    eng::log::Info("start menu: no SDK centre for the quit question");
    return;
  }
  // Touches and flag are both set before the call, since an answer given inside it would otherwise
  // be overwritten and the menu would stay blocked.
  SetWork(false);
  g_asking = true;
  extra->AppQuitTry([](sdk::EButtonResponse r) {
    g_asking = false;
    if (r == sdk::EButtonResponse::_YES)
      if (sdk::IZelkCenter* center = sdk::ZelkFacades::Center()) center->AppQuit();
    SetWork(true);
  });
}

void StartMenu_manager::DisableManager() {
  // Play is not in the list because IPlay sends that button away itself.
  if (UI_Manager* ui = UI_Manager::_this())
    for (GameObj_Base* b : {ui->button_Zelk, ui->button_Rate, ui->button_Exit})
      if (b) b->SetObjActive(false);
}

}  // namespace game
