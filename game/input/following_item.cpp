/*
 * Lets a finger pick up instruments, carry them and send them home. TouchItemControl moves itself
 * to the finger, casts at its own position and makes the instrument it hits its child, so carrying
 * is plain parenting; on release it hands the instrument back to its own parent. G_Following_Item
 * has a spawn place and a rest place near the right screen edge, slides or flies between them and
 * reports arrivals to the current Game_Manager. Its moves are named routines that write the same
 * transform, so StopMoves must come before a new one. Touch_Item is separate: it stays in its
 * place and answers a touch with a shake, a scale, a jump and a sound.
 */
#include "game/input/following_item.h"

#include "game/hospital/animal_base.h"
#include "game/motion/path_movers.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/framework/game_manager.h"
#include "game/framework/global.h"
#include "game/framework/registries.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/input/buttons.h"

namespace game {

namespace {

// Routines are started, stopped and queried by these names, so one kind of move must use the same
// name in all three places.
constexpr const char* kOffset = "IItemOffset";
constexpr const char* kBackScale = "IItemBackScale";
constexpr const char* kMoveOn = "I_Item_Move_On_Screen";
constexpr const char* kMoveOff = "I_Item_Move_Off_Screen";
constexpr const char* kFlyBack = "I_FollowToRespPoint";
constexpr const char* kToTarget = "I_Item_Move_To_Target_Position";

// Progress added this frame for a run of `duration` seconds; a run of no length
// is complete at once.
float Progress(float duration) { return duration > 0 ? eng::Time::deltaTime() / duration : 1.0f; }

void Play(ESound s) {
  if (s == ESound::s_None) return;
  if (SoundManager* snd = SoundManager::insta) snd->PlaySound(s);
}

// Null when there is no scene manager or it has no current manager; callers then drop the
// notification silently.
Game_Manager* Current() {
  Scene_Manager* sm = Scene_Manager::insta;
  return sm ? sm->m_current_manager : nullptr;
}

bool Active(const eng::Component* c) { return c->gameObject() && c->gameObject()->activeInHierarchy(); }

// The main camera; during start-up, before cameras are enabled, the world's first one.
eng::Camera* MainCamera(const eng::Component* c) {
  if (eng::Camera* cam = eng::Camera::main()) return cam;
  eng::World* w = c->world();
  if (!w) return nullptr;
  std::vector<eng::Camera*> all;
  w->FindComponents(all, true);
  for (eng::Camera* cam : all)
    if (cam->gameObject()->CompareTag("MainCamera")) return cam;
  return all.empty() ? nullptr : all.front();
}

}  // namespace

// ---------------------------------------------------------------- TouchItemControl

void TouchItemControl::Init() {
  TouchReceiver::Init();
  m_Camera = MainCamera(this);
  m_enabled = true;
  // Game time is never negative, so -1 means no block is in force.
  d_blocked_until = -1;
}

void TouchItemControl::Initilization() {
  TouchReceiver::Initilization();
  m_enabled = true;
}

// Overlapping blocks keep the later end: a 3 s block set at time 10 lasts until 13, and a 1 s
// block set at 11 (ending at 12) does not shorten it. A block stops new takes but does not drop an
// instrument already held.
void TouchItemControl::BlockTaking(float seconds) {
  d_blocked_until = std::max(d_blocked_until, eng::Time::timeAsDouble() + static_cast<double>(seconds));
}

bool TouchItemControl::TakingBlocked() const { return eng::Time::timeAsDouble() < d_blocked_until; }

void TouchItemControl::MoveTo(eng::Vec2 screen) {
  // The camera that shows the game now: the one found at Init may be another (the
  // start-up splash's camera is still about when the game's components start).
  eng::Camera* cam = eng::Camera::main();
  if (!cam) cam = m_Camera;
  eng::Transform* tr = transform();
  if (!cam || !tr) return;
  // The conversion wants a depth measured from the camera, hence the difference: an object at z 0
  // with the camera at z -10 passes 10. The object's own z is written back, so it moves in its
  // plane.
  float z = tr->position().z;
  eng::Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, z - cam->transform()->position().z});
  tr->setPosition({w.x, w.y, z});
}

void TouchItemControl::OnGesture(CGesture& gesture) {
  // Sent before the m_enabled check, so the instrument last hit still gets raw gestures while this
  // control is switched off.
  if (_fol_Item) _fol_Item->OnGestureRaw(gesture);
  if (!m_enabled) return;
  TouchReceiver::OnGesture(gesture);
  if (m_follow_Item) m_follow_Item->OnGesture(gesture);
  // With nothing held, any finger moves this object; during a hold, just the finger that made the
  // catch may move or release it.
  bool owner = !holding() || gesture.id == i_hold_finger;
  switch (gesture.phase) {
    case 1:
    case 2:
      if (owner) MoveTo(gesture.endPoint);
      break;
    case 3:
    case 4:
      if (owner) ItemFree();
      break;
    case 0:
      // A second finger never takes over or drops the instrument held by the first.
      if (!holding()) ItemCatch(gesture.startPoint, gesture.id);
      break;
    default:
      break;
  }
}

// Moves to the point first because the cast starts from this object's own position. It also puts
// the future parent under the finger before the instrument is attached.
void TouchItemControl::ItemCatch(eng::Vec2 _point, int _finger) {
  MoveTo(_point);
  eng::Transform* tr = transform();
  if (!tr) return;
  eng::Vec3 p = tr->position();
  eng::Vec2 at{p.x, p.y};
  eng::Physics2D::RaycastAll(at, {0, 0}, 0.1f, m_ItemMask, m_catch_hits);
  if (m_catch_hits.empty()) return;
  hitInfo = PickCatchHit(at);
  if (!hitInfo) return;
  eng::Transform* hit = hitInfo.transform();
  if (!hit) return;
  // Overwritten by each catch that hits something, also with null when the front hit is, say, a
  // plain button. It may also name an instrument that was touched but not taken; m_follow_Target
  // is what marks a real hold.
  _fol_Item = hit->gameObject()->GetComponent<G_Following_Item>();
  if (G_Following_Item* item = _fol_Item) {
    if (item->b_mayTaken && !TakingBlocked()) {
      // A scale-back still running from the last release would write the same local scale as
      // IItemOffset, so it ends here.
      if (item->backScaleRoutine) StopRoutine(item->backScaleRoutine);
      item->backScaleRoutine = {};
      m_follow_Target = item->transform();
      i_hold_finger = _finger;
      // Keeps the world position, so the instrument does not jump when caught; IItemOffset then
      // eases it to its carrying place.
      m_follow_Target->SetParent(tr, true);
      item->Taken();
      StopRoutine(kOffset);
      // Taken() may have dropped it again (an instrument that works at once).
      if (m_follow_Target) StartRoutine(IItemOffset(item), kOffset);
    } else if (item->b_OnGesture && !m_follow_Item) {
      // Gesture instruments are not carried: they stay where they are and OnGesture forwards later
      // gestures to them. While one is set here, another cannot replace it.
      m_follow_Item = item;
      item->ItemControllerTouched();
    }
  }
  // Independent of the branches above: an object that is both instrument and button is pressed
  // even if it was just taken.
  if (ButtonBase* b = hit->gameObject()->GetComponent<ButtonBase>()) b->ButtonPressed();
}

// Among overlapping takeable instruments, picks the one whose box centre is nearest the touch:
// with centres 0.5 and 0.3 away the squares are 0.25 and 0.09, so the second wins. Needs a
// non-empty m_catch_hits, and the returned reference is good until that vector is refilled.
const eng::RaycastHit2D& TouchItemControl::PickCatchHit(eng::Vec2 at) const {
  // The hits come front first; without a takeable instrument among them the front
  // one is what the finger touched (a button, a gesture instrument).
  const eng::RaycastHit2D* best = &m_catch_hits.front();
  // Negative stands for "none found yet", which a squared distance can never be.
  float bestDistance = -1;
  for (const eng::RaycastHit2D& h : m_catch_hits) {
    eng::Transform* tr = h.transform();
    G_Following_Item* item = tr ? tr->gameObject()->GetComponent<G_Following_Item>() : nullptr;
    if (!item || !item->b_mayTaken) continue;
    // The cast has just brought the cached world shapes up to date.
    eng::Vec2 c = h.collider->cachedShape().aabb.center();
    float d = (c.x - at.x) * (c.x - at.x) + (c.y - at.y) * (c.y - at.y);
    // Strictly less, so of two equally near instruments the one further in front stays chosen.
    if (bestDistance < 0 || d < bestDistance) {
      best = &h;
      bestDistance = d;
    }
  }
  return *best;
}

void TouchItemControl::ItemFree() {
  // A release with nothing held changes nothing: in particular it leaves the
  // back-scale of an instrument let go a moment ago running.
  if (!m_follow_Target) return;
  StopRoutine(kOffset);
  // The hold is cleared before the instrument is told, so a nested ItemFree finds nothing held and
  // returns at once.
  G_Following_Item* item = _fol_Item;
  m_follow_Target = nullptr;
  _fol_Item = nullptr;
  i_hold_finger = -1;
  if (item) {
    item->ItemFree();
    item->DefaultParent();
    // The routine runs on this control, and several released instruments may be scaling back under
    // the same name. Each keeps its own handle, so catching one stops just its own.
    if (Active(this)) item->backScaleRoutine = StartRoutine(IItemBackScale(item), kBackScale);
  }
}

// Catches what gestures do not report: an instrument moved to another parent, or a holding finger
// that vanished without a release.
void TouchItemControl::LateUpdate() {
  if (!m_follow_Target) return;
  // Taken away by someone else (parked, put on a desk): forget it.
  if (m_follow_Target->parent() != transform()) {
    // The instrument's ItemFree is not called here, since that could start a flight home from the
    // place its new parent gave it.
    StopRoutine(kOffset);
    m_follow_Target = nullptr;
    _fol_Item = nullptr;
    i_hold_finger = -1;
    return;
  }
  // While switched off the instrument runs its own sequence and lets itself go.
  if (!m_enabled) return;
  for (const eng::Touch& t : eng::Input::touches())
    if (t.fingerId == i_hold_finger && t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled)
      return;
  ItemFree();
}

// Eases the carried instrument from where it was grabbed to that point plus m_ItemOffset, in about
// 0.1 s. The scale starts from the default, not the current one, so quick repeated takes cannot
// add up. A zero scale offset leaves the scale alone.
eng::Routine TouchItemControl::IItemOffset(G_Following_Item* _item) {
  eng::Transform* it = _item->transform();
  eng::Vec3 p1 = it->localPosition();
  eng::Vec3 p2 = p1 + _item->m_ItemOffset;
  bool scale = !(_item->m_Item_ScaleOffset == eng::Vec3{});
  eng::Vec3 s1 = _item->v_default_scale, s2 = _item->v_default_scale + _item->m_Item_ScaleOffset;
  float t = 0;
  while (t < 1) {
    it->setLocalPosition(eng::Vec3::Lerp(p1, p2, eng::mathf::Clamp01(t)));
    if (scale) it->setLocalScale(eng::Vec3::Lerp(s1, s2, eng::mathf::Clamp01(t)));
    t += Progress(0.1f);
    co_await eng::NextFrame();
  }
  // The last value written in the loop has t below 1, so the exact end is set here.
  it->setLocalPosition(p2);
  if (scale) it->setLocalScale(s2);
}

eng::Routine TouchItemControl::IItemBackScale(G_Following_Item* _item) {
  if (_item->m_Item_ScaleOffset == eng::Vec3{}) co_return;
  eng::Transform* it = _item->transform();
  // Starts from the current scale, because a release may come while IItemOffset is still growing
  // the instrument.
  eng::Vec3 s1 = it->localScale(), s2 = _item->v_default_scale;
  float t = 0;
  while (t < 1) {
    it->setLocalScale(eng::Vec3::Lerp(s1, s2, eng::mathf::Clamp01(t)));
    t += Progress(0.1f);
    co_await eng::NextFrame();
  }
  it->setLocalScale(s2);
  _item->backScaleRoutine = {};
}

// ---------------------------------------------------------------- G_Following_Item

void G_Following_Item::Init() {
  GameObj_Base::Init();
  eng::Transform* tr = transform();
  // The placed position, rotation and scale become the references for later moves, so Init must
  // run before anything shifts the instrument.
  v_init_pos = tr->position();
  q_StartRotation = tr->rotation();
  v_default_scale = tr->localScale();
  float right = 0, left = 0;
  Scene_Manager* sm = Scene_Manager::insta;
  if (sm && sm->m_AnchorRight && sm->m_AnchorLeft) {
    right = sm->m_AnchorRight->position().x;
    left = sm->m_AnchorLeft->position().x;
  } else if (eng::Camera* cam = MainCamera(this)) {
    // No anchors in the scene: the edges of the main camera's view.
    float cx = cam->transform()->position().x;
    right = cx + cam->halfExtents().x;
    left = cx - cam->halfExtents().x;
  }
  InitPoints(right, left);
  float h = static_cast<float>(eng::Screen::height());
  // f_move_speed is seconds per unit of distance, tuned for an aspect of 2.15. A 1600 by 1000
  // screen gives 1.6 / 2.15, about 0.74 of the authored value. The field is changed in place, so
  // each further call would scale it again.
  if (h > 0) f_move_speed = f_move_speed * (static_cast<float>(eng::Screen::width()) / h) / 2.15f;
}

// m_Offset.x and m_Offset.y are both horizontal distances from the right edge, for the rest and
// spawn places. With the edge at 10 and offsets of -2 and 3, the instrument rests at 8 and waits
// at 13.
void G_Following_Item::InitPoints(float _right_x, float _left_x) {
  float y = transform()->position().y;
  m_Spawn_Point = {_right_x + m_Offset.y, y, v_init_pos.z + m_Offset.z};
  m_Resp_Point = {_right_x + m_Offset.x, y, v_init_pos.z + m_Offset.z};
}

void G_Following_Item::Relayout(float oldRight, float newRight) {
  ShiftToEdge(oldRight + m_Offset.x, newRight + m_Offset.x, oldRight + m_Offset.y, newRight + m_Offset.y);
}

float G_Following_Item::ShiftToEdge(float oldResp, float newResp, float oldSpawn, float newSpawn) {
  constexpr float kSame = 1e-3f;
  if (std::fabs(m_Spawn_Point.x - oldSpawn) < kSame) m_Spawn_Point.x = newSpawn;
  if (std::fabs(m_Resp_Point.x - oldResp) >= kSame) return 0;
  eng::Transform* tr = transform();
  const eng::Vec3 at = tr->position();
  // Must be worked out before m_Resp_Point changes. A carried instrument has another parent and a
  // sliding one is moving, so neither is pulled to the new place.
  const bool resting = !moving() && tr->parent() == m_parent && std::fabs(at.x - m_Resp_Point.x) < kSame &&
                       std::fabs(at.y - m_Resp_Point.y) < kSame;
  m_Resp_Point.x = newResp;
  if (!resting) return 0;
  tr->setPosition({newResp, at.y, at.z});
  return newResp - at.x;
}

void G_Following_Item::Init_AtStart() {
  StopMoves();
  m_enabled = b_mayTaken = b_followed = b_OnScreen = false;
  EnableCollider(false);
  // Takes the instrument back if a finger still holds it; TouchItemControl::LateUpdate notices the
  // changed parent and forgets it.
  if (eng::Transform* tr = transform()) tr->SetParent(m_parent, true);
  SetObjActive(false);
}

void G_Following_Item::EnableCollider(bool value) {
  if (m_col) m_col->setEnabled(value);
}

// Both halves matter: the collider lets the cast find the instrument, and b_mayTaken lets
// ItemCatch carry it.
void G_Following_Item::Activate() {
  EnableCollider(true);
  b_mayTaken = true;
}

void G_Following_Item::DeActivate() {
  EnableCollider(false);
  b_mayTaken = false;
}

void G_Following_Item::DefaultParent() {
  if (eng::Transform* tr = transform()) tr->SetParent(m_parent, true);
}

// Unless b_ignore_target is set, just the marks tagged "Target" are switched. With _enable_disable
// a mark is shown before it plays and hidden after it stops.
void G_Following_Item::HelpBlinkerSet(bool value, bool _enable_disable) {
  if (!Active(this) || m_Help_Blinker.empty()) return;
  for (SinColorBlinker* mark : m_Help_Blinker) {
    if (!mark || !mark->gameObject()) continue;
    if (!b_ignore_target && !mark->gameObject()->CompareTag("Target")) continue;
    if (value) {
      if (_enable_disable) mark->gameObject()->SetActive(true);
      mark->Play();
    } else {
      mark->Stop();
      if (_enable_disable) mark->gameObject()->SetActive(false);
    }
  }
}

void G_Following_Item::Taken() {
  Play(a_Take_Sound);
  if (!b_OpenMouth && !b_WideOpenMouth) return;
  Scene_Manager* sm = Scene_Manager::insta;
  if (!sm || !sm->m_Animals_manager) return;
  // The patient's animator is the one its mover drives (a character may carry other
  // animators, for a prop or a second look, below it).
  Animal_base* patient = sm->m_Animals_manager->GetAnimal(Global::game_choosed_animal);
  eng::Animator* anim = patient && patient->m_MoverDirector ? patient->m_MoverDirector->m_Animator : nullptr;
  if (!anim) return;
  // A mouth already open stays so: the trigger again would play the opening anew (the
  // mouth snapping shut first). The reaction is the state of that name, standing or seated.
  const std::string& state = anim->GetCurrentStateName();
  auto in = [&state](std::string_view name) { return state == name || state == std::string(name) + "_Seated"; };
  // When both mouth flags are set, the ordinary opening wins and the wide one is not considered.
  if (b_OpenMouth) {
    if (!in("OpenMouth")) anim->SetTrigger(Global::anim_Open_Mouth);
  } else if (b_WideOpenMouth && !in("WideOpen")) {
    anim->SetTrigger(Global::anim_Wide_Open_Mouth);
  }
}

// Without b_Follow_to_resp the instrument stays where it was let go.
void G_Following_Item::ItemFree() {
  if (!b_Follow_to_resp || !Active(this)) return;
  StopRoutine(kFlyBack);
  StartRoutine(I_FollowToRespPoint(), kFlyBack);
}

void G_Following_Item::On_Resp() {
  Play(a_ReturnToResp);
  if (Game_Manager* m = Current()) m->Item_On_Resp();
}

// b_followed is cleared here because a stopped flight never reaches its own last line. The
// collider and b_mayTaken stay as the stopped move left them, so the caller or the next move must
// set them.
void G_Following_Item::StopMoves() {
  StopRoutine(kMoveOn);
  StopRoutine(kMoveOff);
  StopRoutine(kFlyBack);
  StopRoutine(kToTarget);
  b_followed = false;
}

bool G_Following_Item::moving() const {
  return IsRoutineRunning(kMoveOn) || IsRoutineRunning(kMoveOff) || IsRoutineRunning(kFlyBack) ||
         IsRoutineRunning(kToTarget);
}

void G_Following_Item::Item_Move_On_Screen() {
  // One slide at a time: a slide in replaces a slide out (and any other move).
  StopMoves();
  // Placed before it is shown, so it never appears for a moment at its old position.
  transform()->setPosition(m_Spawn_Point);
  SetObjActive(true);
  if (Active(this)) StartRoutine(I_Item_Move_On_Screen(), kMoveOn);
}

void G_Following_Item::Item_Move_Off_Screen() {
  if (!Active(this)) return;
  StopMoves();
  StartRoutine(I_Item_Move_Off_Screen(), kMoveOff);
}

eng::Routine G_Following_Item::I_Item_Move_On_Screen() {
  co_await eng::WaitSeconds(v_move_pre_delay.x);
  EnableCollider(false);
  b_mayTaken = false;
  eng::Transform* tr = transform();
  // The places are read each frame: a screen laid out again during the slide moves them.
  float duration = eng::Vec3::Distance(m_Spawn_Point, m_Resp_Point) * f_move_speed;
  float t = 0;
  while (t < 1) {
    tr->setPosition(eng::Vec3::Lerp(m_Spawn_Point, m_Resp_Point, eng::mathf::Clamp01(t)));
    t += Progress(duration);
    co_await eng::NextFrame();
  }
  tr->setPosition(m_Resp_Point);
  On_Screen();
}

eng::Routine G_Following_Item::I_Item_Move_Off_Screen() {
  // Switched off before the delay, so the instrument cannot be picked up while it waits to leave.
  EnableCollider(false);
  b_mayTaken = false;
  co_await eng::WaitSeconds(v_move_pre_delay.y);
  eng::Transform* tr = transform();
  eng::Vec3 from = tr->position();
  // Leaves horizontally from wherever it is, keeping its height; the full spawn place is restored
  // at the end.
  eng::Vec3 to{m_Spawn_Point.x, from.y, from.z};
  float duration = std::fabs(to.x - from.x) * f_move_speed;
  float t = 0;
  while (t < 1) {
    tr->setPosition(eng::Vec3::Lerp(from, to, eng::mathf::Clamp01(t)));
    t += Progress(duration);
    co_await eng::NextFrame();
  }
  tr->setPosition(m_Spawn_Point);
  // The manager hears of it while the object is still active; hiding comes last.
  Off_Screen();
  SetObjActive(false);
}

eng::Routine G_Following_Item::I_FollowToRespPoint() {
  b_followed = true;
  EnableCollider(false);
  eng::Transform* tr = transform();
  eng::Vec3 from = tr->position();
  eng::Quat r1 = tr->rotation();
  // Flies at its current depth and takes the rest place's z on landing.
  eng::Vec3 to{m_Resp_Point.x, m_Resp_Point.y, from.z};
  float duration = eng::Vec3::Distance(from, to) * f_follow_ToResp_speed;
  float t = 0;
  while (t < 1) {
    tr->setPosition(eng::Vec3::Lerp(from, to, eng::mathf::Clamp01(t)));
    if (b_Follow_rotation) tr->setRotation(eng::Quat::Lerp(r1, q_StartRotation, eng::mathf::Clamp01(t)));
    t += Progress(duration);
    co_await eng::NextFrame();
  }
  tr->setPosition(m_Resp_Point);
  if (b_Follow_rotation) tr->setRotation(q_StartRotation);
  EnableCollider(true);
  // The collider is already on and b_followed still true while the manager handles the arrival.
  On_Resp();
  b_followed = false;
}

// The flags are set before the manager is told, so a change it makes in Item_On_Screen, such as
// DeActivate, is not overwritten.
void G_Following_Item::On_Screen() {
  EnableCollider(true);
  b_mayTaken = true;
  b_OnScreen = true;
  if (Game_Manager* m = Current()) m->Item_On_Screen();
}

void G_Following_Item::Off_Screen() {
  b_OnScreen = false;
  if (Game_Manager* m = Current()) m->Item_Off_Screen();
}

bool G_Following_Item::Verify(eng::Vec3 _ver_Point) { return Verify(_ver_Point, m_RayMask, e_NeedTarget); }

// Tests the single hit at the point: it must be tagged "Target" and carry a marker of the wanted
// kind. A right target behind a wrong one does not count. Read m_target after a true result, since
// an early false leaves its former value.
bool G_Following_Item::Verify(eng::Vec3 _ver_Point, uint32_t _mask, ETarget _target) {
  hitInfo = eng::Physics2D::Raycast({_ver_Point.x, _ver_Point.y}, {0, 0}, 3.1f, _mask);
  if (!hitInfo || !hitInfo.collider->gameObject()->CompareTag("Target")) return false;
  m_target = hitInfo.transform()->gameObject()->GetComponent<scr_Target_Marker>();
  return m_target && m_target->e_Target == _target;
}

void G_Following_Item::Item_Move_To_Target_Position(eng::Vec3 _pos2, float _timeMove, eng::Quat _rotation,
                                                    eng::Vec3 _targetScale) {
  if (!Active(this)) return;
  StopMoves();
  StartRoutine(I_Item_Move_To_Target_Position(_pos2, _timeMove, _rotation, _targetScale), kToTarget);
}

eng::Routine G_Following_Item::I_Item_Move_To_Target_Position(eng::Vec3 _pos2, float _timeMove, eng::Quat _rotation,
                                                               eng::Vec3 _targetScale) {
  // Nothing in this routine turns the collider or b_mayTaken back on; an instrument brought to its
  // target stays untakeable until Activate or another move does so.
  EnableCollider(false);
  b_mayTaken = false;
  eng::Transform* tr = transform();
  eng::Vec3 from = tr->position(), s1 = tr->localScale();
  eng::Quat r1 = tr->rotation();
  eng::Vec3 to{_pos2.x, _pos2.y, from.z};
  // _timeMove is seconds per unit, not the whole time: 4 units at 0.25 take 1 s. Zero selects
  // f_follow_ToResp_speed. If already at the target, Progress returns 1 and the move ends after
  // one frame.
  float duration = eng::Vec3::Distance(from, to) * (_timeMove != 0 ? _timeMove : f_follow_ToResp_speed);
  float t = 0;
  while (t < 1) {
    float k = eng::mathf::Clamp01(t);
    tr->setPosition(eng::Vec3::Lerp(from, to, k));
    tr->setLocalScale(eng::Vec3::Lerp(s1, _targetScale, k));
    tr->setRotation(eng::Quat::Lerp(r1, _rotation, k));
    t += Progress(duration);
    co_await eng::NextFrame();
  }
  tr->setPosition(to);
  tr->setRotation(_rotation);
  tr->setLocalScale(_targetScale);
  On_Target_Position();
}

// ---------------------------------------------------------------- Touch_Item

void Touch_Item::Init() {
  GameObj_Base::Init();
  v_pos_default = transform()->position();
}

void Touch_Item::Init_AtStart() {
  // Stopping the routines skips their closing lines, so the scale, shadow, collider and position
  // they may have left halfway are restored by hand below.
  StopAllRoutines();
  if (scaling_) {
    transform()->setLocalScale(scaleStart_);
    scaling_ = false;
  }
  if (m_Shadow) m_Shadow->setLocalScale({1, 1, 1});
  if (m_Collider) m_Collider->setEnabled(true);
  transform()->setPosition(v_pos_default);
}

void Touch_Item::Touched() {
  if (!Active(this)) return;
  if (b_Shake && m_Shaker && m_Shaker->HasMethod("Play")) m_Shaker->Call("Play");
  if (b_Scale) {
    // A repeated touch restarts the effect instead of running two that write the same transform.
    StopRoutine("IScale");
    StartRoutine(IScale(), "IScale");
  }
  if (b_Jump) {
    StopRoutine("IJump");
    StartRoutine(IJump(), "IJump");
  }
  Play(a_Touch_Sound);
  StopRoutine("IColliderOff");
  StartRoutine(IColliderOff(), "IColliderOff");
}

eng::Routine Touch_Item::IScale() {
  eng::Transform* tr = transform();
  // A restarted run keeps the first run's starting scale. Otherwise a touch that interrupts at 1.2
  // would take 1.2 as normal, and the object would grow with each touch.
  if (!scaling_) scaleStart_ = tr->localScale();
  scaling_ = true;
  eng::Vec3 s0 = scaleStart_;
  float t = 0;
  while (t < 1) {
    // The curve value is added, not multiplied: 0 leaves the size unchanged, and 0.2 turns a scale
    // of 1 into 1.2.
    float a = m_curve_scale.Evaluate(t);
    tr->setLocalScale({s0.x + a, s0.y + a, s0.z + a});
    t += Progress(f_TimeColliderOff);
    co_await eng::NextFrame();
  }
  tr->setLocalScale(s0);
  scaling_ = false;
}

eng::Routine Touch_Item::IJump() {
  eng::Transform* tr = transform();
  // Measured from the stored place, not the current one, so a jump restarted in mid-air does not
  // climb higher.
  eng::Vec3 start = v_pos_default;
  float t = 0;
  while (t < 1) {
    // Despite its name, m_curve_X gives the height of the jump.
    tr->setPosition(start + eng::Vec3{0, m_curve_X.Evaluate(t), 0});
    if (m_Shadow) {
      // The shadow shrinks as the scale curve rises: 0.3 on the curve gives 0.7 of full size.
      float s = 1 - m_curve_scale.Evaluate(t);
      m_Shadow->setLocalScale({s, s, s});
    }
    t += Progress(f_TimeColliderOff);
    co_await eng::NextFrame();
  }
  tr->setPosition(start);
  if (m_Shadow) m_Shadow->setLocalScale({1, 1, 1});
}

// Keeps the object from being touched for f_TimeColliderOff seconds, the same time the scale and
// jump take. With zero or less the collider is switched back on without waiting.
eng::Routine Touch_Item::IColliderOff() {
  if (m_Collider) m_Collider->setEnabled(false);
  if (f_TimeColliderOff > 0) co_await eng::WaitSeconds(f_TimeColliderOff);
  if (m_Collider) m_Collider->setEnabled(true);
}

eng::Vec3 G_Following_Item::Position() const { return transform() ? transform()->position() : eng::Vec3{}; }

}  // namespace game
