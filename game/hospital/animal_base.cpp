#include "game/hospital/animal_base.h"

#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/scene_manager.h"
#include "game/instruments/props.h"
#include "game/motion/path_movers.h"

namespace game {

namespace {
Game_Manager* Current() { return Scene_Manager::insta ? Scene_Manager::insta->m_current_manager : nullptr; }
}  // namespace

void Animal_base::Init_AtStart() {
  if (transform() && m_parent) transform()->SetParent(m_parent, true);
  if (m_Collider) m_Collider->setEnabled(false);
  if (m_MoverDirector) m_MoverDirector->Stop();
  SetObjActive(false);
}

void Animal_base::Spawn(Vec2i _points) {
  if (_points == Global::v_non_move_points || !m_MoverDirector)
    SetObjActive(true);
  else
    m_MoverDirector->Spawn(_points);
  PrepareSpawn();
}

void Animal_base::Spawn(eng::Transform* _spawnPoint, Vec2i _points) {
  if (_spawnPoint && transform()) {
    transform()->SetParent(_spawnPoint, false);
    transform()->setLocalPosition({0, 0, 0});
  }
  Spawn(_points);
}

void Animal_base::PrepareSpawn() {
  for (item_default_placer* p : m_items_default)
    if (p) p->Init_AtStart();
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

}  // namespace game
