/*
 * Runs a patient's visit: it is placed or walked in, gets a random choice of target marks for its
 * treatment steps, shows its damages and fades them as it is treated. Both Spawn overloads end in
 * PrepareSpawn, which resets what the last visit changed, so a patient can be used again. Touches
 * and movement events are not handled here but passed to the current area's manager with the
 * patient's m_Animal. The doctor adds a timed phone call that ends in a walk.
 */
#include "game/hospital/animal_base.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/input/following_item.h"
#include "game/instruments/props.h"
#include "game/motion/path_movers.h"
#include "game/motion/time_scale.h"
#include "game/motion/visual_toolkit.h"

namespace game {

namespace {
// Null before a scene manager exists or an area is entered; the forwarding methods below test for
// it and drop the event.
Game_Manager* Current() { return Scene_Manager::insta ? Scene_Manager::insta->m_current_manager : nullptr; }

// Any value other than Target1 and Target2 ends up as Target3. A name the project does not define
// gives a negative number, replaced by layer 0, the layer unpicked marks also get.
int TargetLayer(ELayer layer) {
  const char* name = layer == ELayer::Target1 ? "Target1" : layer == ELayer::Target2 ? "Target2" : "Target3";
  int l = eng::Layers::NameToLayer(name);
  return l >= 0 ? l : 0;
}

void SetAlpha(eng::SpriteRenderer* r, float a) {
  if (!r) return;
  eng::Color c = r->color;
  c.a = a;
  r->color = c;
}

void ShowMark(SinColorBlinker* m, bool shown) {
  if (m && m->gameObject()) m->gameObject()->SetActive(shown);
}
}  // namespace

// Returns 0 for an empty list too, so callers must rule that out before indexing. With n = 4 a
// draw of 0.4 gives 1.2 and so index 1; the first and last index are each reached from half as
// wide a range as an inner one.
int RandomIndex(int n) {
  if (n <= 1) return 0;
  int i = eng::mathf::RoundToInt(eng::Random::value() * static_cast<float>(n - 1));
  return std::clamp(i, 0, n - 1);
}

// Takes the patient back from a spawn point to its own parent and stops its movement before hiding
// it. The collider goes off here and PrepareSpawn does not switch it on again.
void Animal_base::Init_AtStart() {
  if (transform() && m_parent) transform()->SetParent(m_parent, true);
  if (m_Collider) m_Collider->setEnabled(false);
  if (m_MoverDirector) m_MoverDirector->Stop();
  SetObjActive(false);
}

void Animal_base::Spawn(Vec2i _points) {
  // v_non_move_points is the mark for "appear on the spot"; a patient without a mover director is
  // shown the same way, whatever points were asked for.
  if (_points == Global::v_non_move_points || !m_MoverDirector)
    SetObjActive(true);
  else
    m_MoverDirector->Spawn(_points);
  PrepareSpawn();
}

// A null spawn point leaves the patient where it is and still spawns it. Local rotation and scale
// are not reset.
void Animal_base::Spawn(eng::Transform* _spawnPoint, Vec2i _points) {
  if (_spawnPoint && transform()) {
    transform()->SetParent(_spawnPoint, false);
    transform()->setLocalPosition({0, 0, 0});
  }
  Spawn(_points);
}

void Animal_base::PrepareSpawn() {
  DamagesSet(true);
  i_Aid_count_current = i_Aid_count;
  for (item_default_placer* p : m_items_default)
    if (p) p->Init_AtStart();
  // Set 1 must go first: its call clears and records the draws in m_temp_int, which sets 2 and 3
  // replay when b_Synhronize_Helps is on. When it is off, they clear the record and draw for
  // themselves.
  if (!m_Helpers1.empty()) SetHelper(m_Helpers1, v_Instrument_help1, m_Layer1, false);
  if (!m_Helpers2.empty()) SetHelper(m_Helpers2, v_Instrument_help2, m_Layer2, b_Synhronize_Helps);
  if (!m_Helpers3.empty()) SetHelper(m_Helpers3, v_Instrument_help3, m_Layer3, b_Synhronize_Helps);
}

// _instrument packs three settings: x is the step of m_Instrument_order that receives the marks, y
// how many to pick, z whether they show at once. So (2, 1, 0) gives step 2 one mark, hidden for
// now.
void Animal_base::SetHelper(const std::vector<SinColorBlinker*>& _mass, eng::Vec3 _instrument, ELayer _layer,
                            bool _synhro) {
  if (!_synhro) m_temp_int.clear();
  m_temp_helpers.assign(_mass.begin(), _mass.end());
  // The load check keeps y within the candidates; a bad count picks what there is.
  int count = std::clamp(static_cast<int>(_instrument.y), 0, static_cast<int>(m_temp_helpers.size()));
  std::vector<SinColorBlinker*> picked;
  picked.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    int n = static_cast<int>(m_temp_helpers.size());
    int index;
    // A synchronised set follows set 1's draws while they fit its own list; past
    // the end of that sequence, or where set 1's index is beyond this list, it
    // draws afresh (and records nothing).
    if (_synhro && i < static_cast<int>(m_temp_int.size()) && m_temp_int[static_cast<size_t>(i)] < n) {
      index = m_temp_int[static_cast<size_t>(i)];
    } else {
      index = RandomIndex(n);
      if (!_synhro) m_temp_int.push_back(index);
    }
    picked.push_back(m_temp_helpers[static_cast<size_t>(index)]);
    // Removing the pick prevents duplicates and makes later indexes count in the shortened list:
    // draws 2 and 2 from four marks take marks 2 and 3. A synchronised set of four shrinks alike
    // and so lands on the same places.
    m_temp_helpers.erase(m_temp_helpers.begin() + index);
  }
  int step = static_cast<int>(_instrument.x);
  if (step >= 0 && step < static_cast<int>(m_Instrument_order.size()))
    m_Instrument_order[static_cast<size_t>(step)]._helps_1 = picked;
  bool show = _instrument.z != 0;
  int layer = TargetLayer(_layer);
  for (SinColorBlinker* m : picked) {
    if (!m) continue;
    SetAlpha(m->m_render, 1);
    if (eng::GameObject* go = m->gameObject()) {
      go->setTag("Target");
      go->setLayer(layer);
    }
    ShowMark(m, show);
  }
  // What remains was not picked. Its tag and layer are put back because an earlier visit may have
  // made these marks targets.
  for (SinColorBlinker* m : m_temp_helpers) {
    if (!m) continue;
    if (eng::GameObject* go = m->gameObject()) {
      go->setTag("Untagged");
      go->setLayer(0);
    }
    ShowMark(m, false);
  }
}

// Alpha returns to 1 even when hiding, which undoes the fading done by Cured.
void Animal_base::DamagesSet(bool value) {
  for (eng::SpriteRenderer* r : m_Damages) {
    if (!r) continue;
    SetAlpha(r, 1);
    if (r->gameObject()) r->gameObject()->SetActive(value);
  }
  ShowPointer(value && PlanHasXray());
}

void Animal_base::ShowPointer(bool value) {
  if (!m_pointer_blinker) return;
  if (value) {
    ShowMark(m_pointer_blinker, true);
    m_pointer_blinker->Play();
    if (m_pointer_scaler) m_pointer_scaler->Play();
  } else {
    // Stopped while still active, then hidden; showing runs the other way round, activating the
    // mark before Play.
    m_pointer_blinker->Stop();
    ShowMark(m_pointer_blinker, false);
    if (m_pointer_scaler) m_pointer_scaler->Stop();
  }
}

bool Animal_base::PlanHasXray() const {
  return std::any_of(m_Instrument_order.begin(), m_Instrument_order.end(), [](const CInstrumentAnimal& step) {
    return step._instrument == EInstrument::_rentget || step._instrument == EInstrument::_rentgenE2;
  });
}

void Animal_base::Cured() {
  --i_Aid_count_current;
  // An i_Aid_count of 0 or less clears everything on the first treatment and keeps the division
  // below from meeting zero. With 4, alpha goes 0.75, 0.5, 0.25 and the fourth call hides the
  // damages.
  if (i_Aid_count_current <= 0 || i_Aid_count <= 0) {
    DamagesSet(false);
    return;
  }
  float step = 1.0f / static_cast<float>(i_Aid_count);
  for (eng::SpriteRenderer* r : m_Damages) {
    if (!r) continue;
    float a = std::clamp(r->color.a - step, 0.0f, 1.0f);
    SetAlpha(r, a);
    if (a <= 0.05f) {
      DamagesSet(false);
      // DamagesSet has already dealt with the whole list, so going on would fade sprites it has
      // just reset.
      return;
    }
  }
}

eng::AudioClip* Animal_base::GetFearSound() {
  if (m_Fear_sound.empty()) return nullptr;
  return m_Fear_sound[static_cast<size_t>(RandomIndex(static_cast<int>(m_Fear_sound.size())))];
}

void Animal_base::Scared() {
  // The drag controller stays registered with the touch hub: disabling it would
  // take it off the hub. It refuses to grab until the block runs out, which it
  // does on the game clock even when this patient is parked meanwhile.
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_itemController) sm->m_itemController->BlockTaking(kScaredBlockSeconds);
  if (eng::AudioClip* clip = GetFearSound())
    if (SoundManager::insta) SoundManager::insta->PlaySound(clip);
  if (m_MoverDirector && m_MoverDirector->m_Animator) {
    // b_ScaredAnimOne forces the first animation; otherwise the two have about even odds.
    bool first = b_ScaredAnimOne || eng::Random::value() < 0.5f;
    m_MoverDirector->m_Animator->SetTrigger(first ? Global::anim_Scared : Global::anim_Scared_2);
  }
}

void Animal_base::Touched() {
  if (Game_Manager* m = Current()) m->Choosed(m_Animal, true);
}

void Animal_base::StartPoint(int _value) {
  if (Game_Manager* m = Current()) m->StartMovePoint(m_Animal, _value);
}

void Animal_base::ComplitePoint(int _value) {
  if (Game_Manager* m = Current()) m->CompliteMovePoint(m_Animal, _value);
}

void Animal_base::CompliteAnimation(EAnim _animation) {
  if (Game_Manager* m = Current()) m->CompliteMoveAnimation(m_Animal, _animation);
}

// ---------------------------------------------------------------- Animal_Doctor

void Animal_Doctor::PhoneCall() {
  // Ends the wait of an earlier call, so a repeated one cannot start the walk twice; other
  // routines running on this component stop as well.
  StopAllRoutines();
  StartRoutine(IPhoneCall());
}

eng::Routine Animal_Doctor::IPhoneCall() {
  if (m_MoverDirector && m_MoverDirector->m_Animator) m_MoverDirector->m_Animator->SetTrigger(Global::anim_Talk);
  co_await eng::WaitSeconds(f_PhoneTalkDelay);
  // The doctor is already in view: the walk out needs none of the spawn steps.
  if (m_MoverDirector) m_MoverDirector->Play(v_AfterPhoneMovePoints);
}

}  // namespace game
