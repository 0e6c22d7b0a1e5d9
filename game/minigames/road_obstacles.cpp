/*
 * Places obstacles and traffic on the lanes and drives the traffic. The randomizer compares the x
 * of its scrolling handler with a target, and each time the target is reached it takes a hidden
 * object from its list and spawns it under the handler at the right edge. Traffic cars then move
 * on their own and look ahead with a ray. TryChageLine decides their lane changes, both the
 * voluntary ones and those forced by an obstacle. Init_AtStart of an obstacle is also its way back
 * to the pool, used after a knock and by the detector.
 */
#include "game/minigames/road_obstacles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "game/framework/effects.h"
#include "game/framework/m_timer.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sound_manager.h"
#include "game/minigames/road_trip.h"

namespace game {

namespace {

float RightX() {
  Scene_Manager* sm = Scene_Manager::insta;
  return sm && sm->m_AnchorRight ? sm->m_AnchorRight->position().x : 0.0f;
}

bool Inside(float v, float a, float b) { return a < v && v < b; }

}  // namespace

// ================================================================ Road_Items_Randomizer

void Road_Items_Randomizer::Init() {
  GameObj_Base::Init();
  if (m_Item_handler) {
    eng::Vec3 p = m_Item_handler->position();
    m_Item_handler->setPosition({RightX(), 0, p.z});
  }
  m_obstacles_temp.reserve(m_Obstacles.size());
}

void Road_Items_Randomizer::Init_AtStart() {
  m_enabled = false;
  for (Road_Obstacle* o : m_Obstacles)
    if (o) o->Init_AtStart();
}

void Road_Items_Randomizer::StartRandomize(float _finishX) {
  // The handler's x at the moment the finish comes to the right edge. With the edge at 2 and the
  // finish at 50, the finish has 48 to travel; a handler that starts at 2 and scrolls as far
  // stands at -46, which is 2 * 2 - 50.
  f_Finish_X = 2 * RightX() - _finishX;
  i_last_car = 0;
  const float hx = m_Item_handler ? m_Item_handler->position().x : 0.0f;
  f_target_X = hx - eng::Random::Range(v_Random_X_range.x, v_Random_X_range.y);
  m_enabled = true;
}

void Road_Items_Randomizer::Update() {
  if (!m_enabled || !m_Item_handler) return;
  const float hx = m_Item_handler->position().x;
  if (hx <= f_target_X && f_target_X > f_Finish_X) {
    NewItem();
    // The gap is measured from where the handler is now, not from the old target, so a long frame
    // does not bring two items close together. Once the new target lies beyond the finish, the
    // next Update switches placing off.
    f_target_X = hx - eng::Random::Range(v_Random_X_range.x, v_Random_X_range.y);
  } else if (f_target_X < f_Finish_X) {
    m_enabled = false;
  }
}

int Road_Items_Randomizer::NextLine() {
  const int n = static_cast<int>(m_Lines.size());
  if (n <= 1) return i_lastLine = 0;
  int line = RoadRandomIndex(n);
  // Two lanes or more: a lane other than the last one comes with certainty.
  for (int tries = 0; line == i_lastLine && tries < 256; ++tries) line = RoadRandomIndex(n);
  if (line == i_lastLine) line = (i_lastLine + 1) % n;
  return i_lastLine = line;
}

void Road_Items_Randomizer::NewItem() {
  const int line = NextLine();
  // The lane has already been drawn and remembered, so it counts as the last lane even when
  // nothing is spawned below.
  if (line < 0 || line >= static_cast<int>(m_Lines.size()) || !m_Lines[static_cast<size_t>(line)]) return;
  const eng::Vec3 lane = m_Lines[static_cast<size_t>(line)]->position();
  const eng::Vec3 point{RightX() + m_Offset.x, lane.y, lane.z + m_Offset.z};

  m_obstacles_temp.clear();
  bool plainFree = false;
  for (Road_Obstacle* o : m_Obstacles)
    if (o && o->gameObject() && !o->gameObject()->activeSelf()) {
      m_obstacles_temp.push_back(o);
      plainFree = plainFree || !o->b_Car;
    }
  if (m_obstacles_temp.empty()) return;
  // While cars are barred only a plain obstacle may come; with none free nothing
  // comes this time.
  if (i_last_car > 0 && !plainFree) return;
  Road_Obstacle* taken = nullptr;
  while (!taken && !m_obstacles_temp.empty()) {
    const int k = RoadRandomIndex(static_cast<int>(m_obstacles_temp.size()));
    Road_Obstacle* o = m_obstacles_temp[static_cast<size_t>(k)];
    if (!o->b_Car) {
      // The count falls with each plain obstacle and a car sets it to 3. After a car, three plain
      // obstacles bring it 3, 2, 1, 0 and a car may come again. It may go below zero while no car
      // is drawn.
      i_last_car -= 1;
      taken = o;
    } else if (i_last_car <= 0) {
      i_last_car = 3;
      taken = o;
    } else {
      // A barred car leaves the work list, so the pick always ends.
      m_obstacles_temp.erase(m_obstacles_temp.begin() + k);
    }
  }
  if (taken) taken->Spawn(point, m_Item_handler, line);
}

bool Road_Items_Randomizer::EnemyCarFar(int _line, eng::Vec2 _offset) const {
  for (const Road_Obstacle* o : m_Obstacles) {
    if (!o || !o->b_Car || !o->InPlay() || o->i_currentLine != _line) continue;
    if (Inside(o->SpanA(), _offset.x, _offset.y) || Inside(o->SpanB(), _offset.x, _offset.y)) return false;
  }
  return true;
}

// ================================================================ Road_Obstacle

void Road_Obstacle::Init() {
  GameObj_Base::Init();
  // Spawn moves the object under the scrolling handler; this is the parent that Init_AtStart gives
  // it back to.
  home_ = m_parent;
}

bool Road_Obstacle::InPlay() const { return gameObject() && gameObject()->activeInHierarchy(); }

float Road_Obstacle::SpanA() const { return transform()->position().x + m_Offset.x; }
float Road_Obstacle::SpanB() const { return transform()->position().x + m_Offset.y; }

void Road_Obstacle::Init_AtStart() {
  StopAllRoutines();
  if (home_ && transform()->parent() != home_) transform()->SetParent(home_, false);
  transform()->setLocalRotation(eng::Quat{});
  if (m_Collider) m_Collider->setEnabled(false);
  m_enabled = false;
  // Hiding is what frees the object: NewItem looks for inactive ones.
  SetObjActive(false);
}

void Road_Obstacle::Spawn(eng::Vec3 _pos, eng::Transform* _parent, int _line) {
  StopAllRoutines();
  // The world position is set after the change of parent, so the obstacle lands on _pos wherever
  // the handler has scrolled to.
  if (_parent) transform()->SetParent(_parent, true);
  transform()->setPosition(_pos);
  transform()->setLocalRotation(eng::Quat{});
  if (m_Collider) m_Collider->setEnabled(true);
  m_enabled = true;
  i_currentLine = _line;
  SetObjActive(true);
}

void Road_Obstacle::Touched() {
  // The collider goes off first, so that the rays of the following frames do not report the same
  // hit again.
  if (m_Collider) m_Collider->setEnabled(false);
  if (SoundManager* snd = SoundManager::insta) snd->PlaySound(ESound::s_ObstacleCollision);
  if (Scene_Manager* sm = Scene_Manager::insta)
    if (sm->m_Effect_manager)
      sm->m_Effect_manager->SpawnEffect(m_Effect, transform()->position() + m_Offset, transform()->parent(),
                                        eng::Color{1, 1, 1, 1});
  if (gameObject()->activeInHierarchy()) {
    StopRoutine("IHide");
    StartRoutine(IHide(), "IHide");
  }
}

eng::Routine Road_Obstacle::IHide() {
  // Knocked away: it tumbles up and forward until it goes back into the pool.
  float t = 0;
  // In a quarter of a second it travels about 0.4 forward and 0.3 up and turns by 180 degrees. The
  // movement is local, so the scrolling of the parent comes on top.
  while (t < 0.25f) {
    const float dt = eng::Time::deltaTime();
    t += dt;
    transform()->setLocalPosition(transform()->localPosition() + eng::Vec3{1.6f, 1.2f, 0} * dt);
    transform()->Rotate(-720 * dt);
    co_await eng::NextFrame();
  }
  Init_AtStart();
}

// ================================================================ Road_Obstacle_Car

void Road_Obstacle_Car::Init() {
  Road_Obstacle::Init();
  // Player_Car::FinishMoving changes the speed of cars in play, so the configured value is kept
  // here and Spawn restores it.
  f_move_speed_default = f_move_speed;
  if (m_manager && m_manager->m_Item_Randomizer) m_Lines = m_manager->m_Item_Randomizer->m_Lines;
  m_free_lines.reserve(3);
}

void Road_Obstacle_Car::Spawn(eng::Vec3 _pos, eng::Transform* _parent, int _line) {
  f_move_speed = f_move_speed_default;
  b_block_move = false;
  _obstacle = nullptr;
  b_unblock_try = 0;
  Road_Obstacle::Spawn(_pos, _parent, _line);
  // This must follow the base Spawn, which stops the routines and makes the car active; the timer
  // does not start for a car out of play.
  DelayedTryLine();
}

void Road_Obstacle_Car::LateUpdate() {
  // IChangeRoad clears m_enabled while it slides the car, so the car neither drives forward nor
  // looks ahead until the change is done.
  if (!m_enabled || !InPlay()) return;
  // The speed is relative to the scrolling parent. A blocked car therefore stands still on the
  // road and scrolls with it.
  if (!b_block_move) transform()->setLocalPosition(transform()->localPosition() + f_move_speed * mTimer::dt);
  if (!m_Ray_point) return;
  const eng::Vec3 o = m_Ray_point->position();
  eng::RaycastHit2D hit = eng::Physics2D::Raycast({o.x, o.y}, {1, 0}, f_Check_distance, m_Obstacle_mask);
  if (!hit || !hit.collider->gameObject()->CompareTag("GameController")) return;
  _obstacle = hit.collider->gameObject()->GetComponent<Road_Obstacle>();
  if (_obstacle && !_obstacle->b_Car) TryChageLine(true);
}

void Road_Obstacle_Car::DelayedTryLine() {
  StopRoutine("IDelayedTryLine");
  if (InPlay()) StartRoutine(IDelayedTryLine(), "IDelayedTryLine");
}

eng::Routine Road_Obstacle_Car::IDelayedTryLine() {
  co_await eng::WaitSeconds(eng::Random::Range(v_delay_TryChangeLine.x, v_delay_TryChangeLine.y));
  TryChageLine(false);
}

eng::Routine Road_Obstacle_Car::IDelayedTryNeed() {
  co_await eng::WaitSeconds(0.5f);
  b_unblock_try += 1;
  TryChageLine(true);
}

bool Road_Obstacle_Car::PlayerFar() const {
  const Player_Car* player = m_manager ? m_manager->m_PlayerCar : nullptr;
  if (!player) return true;
  const float a = SpanA(), b = SpanB();
  const float px = player->transform()->position().x;
  const float p1 = px + player->v_Car_X_range.x, p2 = px + player->v_Car_X_range.y;
  // True when neither end of this car lies strictly within the player's x range. The lane is not
  // looked at here; TryChageLine does that.
  return !(Inside(a, p1, p2) || Inside(b, p1, p2));
}

bool Road_Obstacle_Car::EnemyFar() const {
  if (!m_manager || !m_manager->m_Item_Randomizer) return true;
  const float a = SpanA(), b = SpanB();
  // Everything in play is compared, whatever its lane: another car by the ends of its body, a
  // plain obstacle by its position alone.
  for (const Road_Obstacle* o : m_manager->m_Item_Randomizer->m_Obstacles) {
    if (!o || o == this || !o->InPlay()) continue;
    if (o->b_Car) {
      if (Inside(o->SpanA(), a, b) || Inside(o->SpanB(), a, b)) return false;
    } else if (Inside(o->transform()->position().x, a, b)) {
      return false;
    }
  }
  return true;
}

void Road_Obstacle_Car::TryChageLine(bool unblock) {
  if (!InPlay()) return;
  // A lane change under way finishes first; the voluntary try comes again later.
  if (IsRoutineRunning("IChangeRoad")) {
    if (!unblock) DelayedTryLine();
    return;
  }
  m_free_lines.clear();
  const Player_Car* player = m_manager ? m_manager->m_PlayerCar : nullptr;
  const int pl = player ? player->i_currentLine : -1;
  if (i_currentLine == 0 || i_currentLine == 2) {
    if (pl == 1 ? PlayerFar() : EnemyFar()) m_free_lines.push_back(1);
  } else if (i_currentLine == 1) {
    // From the middle lane both sides are tried. With the player alongside in lane 0 and no one
    // else near, only lane 2 is offered.
    if ((pl != 0 || PlayerFar()) && EnemyFar()) m_free_lines.push_back(0);
    if ((pl != 2 || PlayerFar()) && EnemyFar()) m_free_lines.push_back(2);
  }
  const int lanes = static_cast<int>(m_Lines.size());
  if (!m_free_lines.empty()) {
    const int lane = m_free_lines[static_cast<size_t>(RoadRandomIndex(static_cast<int>(m_free_lines.size())))];
    if (lane < lanes && i_currentLine >= 0 && i_currentLine < lanes && m_Lines[static_cast<size_t>(lane)] &&
        m_Lines[static_cast<size_t>(i_currentLine)]) {
      const eng::Vec3 from = m_Lines[static_cast<size_t>(i_currentLine)]->position();
      const eng::Vec3 to = m_Lines[static_cast<size_t>(lane)]->position();
      StartRoutine(IChangeRoad(this, to.y - from.y, to.z - from.z, f_ChangeRoadTime), "IChangeRoad");
      // The new lane counts at once, before the slide is over, so EnemyCarFar already sees the car
      // there.
      i_currentLine = lane;
      // Round the obstacle: the car drives on in its new lane.
      b_block_move = false;
      b_unblock_try = 0;
    }
    StopRoutine("IDelayedTryNeed");
    DelayedTryLine();
    return;
  }
  if (unblock) {
    // While the ray still meets the obstacle, LateUpdate comes here each frame and adds one, and
    // each pass restarts the half-second retry. At 60 frames a second the limit is reached after
    // about 50 seconds; then the obstacle is knocked away as if hit and the car drives on.
    if (b_unblock_try <= 2999) {
      b_block_move = true;
      b_unblock_try += 1;
      // One retry pending at a time.
      StopRoutine("IDelayedTryNeed");
      StartRoutine(IDelayedTryNeed(), "IDelayedTryNeed");
    } else {
      if (_obstacle) _obstacle->Touched();
      b_block_move = false;
      b_unblock_try = 0;
    }
    return;
  }
  // A voluntary try that finds no lane sets the timer again, so the tries go on for as long as the
  // car is in play.
  DelayedTryLine();
}

// ================================================================ Obstacles_Detector

void Obstacles_Detector::OnTriggerExit2D(eng::Collider2D* other) {
  // Only an obstacle that drove out counts: one knocked away (collider off) or parked
  // goes back to the pool by itself.
  if (!other || !other->gameObject() || !other->enabled() || !other->gameObject()->activeInHierarchy()) return;
  if (!other->gameObject()->CompareTag("GameController")) return;
  Road_Obstacle* o = other->gameObject()->GetComponent<Road_Obstacle>();
  if (!o) return;
  // A car at 0.5 or faster is left alone. After the finish, for example, a car that did 0.1 is
  // sent ahead at 0.8 and skipped here, while one sent back at -0.2 is returned to the pool.
  if (o->b_Car && o->f_move_speed.x >= 0.5f) return;
  o->Init_AtStart();
}

}  // namespace game
