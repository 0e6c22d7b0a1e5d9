/*
 * Drives the animated hint fingers with coroutines. Starting a finger stops its old routines,
 * stores the sender and operation name, clears the answered flag and starts a pulse, slide or
 * trace if the object is active. Gestures arrive through OnGesture and, inside the zone, lead to
 * an answer, either at once or after a hold. The answered flag is set before the sender is called,
 * and all paths test it, which keeps a hint to one answer. The manager at the end picks the finger
 * and hands it the fields of the record.
 */
#include "game/input/fingers.h"

#include "engine/core/time.h"
#include "game/framework/sound_manager.h"

namespace game {

namespace {
void PlayHelpSound() {
  if (SoundManager* snd = SoundManager::insta) snd->PlaySound(ESound::s_FingerHelp);
}
void SetActive(eng::GameObject* go, bool v) {
  if (go) go->SetActive(v);
}
bool ActiveInHierarchy(const eng::Component* c) { return c->gameObject() && c->gameObject()->activeInHierarchy(); }
}  // namespace

// ---------------------------------------------------------------- shared

void C_FingerBase::CallSender() {
  if (!m_sender || m_function.empty()) return;
  if (m_sender->HasMethod(m_function)) m_sender->Call(m_function);
}

void C_FingerBase::StartDelayedAnswer(float seconds) {
  // Untyped gestures can arrive again and again during one hold; the running check lets the first
  // countdown go on undisturbed.
  if (Answered() || IsRoutineRunning(kDelayed)) return;
  StartRoutine(IDelayedAnswer(seconds), kDelayed);
}

eng::Routine C_FingerBase::IDelayedAnswer(float seconds) {
  co_await eng::WaitSeconds(seconds);
  // Tested again because the hint may have been answered by another path during the wait.
  if (!Answered()) Answer();
}

void C_FingerBase::Show(bool value) { SetObjActive(value); }

void C_FingerBase::CallSenderIfActive() {
  if (!m_sender || m_function.empty()) return;
  if (ActiveInHierarchy(this)) {
    CallSender();
  } else if (InputClass* hub = InputClass::insta) {
    hub->RemoveController(this);
  }
}

void C_FingerBase::AnswerGesture(const CGesture& gesture, float touchTime, CGesture::EType breakType) {
  // With a hold time of 0.5, an untyped touch starts a 0.5 s countdown, and the breaking gesture
  // cuts it short and answers at once. With 0 there is no countdown and just the breaking gesture
  // answers.
  if (touchTime != 0) {
    if (gesture.type == CGesture::none) {
      StartDelayedAnswer(touchTime);
    } else if (gesture.type == breakType) {
      // Ends the pending countdown and the finger's animation together, before the sender is
      // called.
      StopAllRoutines();
      if (!Answered()) Answer();
    }
    return;
  }
  if (gesture.type == breakType && !Answered()) Answer();
}

// ---------------------------------------------------------------- C_Finger

void C_Finger::Init() {
  TouchReceiver::Init();
  // Remembered here because a start on one spot moves the finger under that spot; OnTapped and the
  // end of a counted run put it back.
  m_Parent = transform() ? transform()->parent() : nullptr;
}

void C_Finger::Start_Finger() {
  // Also drops a countdown left from the previous start, which would otherwise answer this hint.
  StopAllRoutines();
  Initilization();
  if (m_anim) m_anim->Init_AtStart();
  if (eng::Transform* t = transform()) t->setLocalScale({1, 1, 1});
  m_toched = false;
  PlayHelpSound();
  SetActive(m_DisableOnStart, false);
  // The offset makes the first pulse start part way in: with the defaults 0.25 and 0.5 s it lasts
  // about 0.375 s. IPulse runs the later ones in full.
  if (ActiveInHierarchy(this)) StartRoutine(IPulse(m_Time, start_Time_Offset), "IPulse");
}

void C_Finger::Start_Finger(eng::Transform* _start_pos, eng::Component* _sender, const std::string& _func,
                            float _disableCounter) {
  if (!_start_pos) return;
  eng::Vec3 p = _start_pos->position();
  if (eng::Transform* t = transform()) {
    t->setPosition({p.x, p.y, m_Offset.z});
    // As a child of the spot the finger moves along with it.
    t->SetParent(_start_pos, true);
  }
  m_sender = _sender;
  m_function = _func;
  // The counter is a number of pulses, rounded: 2.6 gives 3, while the record's default of 0.25
  // gives 0, which means no limit.
  i_DisableCountTarget = eng::mathf::RoundToInt(_disableCounter);
  i_DisableCount = 0;
  Start_Finger();
}

void C_Finger::Start_Finger_Double(eng::Transform* _first_pos, eng::Transform* _second_pos, float _change_pos_delay,
                                   eng::Component* _sender, const std::string& _func) {
  if (!_first_pos || !_second_pos) return;
  m_First_Pos = _first_pos;
  m_Second_Pos = _second_pos;
  b_First = true;
  f_change_delay = _change_pos_delay;
  eng::Vec3 p = _first_pos->position();
  if (eng::Transform* t = transform()) t->setPosition({p.x, p.y, m_Offset.z});
  m_sender = _sender;
  m_function = _func;
  // Clears a limit left by an earlier start on one spot, which would hide the finger in the middle
  // of alternating.
  i_DisableCountTarget = 0;
  i_DisableCount = 0;
  Start_Finger();
  // Has to come after Start_Finger(), which stops all routines.
  if (ActiveInHierarchy(this)) StartRoutine(IAlternate(), "IAlternate");
}

eng::Routine C_Finger::IPulse(float aTime, float startT) {
  eng::Transform* tr = transform();
  for (;;) {
    float s0 = scaleCurve.Evaluate(0);
    float t = startT;
    while (t < 1) {
      // The curve's distance from its start value is weighted by t. With the default curve, t =
      // 0.5 evaluates to 0.8 and is drawn as 1 + (0.8 - 1) * 0.5 = 0.9.
      float s = s0 + (scaleCurve.Evaluate(t) - s0) * eng::mathf::Clamp01(t);
      tr->setLocalScale({s, s, s});
      // A time of zero or less adds a whole unit, so the pulse ends after one frame instead of
      // dividing by zero.
      t += aTime > 0 ? eng::Time::deltaTime() / aTime : 1.0f;
      co_await eng::NextFrame();
    }
    float s1 = scaleCurve.Evaluate(1);
    tr->setLocalScale({s1, s1, s1});
    // Pulses are counted when they end. With a target of 3 the finger goes back to its parent and
    // hides after the third, without calling the sender.
    if (i_DisableCountTarget != 0) {
      ++i_DisableCount;
      if (i_DisableCount >= i_DisableCountTarget) {
        tr->SetParent(m_Parent, true);
        Show(false);
        co_return;
      }
    }
    // The flag is read between pulses, so a pulse under way when the answer comes plays to its end
    // unless the routine is stopped.
    if (m_toched || !m_loop) co_return;
    aTime = m_Time;
    startT = 0;
    // A pulse of no length still waits a frame before the next one.
    if (aTime <= 0) co_await eng::NextFrame();
  }
}

eng::Routine C_Finger::IAlternate() {
  for (;;) {
    // The loop has no exit of its own; it lasts until the routine is stopped, as the next start
    // does.
    co_await eng::WaitSeconds(f_change_delay);
    // Flipped before the move because the start has already put the finger on the first spot; the
    // first change therefore goes to the second.
    b_First = !b_First;
    eng::Transform* spot = b_First ? m_First_Pos : m_Second_Pos;
    if (spot) {
      eng::Vec3 p = spot->position();
      transform()->setPosition({p.x, p.y, m_Offset.z});
    }
  }
}

void C_Finger::OnGesture(CGesture& gesture) {
  TouchReceiver::OnGesture(gesture);
  if (m_InZone) AnswerGesture(gesture, f_TouchTime, m_BreakType);
}

void C_Finger::OnTapped() {
  // Set before the sender runs, so a gesture or countdown arriving meanwhile finds the hint
  // answered. It also ends the loop in IPulse.
  m_toched = true;
  CallSenderIfActive();
  if (m_AutoDisable) {
    if (eng::Transform* t = transform()) t->SetParent(m_Parent, true);
    Show(false);
  }
}

// ---------------------------------------------------------------- C_FingerSlide

void C_FingerSlide::Start_Finger(eng::Transform* _start_pos, eng::Transform* _end_pos, float _t0, float _t1, float _t2,
                                 eng::Component* _sender, const std::string& _func) {
  if (!_start_pos || !_end_pos) return;
  eng::Vec3 a = _start_pos->position(), b = _end_pos->position();
  startPos = {a.x, a.y, m_Offset.z};
  // The path is flat: from (1, 2) to (4, 6) it is (3, 4, 0), and the depth stays at m_Offset.z.
  m_offset = {b.x - a.x, b.y - a.y, 0};
  m_Time = {_t0, _t1, _t2};
  m_sender = _sender;
  m_function = _func;
  Start_Finger();
}

void C_FingerSlide::Start_Finger() {
  StopAllRoutines();
  Initilization();
  if (m_StartFromCurrentPo)
    if (eng::Transform* t = transform()) t->setPosition(startPos);
  m_swiped = false;
  PlayHelpSound();
  if (ActiveInHierarchy(this)) StartRoutine(ISlide(), "ISlide");
}

void C_FingerSlide::Pressed(bool on) {
  SetActive(_fingerOn, on);
  SetActive(_fingerOff, !on);
}

eng::Routine C_FingerSlide::ISlide() {
  eng::Transform* tr = transform();
  for (;;) {
    tr->setPosition(startPos);
    eng::Vec3 target = startPos + m_offset;
    Pressed(false);
    co_await eng::WaitSeconds(m_Time.x);
    Pressed(true);
    // A slide time of zero skips the loop, and with it the division below, and the finger jumps to
    // the target.
    if (m_Time.y > 0) {
      float t = 0;
      while (t < 1) {
        tr->setPosition(eng::Vec3::Lerp(startPos, target, eng::mathf::Clamp01(t)));
        t += eng::Time::deltaTime() / m_Time.y;
        co_await eng::NextFrame();
      }
    }
    tr->setPosition(target);
    Pressed(false);
    co_await eng::WaitSeconds(m_Time.z);
    // Checked once a lap, after the closing wait; with the record's default times a lap lasts
    // about 0.15 + 0.6 + 0.25 = 1 s.
    if (m_swiped) co_return;
  }
}

void C_FingerSlide::OnGesture(CGesture& gesture) {
  TouchReceiver::OnGesture(gesture);
  if (m_InZone) AnswerGesture(gesture, f_TouchTime, m_BreakType);
}

void C_FingerSlide::OnSwiped() {
  m_swiped = true;
  CallSenderIfActive();
  if (m_AutoDisable) Show(false);
}

// ---------------------------------------------------------------- C_FingerFigure

void C_FingerFigure::Start_Finger(const std::vector<eng::Transform*>& _points, eng::Component* _sender,
                                  const std::string& _func) {
  // A figure needs two points at least: a segment to trace.
  if (_points.size() < 2) return;
  // One empty point refuses the whole figure before anything is changed, so a hint already running
  // is left as it was.
  for (eng::Transform* p : _points)
    if (!p) return;
  m_points = _points;
  m_sender = _sender;
  m_function = _func;
  _pointNum = 0;
  if (eng::Transform* t = transform()) {
    eng::Vec3 p = m_points[0]->position();
    t->setPosition({p.x, p.y, t->position().z});
  }
  // The order matters: old segments are stopped first, and the object is switched on before
  // CalculatePoint, which starts a segment on an active finger only.
  Start_Finger();
  SetObjActive(true);
  PlayHelpSound();
  CalculatePoint();
}

void C_FingerFigure::Start_Finger() {
  StopAllRoutines();
  Initilization();
  _used = false;
  if (m_BreakLoop) Pressed(false);
}

void C_FingerFigure::Pressed(bool on) {
  SetActive(_fingerOn, on);
  SetActive(_fingerOff, !on);
}

// Picks the next segment and moves _pointNum to its end. With points A, B, C the segments are A-B
// and B-C; then a broken loop jumps back to A and repeats A-B, while a closed one draws C-A first.
void C_FingerFigure::CalculatePoint() {
  if (m_points.size() < 2 || _pointNum < 0 || _pointNum >= static_cast<int>(m_points.size())) return;
  eng::Transform* a = m_points[static_cast<size_t>(_pointNum)];
  if (!a) return;
  point1 = a->position();
  _pointNum += 1;
  if (_pointNum >= static_cast<int>(m_points.size())) {
    if (m_BreakLoop) {
      point1 = m_points[0] ? m_points[0]->position() : point1;
      _pointNum = 1;
      Pressed(false);
      if (eng::Transform* t = transform()) t->setPosition({point1.x, point1.y, t->position().z});
    } else {
      _pointNum = 0;
    }
  }
  eng::Transform* b = m_points[static_cast<size_t>(_pointNum)];
  if (!b) return;
  point2 = b->position();
  // A lap of a broken loop, the first one included, starts after a longer pause.
  bool lapStart = m_BreakLoop && _pointNum == 1;
  // ISegment calls back here when it ends, so the trace is a chain of routines. An inactive finger
  // breaks the chain.
  if (ActiveInHierarchy(this)) StartRoutine(ISegment(lapStart ? 0.25f : 0.05f), "ISegment");
}

eng::Routine C_FingerFigure::ISegment(float delay) {
  co_await eng::WaitSeconds(delay);
  Pressed(true);
  eng::Transform* tr = transform();
  float z = tr->position().z;
  if (t_TimeMove > 0) {
    float t = 0;
    while (t < 1) {
      eng::Vec2 p = eng::Vec2::Lerp(point1.xy(), point2.xy(), eng::mathf::Clamp01(t));
      tr->setPosition({p.x, p.y, z});
      t += eng::Time::deltaTime() / t_TimeMove;
      co_await eng::NextFrame();
    }
  }
  tr->setPosition({point2.x, point2.y, z});
  CalculatePoint();
}

void C_FingerFigure::OnGesture(CGesture& gesture) {
  TouchReceiver::OnGesture(gesture);
  if (!m_InZone) return;
  // Unlike AnswerGesture, a hold time here leaves the breaking gesture without effect: the hold
  // alone answers.
  if (f_TouchTime != 0) {
    if (gesture.type == CGesture::none) StartDelayedAnswer(f_TouchTime);
    return;
  }
  // The default m_BreakType is none, so without a hold time the first untyped gesture in the zone
  // answers.
  if (gesture.type == m_BreakType && !_used) OnTapped();
}

void C_FingerFigure::OnTapped() {
  if (_used) return;
  _used = true;
  // Calls the sender even if the finger is hidden, unlike the other two kinds.
  CallSender();
  Show(false);
}

// ---------------------------------------------------------------- Fingers_Manager

Fingers_Manager::~Fingers_Manager() {
  // Another manager's Init may have taken over insta by now; its pointer must stay.
  if (insta == this) insta = nullptr;
}

void Fingers_Manager::Init() {
  GameObj_Base::Init();
  insta = this;
  SetObjActive(true);
}

void Fingers_Manager::HideFingers() {
  if (m_Finger_Touch) m_Finger_Touch->SetObjActive(false);
  if (m_Finger_Slide) m_Finger_Slide->SetObjActive(false);
  if (m_Finger_Figure) m_Finger_Figure->SetObjActive(false);
}

void Fingers_Manager::StartFinger(const CFingerPrms& _prm) {
  const auto& pts = _prm._points;
  // The meaning of _time depends on the kind. A slide takes x, y, z as wait, slide and wait; a
  // touch on two points takes x as the delay between spots; a touch on one point takes z as the
  // pulse count. A figure does not use it.
  switch (_prm._finger) {
    case EFinger::Figure:
      if (m_Finger_Figure) m_Finger_Figure->Start_Finger(pts, _prm._senderScript, _prm._function);
      break;
    case EFinger::Slide:
      if (m_Finger_Slide && pts.size() >= 2)
        m_Finger_Slide->Start_Finger(pts[0], pts[1], _prm._time.x, _prm._time.y, _prm._time.z, _prm._senderScript,
                                     _prm._function);
      break;
    case EFinger::Touch:
      if (!m_Finger_Touch) break;
      if (pts.size() >= 2)
        m_Finger_Touch->Start_Finger_Double(pts[0], pts[1], _prm._time.x, _prm._senderScript, _prm._function);
      else if (pts.size() == 1)
        m_Finger_Touch->Start_Finger(pts[0], _prm._senderScript, _prm._function, _prm._time.z);
      break;
    default:
      break;
  }
}

}  // namespace game
