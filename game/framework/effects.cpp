/*
 * Shows, hides and recycles pooled effects. SpawnEffect takes a hidden member of the matching
 * entry, or copies the first member when there is none, and the member's Spawn places and shows
 * it. No separate busy flag exists: hiding the object is what returns a member to the pool.
 */
#include "game/framework/effects.h"

#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"

#include "engine/render/particles.h"

namespace game {

namespace {
// Looks at the object's own flag, not the hierarchy, so a member below a hidden parent still
// counts as busy until ParkOrphans takes it back.
bool Shown(const Effect_base* e) { return e && e->gameObject() && e->gameObject()->activeSelf(); }
}  // namespace

void Effect_base::Init_AtStart() {
  if (transform() && m_parent != transform()->parent()) transform()->SetParent(m_parent, true);
  SetObjActive(false);
}

void Effect_base::Spawn(eng::Vec3 _spawnPoint, eng::Transform* _parent, eng::Color _color) {
  if (eng::Transform* t = transform()) {
    t->setPosition(_spawnPoint + m_Offset);
    if (_parent) t->SetParent(_parent, true);
  }
  SetObjActive(true);
  if (a_Spawn_Sound != ESound::s_None)
    if (SoundManager* snd = SoundManager::insta) snd->PlaySound(a_Spawn_Sound);
}

void Effect_disable_by_time::Spawn(eng::Vec3 _spawnPoint, eng::Transform* _parent, eng::Color _color) {
  Effect_base::Spawn(_spawnPoint, _parent, _color);
  // Ends the timer of an earlier spawn. With a delay of 1 s and a second spawn at 0.6 s, the old
  // timer would otherwise hide the effect at 1.0 s instead of 1.6 s.
  StopRoutine("IDisable");
  StartRoutine(IDisable(f_TimeDelay), "IDisable");
}

eng::Routine Effect_disable_by_time::IDisable(float delay) {
  co_await eng::WaitSeconds(delay);
  // Back to the pool: under the effect manager's object, hidden.
  Effect_Manager* owner = Scene_Manager::insta ? Scene_Manager::insta->m_Effect_manager : nullptr;
  // Without an effect manager from the scene manager, the pool is looked for on the object of
  // m_parent.
  if (!owner && m_parent) owner = m_parent->gameObject()->GetComponent<Effect_Manager>();
  if (owner && transform()) transform()->SetParent(owner->transform(), true);
  Init_AtStart();
}

void Effect_PS_Explode::Spawn(eng::Vec3 _spawnPoint, eng::Transform* _parent, eng::Color _color) {
  Effect_base::Spawn(_spawnPoint, _parent, _color);
  if (m_Ps) {
    m_Ps->startColor = _color;
    m_Ps->Emit(1);
  }
}

Effect_base* Effect_Manager::SpawnEffect(EEffect _effect, eng::Vec3 _spawnPoint, eng::Transform* _parent,
                                         eng::Color _color) {
  if (_effect == EEffect::none) return nullptr;
  // Done before the search, so that members stranded under inactive parents can be reused instead
  // of causing a copy.
  ParkOrphans();
  Effect_base* result = nullptr;
  // Every entry of the requested kind spawns one member; the last one spawned is returned.
  for (CEffect& entry : m_Effects) {
    if (entry._effect != _effect) continue;
    Effect_base* member = nullptr;
    for (Effect_base* e : entry._cached)
      if (e && e->gameObject() && !Shown(e)) { member = e; break; }
    if (!member) member = AddEffect(entry);
    if (!member) continue;
    member->Spawn(_spawnPoint, _parent, _color);
    result = member;
  }
  return result;
}

Effect_base* Effect_Manager::AddEffect(CEffect& entry) {
  Effect_base* tmpl = entry._cached.empty() ? nullptr : entry._cached.front();
  if (!tmpl || !tmpl->gameObject() || !world()) return nullptr;
  eng::GameObject* copy = world()->Instantiate(tmpl->gameObject(), transform(), false);
  if (!copy) return nullptr;
  copy->transform()->setPosition({});
  copy->transform()->setRotation(eng::Quat::Identity());
  copy->SetActive(false);
  auto* e = copy->GetComponent<Effect_base>();
  if (!e) return nullptr;
  e->Init();
  e->Init_AtStart();
  // Appended at the end, so the front stays the template. SpawnEffect calls this after its loop
  // over _cached, whose iterators the growth could invalidate.
  entry._cached.push_back(e);
  return e;
}

void Effect_Manager::Park(Effect_base* e) {
  if (e->transform()) e->transform()->SetParent(transform(), true);
  e->SetObjActive(false);
}

void Effect_Manager::Init_AtStart() {
  for (CEffect& entry : m_Effects)
    for (Effect_base* e : entry._cached)
      if (Shown(e)) Park(e);
}

void Effect_Manager::ParkOrphans() {
  // Members directly under the manager are left alone, as parking would not move them.
  for (CEffect& entry : m_Effects)
    for (Effect_base* e : entry._cached)
      if (Shown(e) && !e->gameObject()->activeInHierarchy() && e->transform()->parent() != transform()) Park(e);
}

void Effect_Manager::LateUpdate() { ParkOrphans(); }

}  // namespace game
