/*
 * Remembers how a prop was authored so that it can be taken away and put back, and fades marks in
 * from transparent. Init has to run before the other prop methods, since they write back what it
 * stored. The fade is a named routine, so a second spawn restarts it from zero instead of running
 * beside the first.
 */
#include "game/instruments/props.h"

#include "engine/core/time.h"

namespace game {

// ---------------------------------------------------------------- item_default_placer

void item_default_placer::Init() {
  GameObj_Base::Init();
  if (eng::Transform* t = transform()) {
    m_def_position = t->localPosition();
    m_def_rotation = t->localRotation();
    v_scale_default = t->localScale();
  }
  if (eng::GameObject* go = gameObject()) {
    m_tag_default = go->tag();
    m_layer_default = go->layer();
  }
  if (m_render) m_render_color = m_render->color;
}

void item_default_placer::BackHome() {
  eng::Transform* t = transform();
  if (!t) return;
  // The parent comes first, because the stored position and rotation are local to it.
  if (m_parent) t->SetParent(m_parent, false);
  t->setLocalPosition(m_def_position);
  t->setLocalRotation(m_def_rotation);
}

void item_default_placer::Init_AtStart() {
  BackHome();
  if (eng::Transform* t = transform()) t->setLocalScale(v_scale_default);
  if (eng::GameObject* go = gameObject()) {
    go->setLayer(m_layer_default);
    go->setTag(m_tag_default);
  }
  if (m_render) m_render->color = m_render_color;
  SetObjActive(true);
}

void item_default_placer::Complite() {
  BackHome();
  SetObjActive(false);
}

// ---------------------------------------------------------------- item_Mark

void item_Mark::SetFill(float _alfa) {
  for (eng::SpriteRenderer* r : m_renders)
    if (r) r->color.a = _alfa;
}

void item_Mark::Spawn() {
  SetFill(0);
  if (m_col) m_col->setEnabled(false);
  SetObjActive(true);
  StopRoutine("ISpawn");
  StartRoutine(ISpawn(), "ISpawn");
}

void item_Mark::Spawn(eng::Vec3 _point) {
  if (transform()) transform()->setPosition(_point);
  Spawn();
}

eng::Routine item_Mark::ISpawn() {
  float t = 0;
  while (t < 1) {
    SetFill(t);
    co_await eng::NextFrame();
    // With f_spawn_time 0.5 a frame of 0.1 s adds 0.2; a time of zero or less adds 1 and ends the
    // fade after one frame.
    t += f_spawn_time > 0 ? eng::Time::deltaTime() / f_spawn_time : 1;
  }
  SetFill(1);
}

}  // namespace game
