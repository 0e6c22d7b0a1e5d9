/*
 * Moves scene objects with per-frame routines and LateUpdate. The leg walker runs one routine per
 * leg; at the end of a leg VerifyEnd either starts the next one or reports that the run is over.
 * The point-to-point mover computes a position in its routine and writes it in LateUpdate, with a
 * run number that tells an old run's hold from a newer run. The sway needs no routine: it adds to
 * an angle each frame and offsets the object from its stored resting place.
 */
#include "game/motion/path_movers.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/record_fields.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"

namespace game {

// ================================================================ MoverDirector

void MoverDirector::Init() {
  GameObj_Base::Init();
  tNew = 0;
}

void MoverDirector::Spawn() { Spawn(Vec2i{-1, -1}); }

void MoverDirector::Play() { Play(Vec2i{-1, -1}); }

// With four legs, (-1, -1) gives 0 to 3 and (2, -1) gives 2 to 3, while (1, 4) is refused, as is
// any pair when the list is empty. A first leg beyond the last is accepted and plays just that
// first leg, because VerifyEnd goes on only while the current index is below the end.
bool MoverDirector::ResolveLegs(Vec2i pts, int& first, int& last) const {
  int n = static_cast<int>(m_Points.size());
  first = pts.x == -1 ? 0 : pts.x;
  last = pts.y == -1 ? n - 1 : pts.y;
  if (n == 0 || first < 0 || first >= n || last < 0 || last >= n) {
    eng::log::Warn("MoverDirector " + (gameObject() ? gameObject()->Path() : std::string("?")) + ": legs (" +
                   std::to_string(pts.x) + ", " + std::to_string(pts.y) + ") are not in its " + std::to_string(n) +
                   " legs; not moving");
    return false;
  }
  return true;
}

bool MoverDirector::Begin(Vec2i pts) {
  int first = 0, last = 0;
  if (!ResolveLegs(pts, first, last)) return false;
  i_cur_point = first;
  i_end_point = last;
  // Placed at once, so the object already stands at the start while the first leg's delay runs.
  if (eng::Transform* tr = transform(); tr && m_Points[first]._point1)
    tr->setPosition(m_Points[first]._point1->position());
  return true;
}

void MoverDirector::Play(Vec2i pts) {
  if (!Begin(pts)) return;
  // An inactive object is only placed and given its leg range; no routine is started for it.
  if (gameObject() && gameObject()->activeInHierarchy()) StartLeg();
}

void MoverDirector::Spawn(Vec2i pts) {
  StopSteps();  // a walker spawned again gives back the footsteps of its last walk
  // Forgetting the last animation makes the first leg count as a change, so its trigger is sent
  // even if the previous walk ended with the same one.
  a_last_anim = EAnim::none;
  int first = 0, last = 0;
  // Checked before the collider, the active state or the animator is touched, so a bad pair does
  // not show the walker.
  if (!ResolveLegs(pts, first, last)) return;
  Play(pts);
  // The master cannot be hit while it walks; VerifyEnd enables the collider again after the last
  // leg.
  if (eng::Component* col = MasterCollider()) col->setEnabled(false);
  SetObjActive(true);
  b_seat = false;
  if (m_Animator) m_Animator->SetTrigger(Global::anim_IdleX);
  StartLeg();
}

void MoverDirector::Stop() {
  StopAllRoutines();
  StopSteps();
}

void MoverDirector::OnDisable() { StopSteps(); }

void MoverDirector::StartLeg() { StartRoutine(IMove(), "IMove"); }

const CPoitsForMover* MoverDirector::Leg() const {
  if (i_cur_point < 0 || i_cur_point >= static_cast<int>(m_Points.size())) return nullptr;
  return &m_Points[i_cur_point];
}

eng::Component* MoverDirector::MasterCollider() const {
  if (!m_master_animal) return nullptr;
  return m_master_animal->GetComponent<eng::Collider2D>();
}

void MoverDirector::StopSteps() {
  // -1 means that no footsteps channel is held, which makes repeated calls harmless.
  if (i_Steps == -1) return;
  if (SoundManager* snd = SoundManager::insta) i_Steps = snd->StopSoundLoopFree(i_Steps);
  else i_Steps = -1;
}

eng::Routine MoverDirector::IMove() {
  // The index is fixed for this routine, since i_cur_point moves on when the leg ends.
  const int leg = i_cur_point;
  if (leg < 0 || leg >= static_cast<int>(m_Points.size())) co_return;
  // The master's callback, animation, facing and start scale all come before the delay, so the
  // object waits in the pose of the new leg.
  if (m_master_animal) m_master_animal->StartPoint(leg);
  SetAnimation();
  SetDirection();
  SetScale();
  // The legs may be replaced by a callback; read the leg afresh after every wait.
  auto P = [this, leg]() -> const CPoitsForMover* {
    return leg < static_cast<int>(m_Points.size()) ? &m_Points[leg] : nullptr;
  };
  if (P()->_delay > 0) co_await eng::WaitSeconds(P()->_delay);
  if (!P()) co_return;
  eng::Transform* tr = transform();
  eng::Vec3 scale1 = tr->localScale();
  float s2 = P()->_scale.y;
  eng::Vec3 scale2{s2, s2, s2};
  if (P()->_rotate && P()->_point1) tr->setRotation(P()->_point1->rotation());
  // SetTime(0.25) makes the leg start a quarter of the way along. The value is read after the
  // delay, so it can still be set during the wait, and it is cleared on arrival so that the next
  // leg starts from its beginning.
  float t = tNew;
  // Both ends get the same shift, so a seated object travels parallel to the leg instead of
  // drifting away from it.
  auto offset = [this]() { return b_seat ? m_Offset : eng::Vec3{}; };
  while (t < 1) {
    const CPoitsForMover* p = P();
    if (!p) co_return;
    float k = eng::mathf::Clamp01(t);
    if (p->_point1 && p->_point2)
      tr->setPosition(eng::Vec3::Lerp(p->_point1->position() + offset(), p->_point2->position() + offset(), k));
    if (b_need_scale) tr->setLocalScale(eng::Vec3::Lerp(scale1, scale2, k));
    if (p->_rotate && p->_point1 && p->_point2)
      tr->setRotation(eng::Quat::Lerp(p->_point1->rotation(), p->_point2->rotation(), k));
    co_await eng::NextFrame();
    if (!P()) co_return;
    float mt = P()->_moveTime;
    // With _moveTime 2, a frame of 0.02 s adds 0.01. A time of 0 or less adds a full 1, which ends
    // the leg after one frame and avoids the division.
    t += mt > 0 ? eng::Time::deltaTime() / mt : 1.0f;
  }
  const CPoitsForMover* p = P();
  tNew = 0;
  // The last step in the loop stops short of the end, so the exact end values are written here.
  if (p->_point2) tr->setPosition(p->_point2->position() + offset());
  if (b_need_scale) tr->setLocalScale(scale2);
  if (p->_rotate && p->_point2) tr->setRotation(p->_point2->rotation());
  VerifyEnd();
  // VerifyEnd stopped this routine (and may have started the next leg): nothing more.
}

void MoverDirector::VerifyEnd() {
  // Stopped before StartLeg, because stopping by name afterwards would end the new leg, which runs
  // under the same name.
  StopRoutine("IMove");
  if (i_cur_point < i_end_point) {
    // The index advances before the report: in a run from 1 to 3, ComplitePoint gets 2 and then 3,
    // and the end of leg 3 is reported through CompliteAnimation instead.
    ++i_cur_point;
    if (m_master_animal) m_master_animal->ComplitePoint(i_cur_point);
    StartLeg();
    return;
  }
  if (eng::Component* col = MasterCollider()) col->setEnabled(true);
  if (m_master_animal) {
    const CPoitsForMover* leg = Leg();
    m_master_animal->CompliteAnimation(leg ? leg->_animation : EAnim::none);
  }
  if (m_GameObj) m_GameObj->Complite();
}

// Triggers are sent only when the animation differs from the last leg's, so two move legs in a row
// keep one walk cycle and one footsteps loop.
void MoverDirector::SetAnimation() {
  b_seat = false;
  if (!m_Animator) return;
  const CPoitsForMover* leg = Leg();
  if (!leg) return;
  EAnim a = leg->_animation;
  bool same = a == a_last_anim;
  SoundManager* snd = SoundManager::insta;
  switch (a) {
    case EAnim::none:
      return;  // nothing changes, the shadow included
    case EAnim::idle_stand:
      if (!same) {
        StopSteps();
        m_Animator->SetTrigger(Global::anim_Idle_Stand);
      }
      break;
    // No trigger is sent, but the shadow and the remembered animation below are still updated.
    case EAnim::idle_side:
      break;
    case EAnim::move:
      if (!same) {
        m_Animator->SetTrigger(Global::anim_Move);
        if (i_Steps == -1 && snd) i_Steps = snd->PlaySoundLoopFree(a_Steps_Sound);
      }
      break;
    case EAnim::seat:
      if (!same) {
        m_Animator->SetTrigger(Global::anim_Seat);
        b_seat = true;
        StopSteps();
        if (m_master_animal && m_master_animal->gameObject() &&
            m_master_animal->gameObject()->name().find("small") != std::string::npos && snd)
          snd->PlaySound(ESound::s_Seat_1);
      }
      break;
    case EAnim::standUp:
      if (!same) m_Animator->SetTrigger(Global::anim_StandUp);
      break;
    case EAnim::stop:
      // Silences the footsteps and leaves the animator alone. As stop is then remembered, a
      // following move leg counts as a change and starts the steps again.
      StopSteps();
      break;
    case EAnim::happy:
      if (!same) m_Animator->SetTrigger(Global::anim_Happy);
      break;
    case EAnim::seatInstantly:
      if (!same) {
        m_Animator->SetTrigger(Global::anim_SeatInstantly);
        b_seat = true;
        StopSteps();
      }
      break;
  }
  if (m_Shadow) {
    bool inAmbulance = false;
    if (Scene_Manager* sm = Scene_Manager::insta)
      inAmbulance = sm->m_current_manager && sm->m_current_manager == sm->m_Game_AidCar;
    bool seated = a == EAnim::seat || a == EAnim::seatInstantly;
    // The shadow is only ever switched on here; in the ambulance or when seated it stays as it
    // was.
    if (!inAmbulance && !seated) m_Shadow->SetActive(true);
  }
  a_last_anim = a;
}

void MoverDirector::SetDirection() {
  const CPoitsForMover* leg = Leg();
  if (!m_BodyTr || !leg || !leg->_point1 || !leg->_point2) return;
  eng::Vec3 s = m_BodyTr->localScale();
  // Travel to the right gives a negative x scale; travel to the left or straight up or down a
  // positive one. Taking the absolute value first keeps the size: -0.8 becomes 0.8 on a leg to the
  // left.
  s.x = leg->_point2->position().x > leg->_point1->position().x ? -std::fabs(s.x) : std::fabs(s.x);
  m_BodyTr->setLocalScale(s);
}

void MoverDirector::SetScale() {
  const CPoitsForMover* leg = Leg();
  if (!leg || !transform()) return;
  float s = (leg->_animalscaleKoef ? f_Scale_mult : 1.0f) * leg->_scale.x;
  transform()->setLocalScale({s, s, 1});
  // With equal start and end scales IMove skips its scale writes, and the scale set above lasts
  // for the whole leg.
  b_need_scale = leg->_scale.x != leg->_scale.y;
}

// ================================================================ MovePointToPoint

void MovePointToPoint::Init() {
  GameObj_Base::Init();
  m_enabled = false;
}

void MovePointToPoint::Init_AtStart() { m_enabled = false; }

// The points and the time are kept, so a later Play that gives only a direction reuses them.
void MovePointToPoint::Play(eng::Transform* _point1, eng::Transform* _point2, bool _from1, float _time, bool _useX) {
  m_Point1 = _point1;
  m_Point2 = _point2;
  f_move_time = _time;
  Play(_from1, _useX);
}

void MovePointToPoint::Play(eng::Transform* _point1, eng::Transform* _point2, bool _from1, bool _useX) {
  m_Point1 = _point1;
  m_Point2 = _point2;
  Play(_from1, _useX);
}

void MovePointToPoint::Play(bool from1to2, bool _useX) {
  b_use_X_curve = _useX;
  Start(from1to2);
}

// Only the y switch is changed; the x switch keeps the value of the last Play.
void MovePointToPoint::PlayY(bool from1to2, bool _useY) {
  b_use_Y_curve = _useY;
  Start(from1to2);
}

void MovePointToPoint::Start(bool from1to2) {
  // A new run replaces the one going (its wait, move or hold) entirely.
  StopAllRoutines();
  ++run_;
  eng::Transform* start = from1to2 ? m_Point1 : m_Point2;
  if (start && transform()) {
    tPos = start->position();
    transform()->setPosition(tPos);
  }
  m_enabled = false;
  if (gameObject() && gameObject()->activeInHierarchy()) StartRoutine(I_Move(from1to2), "I_Move");
}

void MovePointToPoint::Stop() {
  StopAllRoutines();
  ++run_;
  m_enabled = false;
}

void MovePointToPoint::OnDisable() { StopAllRoutines(); }

bool MovePointToPoint::Running() const { return IsRoutineRunning("I_Move") || IsRoutineRunning("IHold"); }

eng::Routine MovePointToPoint::I_Move(bool from1to2) {
  const unsigned run = run_;
  // Set before the wait, so LateUpdate pins the object to its start point, which Start put in
  // tPos.
  m_enabled = true;
  float wait = from1to2 ? m_Offset.x : m_Offset.y;
  if (wait > 0) co_await eng::WaitSeconds(wait);
  eng::Transform* a = from1to2 ? m_Point1 : m_Point2;
  eng::Transform* b = from1to2 ? m_Point2 : m_Point1;
  if (!a || !b) {
    m_enabled = false;
    co_return;
  }
  // Both ends are read once, after the wait; points that move during the run are not followed.
  eng::Vec3 pos1 = a->position(), pos2 = b->position();
  if (b_nearestZ) {
    // With z of 2 and -1 the whole move takes place at -1.
    f_nearestZ = std::min(pos1.z, pos2.z);
    pos1.z = pos2.z = f_nearestZ;
  }
  t = 0;
  while (t < 1) {
    tPos = eng::Vec3::Lerp(pos1, pos2, eng::mathf::Clamp01(t));
    // The curve is added on top of the straight line: a curve value of 0.5 with a factor of 0.1
    // shifts x by 0.05. The end position drops this shift.
    if (b_use_X_curve) tPos.x += m_CurveX.Evaluate(t) * f_curveX_koef;
    if (b_use_Y_curve) tPos.y += m_CurveY.Evaluate(t) * f_curveY_koef;
    co_await eng::NextFrame();
    t += f_move_time > 0 ? eng::Time::deltaTime() / f_move_time : 1.0f;
  }
  tPos = pos2;
  if (a_EndSound != ESound::s_None)
    if (SoundManager* snd = SoundManager::insta) snd->PlaySound(a_EndSound);
  // Both reports, the hold and the auto-disable belong to every arrival, also when
  // a report starts a new run; the hold of this run then leaves the new one alone.
  if (m_script_at_end) m_script_at_end->Complite();
  if (m_manager_at_end) m_manager_at_end->Complite(Global::str_MovePointToPoint, true);
  StartRoutine(IHold(run), "IHold");
  if (b_AutoDisable) SetObjActive(false);
}

eng::Routine MovePointToPoint::IHold(unsigned run) {
  co_await eng::EndOfFrame();
  co_await eng::EndOfFrame();
  // If run 5 arrives and its report starts run 6, this hold finds 6 in run_ and leaves m_enabled
  // on for the new run.
  if (run == run_) m_enabled = false;
}

void MovePointToPoint::LateUpdate() {
  if (m_enabled && transform()) transform()->setPosition(tPos);
}

// ================================================================ Local_move

void Local_move::Init() {
  GameObj_Base::Init();
  // This resting place is the centre of every later sway, so it has to be taken before anything
  // moves the object.
  if (transform()) _start_pos = transform()->localPosition();
}

void Local_move::RandomAnglePosition(float _ang) {
  _angle = eng::Random::value() * _ang;
  if (!transform()) return;
  eng::Vec3 p = transform()->localPosition();
  // Both axes use the same sine, so the object swings along a straight line: amplitudes of 3 and 1
  // take it from (-3, -1) to (3, 1) around the centre.
  p.x = _start_pos.x + _Ampl.x * std::sin(_angle);
  p.y = _start_pos.y + _Ampl.y * std::sin(_angle);
  transform()->setLocalPosition(p);
}

void Local_move::Init_AtStart() {
  if (!transform()) return;
  // With b_Random the sway starts at a random phase around a fixed centre (the
  // centre is not moved, so it cannot wander from one start to the next).
  if (b_Random) RandomAnglePosition(static_cast<float>(eng::Random::Range(0, 360)));
  eng::Vec3 p = transform()->localPosition();
  if (!b_Random) p = _start_pos;
  transform()->setLocalPosition(p);
  if (b_Autostart) Play();
}

void Local_move::Play() {
  // Without b_Random each start is from the centre at angle 0. With it, the position and phase are
  // kept, so Play after Stop goes on from where the sway stood.
  if (!b_Random && transform()) transform()->setLocalPosition(_start_pos);
  if (!b_Random) _angle = 0;
  m_enabled = true;
}

void Local_move::Stop() { m_enabled = false; }

void Local_move::LateUpdate() {
  if (!m_enabled || !transform()) return;
  // At a speed of 2 a full swing takes about 3.14 s, as the sine repeats every 2 pi radians.
  _angle += eng::Time::deltaTime() * _Speed;
  eng::Vec3 p = transform()->localPosition();
  p.x = _start_pos.x + _Ampl.x * std::sin(_angle);
  p.y = _start_pos.y + _Ampl.y * std::sin(_angle);
  transform()->setLocalPosition(p);
}

}  // namespace game

bool eng::FieldTraits<game::CPoitsForMover>::Parse(const nlohmann::json& j, game::CPoitsForMover& v, FieldContext& c) {
  using game::detail::Member;
  // A new member of the record needs its name in this list as well as a Member call below.
  if (!game::detail::RecordObject(
          j, {"_descript", "_point1", "_point2", "_animalscaleKoef", "_scale", "_rotate", "_delay", "_moveTime", "_animation"},
          c))
    return false;
  // Reading stops at the first member that fails, and those before it have already been read into
  // v.
  return Member(j, "_descript", v._descript, c) && Member(j, "_point1", v._point1, c) &&
         Member(j, "_point2", v._point2, c) && Member(j, "_animalscaleKoef", v._animalscaleKoef, c) &&
         Member(j, "_scale", v._scale, c) && Member(j, "_rotate", v._rotate, c) && Member(j, "_delay", v._delay, c) &&
         Member(j, "_moveTime", v._moveTime, c) && Member(j, "_animation", v._animation, c);
}
