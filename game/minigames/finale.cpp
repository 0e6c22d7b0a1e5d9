/*
 * Runs a show of rising balloons and bursting fireworks. SpawnEffect starts two routines side by
 * side, one launching balloons and one placing fireworks, and both take hidden objects from their
 * lists. A balloon flies by a routine of its own and hides at the end of its flight, which makes
 * it free again. OnGesture pops a balloon by hiding it early, and Off_Objects ends the launches
 * and hides both pools.
 */
#include "game/minigames/finale.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "game/framework/effects.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/motion/time_scale.h"

namespace game {

// ================================================================ Baloon_Final

void Baloon_Final::StartMove(eng::Vec3 _endPos) {
  if (m_Render) m_Render->color = c_Color;
  SetObjActive(true);
  end_Pos = _endPos;
  // An earlier flight has to end here, or its last step would hide the balloon in the middle of
  // the new one. The object is switched on first because the flight starts only when it is active
  // in the hierarchy.
  StopAllRoutines();
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(IFollowToEndPoint(), "IFollowToEndPoint");
}

eng::Routine Baloon_Final::IFollowToEndPoint() {
  eng::Transform* tr = transform();
  if (!tr) co_return;
  eng::Vec3 from = tr->position();
  // A flight time of 2 puts the balloon halfway after one second. A time of zero or less starts t
  // at 1, so the loop is skipped and the balloon goes to its end point and hides at once.
  float t = f_time_move > 0 ? 0.0f : 1.0f;
  while (t < 1) {
    tr->setPosition(eng::Vec3::Lerp(from, end_Pos, t));
    co_await eng::NextFrame();
    t += eng::Time::deltaTime() / f_time_move;
  }
  tr->setPosition(end_Pos);
  SetObjActive(false);
}

void Baloon_Final::Stop() {
  StopAllRoutines();
  SetObjActive(false);
}

// ================================================================ Game_LevelEndSalut

void Game_LevelEndSalut::Init() {
  TouchReceiver::Init();
  m_Camera = eng::Camera::main();
  m_CameraTr = m_Camera ? m_Camera->transform() : nullptr;
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm && sm->m_AnchorRight) {
    // The show spreads evenly about x = 0: an anchor at 2 gives -2 to 2. Without the anchor the
    // default range stays.
    float x = sm->m_AnchorRight->position().x;
    v_Xrange.x = -x;
    v_Xrange.y = x;
  }
}

void Game_LevelEndSalut::HideAll() {
  for (Baloon_Final* b : m_Baloons)
    if (b) b->Stop();
  for (eng::GameObject* p : m_ParticlesGo)
    if (p) p->SetActive(false);
}

void Game_LevelEndSalut::Init_AtStart() { Off_Objects(); }

void Game_LevelEndSalut::Off_Objects() {
  StopAllRoutines();
  HideAll();
}

void Game_LevelEndSalut::Initilization() {
  TouchReceiver::Initilization();
  HideAll();
}

void Game_LevelEndSalut::SpawnEffect(float _delay, int _baloons, int _particles) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  // Balloons are launched _delay apart and fireworks three times that: 0.2 gives gaps of 0.2 and
  // 0.6 seconds.
  StartRoutine(IBaloonsMove(_delay, _baloons), "IBaloonsMove");
  StartRoutine(IParticles(_delay, _particles), "IParticles");
}

// Ends the launches alone. Balloons in the air run their own routines, so they fly on and can
// still be popped.
void Game_LevelEndSalut::StopSalut() { StopAllRoutines(); }

Baloon_Final* Game_LevelEndSalut::GetFreeBaloon() const {
  for (Baloon_Final* b : m_Baloons)
    if (b && b->gameObject() && !b->gameObject()->activeSelf()) return b;
  return nullptr;
}

eng::GameObject* Game_LevelEndSalut::GetFreePS() const {
  for (eng::GameObject* p : m_ParticlesGo)
    if (p && !p->activeSelf()) return p;
  return nullptr;
}

float Game_LevelEndSalut::CameraY() const {
  if (m_CameraTr) return m_CameraTr->position().y;
  eng::Camera* cam = eng::Camera::main();
  return cam && cam->transform() ? cam->transform()->position().y : 0.0f;
}

eng::Routine Game_LevelEndSalut::IBaloonsMove(float _delay, int _baloons) {
  SoundManager* snd = SoundManager::insta;
  if (snd) snd->PlaySound(a_spawnSound);
  for (int i = 0; i < _baloons; ++i) {
    Baloon_Final* b = GetFreeBaloon();
    if (!b || !b->transform()) continue;  // none free: this turn is skipped at once
    eng::Transform* tr = b->transform();
    // With an x range of -2 to 2 a balloon starts between -1.7 and 1.7 and ends between -2.5 and
    // 2.5, so it may drift off the side. By default it starts 1.25 below the camera and, rising 3,
    // ends 1.75 above it.
    float x = eng::Random::Range(0.85f * v_Xrange.x, 0.85f * v_Xrange.y);
    eng::Vec3 start{x, CameraY() + v_Yrange.x, tr->position().z};
    tr->setPosition(start);
    float ex = eng::Random::Range(1.25f * v_Xrange.x, 1.25f * v_Xrange.y);
    b->StartMove({ex, start.y + 3, start.z});
    co_await eng::WaitSeconds(_delay);
  }
}

eng::Routine Game_LevelEndSalut::IParticles(float _delay, int _particles) {
  for (int i = 0; i < _particles; ++i) {
    eng::GameObject* p = GetFreePS();
    if (!p) continue;
    eng::Transform* tr = p->transform();
    float x = eng::Random::Range(0.85f * v_Xrange.x, 0.85f * v_Xrange.y);
    float y = CameraY() + eng::Random::Range(-0.5f, 0.5f);
    tr->setPosition({x, y, tr->position().z});
    // A firework's parts that hid themselves after their show (its flash) come back
    // with it each time it is reused.
    for (eng::Transform* part : tr->children())
      if (part->GetComponent<Obj_Disabler_by_Time>()) part->gameObject()->SetActive(true);
    p->SetActive(true);
    if (SoundManager* snd = SoundManager::insta) snd->PlaySound(eng::Random::value() > 0.5f ? a_fireWork_1 : a_fireWork_2);
    co_await eng::WaitSeconds(3 * _delay);
  }
}

void Game_LevelEndSalut::OnGesture(CGesture& gesture) {
  TouchReceiver::OnGesture(gesture);
  if (!m_InZone) return;
  // A quick second tap (on another balloon, as often as not) is classed a double
  // tap; it pops as a tap does.
  if (gesture.type != CGesture::tap && gesture.type != CGesture::doubleTap) return;
  eng::Camera* cam = m_Camera ? m_Camera : eng::Camera::main();
  if (!cam) return;
  eng::Vec3 w = cam->ScreenToWorldPoint({gesture.endPoint.x, gesture.endPoint.y, 0});
  // A ray with no direction tests just the touched point.
  eng::RaycastHit2D hit = eng::Physics2D::Raycast(w.xy(), {0, 0}, 1.1f, m_BaloonMask);
  if (!hit || !hit.collider->gameObject()) return;
  eng::GameObject* go = hit.collider->gameObject();
  if (!go->CompareTag("GameController")) return;
  Baloon_Final* b = go->GetComponent<Baloon_Final>();
  if (!b) return;
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_Effect_manager)
      sm->m_Effect_manager->SpawnEffect(EEffect::eff_ball_explode, hit.collider->transform()->position(), nullptr,
                                        b->c_Color);
  if (SoundManager* snd = SoundManager::insta) {
    float r = eng::Random::value();
    snd->PlaySound(r < 0.33f ? a_hit_Baloon0 : (r < 0.66f ? a_hit_Baloon1 : a_hit_Baloon2));
  }
  b->Stop();
}

}  // namespace game
