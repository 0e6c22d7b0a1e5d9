/*
 * Caches a component's object, transform and parent, and toggles its object without relying on
 * that cache.
 */
#include "game/framework/game_obj_base.h"

namespace game {

void GameObj_Base::Init() {
  Obj = gameObject();
  transf = transform();
  m_parent = transf ? transf->parent() : nullptr;
  m_enabled = false;
}

void GameObj_Base::SetObjActive(bool value) {
  if (eng::GameObject* go = gameObject()) go->SetActive(value);
}

}  // namespace game
