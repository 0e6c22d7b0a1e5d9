#pragma once
// Pooled short visual effects (smoke puffs, the sparkle of a placed instrument,
// balloon bursts). One pool per EEffect kind; a pool grows by copying its first
// member when every member is busy. A member is idle while its object is hidden.
// A member spawned under a parent that then goes inactive is parked at once (its
// routines ended with the parent), so it is neither lost nor shown frozen later.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/record_fields.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class Effect_base : public GameObj_Base {
  ENG_COMPONENT(Effect_base)
 public:
  ESound a_Spawn_Sound = ESound::s_None;

  // Back under its authored parent, hidden.
  void Init_AtStart() override;
  using GameObj_Base::Spawn;
  // World position = _spawnPoint + m_Offset; under _parent when given (keeping the
  // world position); shown; plays a_Spawn_Sound.
  virtual void Spawn(eng::Vec3 _spawnPoint, eng::Transform* _parent, eng::Color _color);
};

// Parks itself f_TimeDelay seconds after it was shown.
class Effect_disable_by_time : public Effect_base {
  ENG_COMPONENT(Effect_disable_by_time)
 public:
  float f_TimeDelay = 1;
  void Spawn(eng::Vec3 _spawnPoint, eng::Transform* _parent, eng::Color _color) override;

 private:
  eng::Routine IDisable(float delay);
};

// A particle burst tinted by the requested colour: one particle per spawn. The
// particle system's own stop action hides the object when the burst ends.
class Effect_PS_Explode : public Effect_base {
  ENG_COMPONENT(Effect_PS_Explode)
 public:
  eng::ParticleSystem* m_Ps = nullptr;
  void Spawn(eng::Vec3 _spawnPoint, eng::Transform* _parent, eng::Color _color) override;
};

struct CEffect {
  std::string _name;
  EEffect _effect = EEffect::none;
  std::vector<Effect_base*> _cached;  // the pool; the first member is the template of copies
};

class Effect_Manager : public GameObj_Base {
  ENG_COMPONENT(Effect_Manager)
 public:
  std::vector<CEffect> m_Effects;

  // None for EEffect::none, for a kind without an entry and for an empty pool.
  Effect_base* SpawnEffect(EEffect _effect, eng::Vec3 _spawnPoint, eng::Transform* _parent, eng::Color _color);
  // Parks every busy pool member.
  void Init_AtStart() override;
  // Parks members whose parent went inactive: their timed end was cut off with
  // the parent, and they would come back frozen with it.
  void LateUpdate() override;

 private:
  void Park(Effect_base* e);
  void ParkOrphans();
  Effect_base* AddEffect(CEffect& entry);
};

}  // namespace game

template <> struct eng::FieldTraits<game::CEffect> {
  static bool Parse(const nlohmann::json& j, game::CEffect& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_name", "_effect", "_cached"}, c) && Member(j, "_name", v._name, c) &&
           Member(j, "_effect", v._effect, c) && Member(j, "_cached", v._cached, c);
  }
};
