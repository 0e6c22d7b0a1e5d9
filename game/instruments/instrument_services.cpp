/*
 * Free functions that let an instrument act on the running scene without holding managers of its
 * own. Calls about jobs go through Area(), which asks the scene manager for its current area again
 * on each call, so no area pointer goes stale here. Sounds, hints and patient lookups fetch their
 * manager in the same way, and a missing manager or a null clip ends the call quietly. No state is
 * kept between calls; the one-time flag of a hint belongs to the caller.
 */
#include "game/instruments/instrument_services.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "game/framework/game_manager.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/input/fingers.h"
#include "game/hospital/animal_base.h"
#include "game/input/following_item.h"

namespace game::inst {

namespace {

SoundManager* Sound() { return SoundManager::insta; }

eng::Routine IHint(G_Following_Item* item, int finger, eng::Transform* from, eng::Transform* to, float delay) {
  if (delay > 0) co_await eng::WaitSeconds(delay);
  StartHint(*item, finger, from, to);
}

}  // namespace

Game_Manager* Area() {
  Scene_Manager* sm = Scene_Manager::insta;
  return sm ? sm->m_current_manager : nullptr;
}

void SetJob(const std::string& job, int count) {
  if (Game_Manager* m = Area()) m->SetJob(job, count);
}

void JobDone(const std::string& job) {
  if (Game_Manager* m = Area()) m->JobComplited(job);
}

int JobsLeft() {
  Game_Manager* m = Area();
  return m ? m->m_JobCounter : 0;
}

void ItemOnResp() {
  if (Game_Manager* m = Area()) m->Item_On_Resp();
}

void Placed(eng::Vec3 at, ESound sound) {
  if (Scene_Manager* sm = Scene_Manager::insta) sm->ItemPlaced(at, nullptr, sound);
}

void Play(ESound sound) {
  if (sound != ESound::s_None)
    if (SoundManager* s = Sound()) s->PlaySound(sound);
}

void Play(eng::AudioClip* clip) {
  if (clip)
    if (SoundManager* s = Sound()) s->PlaySound(clip);
}

void Loop2(eng::AudioClip* clip) {
  if (clip)
    if (SoundManager* s = Sound()) s->PlaySoundLoop_2(clip);
}

void StopLoop2() {
  if (SoundManager* s = Sound()) s->StopSoundLoop_2();
}

void Loop3(eng::AudioClip* clip) {
  if (clip)
    if (SoundManager* s = Sound()) s->PlaySoundLoop_3(clip);
}

void Loop3(ESound sound) {
  if (sound != ESound::s_None)
    if (SoundManager* s = Sound()) s->PlaySoundLoop_3(sound);
}

void StopLoop3() {
  if (SoundManager* s = Sound()) s->StopSoundLoop_3();
}

void DropHeld() {
  Scene_Manager* sm = Scene_Manager::insta;
  if (!sm) return;
  if (auto* ctrl = dynamic_cast<TouchItemControl*>(sm->m_itemController)) ctrl->ItemFree();
}

void StartHint(G_Following_Item& item, int finger, eng::Transform* from, eng::Transform* to) {
  if (finger < 0 || finger >= static_cast<int>(item.m_Help_Fingers.size())) return;
  Fingers_Manager* fm = Fingers_Manager::insta;
  if (!fm) return;
  // Works on a copy, so the authored record keeps its own points for the next run.
  CFingerPrms prm = item.m_Help_Fingers[finger];
  if (from) {
    if (prm._points.empty()) prm._points.push_back(from);
    else prm._points[0] = from;
  }
  if (to) {
    // A record with one authored point A and no from becomes {A, to}; a longer record keeps its
    // points from the third on.
    if (prm._points.size() < 2) prm._points.resize(2, from);
    prm._points[1] = to;
  }
  fm->StartFinger(prm);
}

bool FirstTimeHint(bool& flag, G_Following_Item& item, int finger, eng::Transform* from, eng::Transform* to,
                   float delay) {
  if (!flag) return false;
  // Cleared before the start, so the hint counts as used even when StartHint finds no such finger.
  flag = false;
  // An item that is not active in the scene gets its hint at once and the delay is dropped.
  if (delay > 0 && item.gameObject() && item.gameObject()->activeInHierarchy())
    item.StartRoutine(IHint(&item, finger, from, to, delay), "IFirstTimeHint");
  else
    StartHint(item, finger, from, to);
  return true;
}

Instruments_manager* Instruments() {
  Scene_Manager* sm = Scene_Manager::insta;
  return sm ? sm->m_Instrument_manager : nullptr;
}

GameObj_Base* Patient() {
  Scene_Manager* sm = Scene_Manager::insta;
  Game_Manager* m = Area();
  if (!sm || !sm->m_Animals_manager || !m) return nullptr;
  return sm->m_Animals_manager->GetAnimal(m->GetCurrentAnimal());
}

eng::Animator* AnimatorOf(GameObj_Base* character) {
  if (!character || !character->gameObject()) return nullptr;
  if (auto* a = character->gameObject()->GetComponent<eng::Animator>()) return a;
  return character->gameObject()->GetComponentInChildren<eng::Animator>(true);
}

void Trigger(GameObj_Base* character, const std::string& trigger) {
  if (eng::Animator* a = AnimatorOf(character)) a->SetTrigger(trigger);
}

void PatientTrigger(const std::string& trigger) { Trigger(Patient(), trigger); }

int PickIndex(size_t n) {
  if (n <= 1) return 0;
  // The end entries get half the share of an inner one. For n = 3, u = 0.2 gives 0.4 and index 0,
  // u = 0.6 gives 1.2 and index 1, u = 0.9 gives 1.8 and index 2.
  int i = eng::mathf::RoundToInt(eng::Random::value() * static_cast<float>(n - 1));
  return i < 0 ? 0 : (i >= static_cast<int>(n) ? static_cast<int>(n) - 1 : i);
}

void Retag(eng::GameObject* go, const std::string& tag, const std::string& layer) {
  if (!go) return;
  go->setTag(tag);
  int l = eng::Layers::NameToLayer(layer);
  // An unknown layer name falls back to layer 0 instead of passing on a negative index.
  go->setLayer(l < 0 ? 0 : l);
}

}  // namespace game::inst
