/*
 * Turns raw touch and mouse reports, queued by the Feed functions, into one steady picture per
 * frame. Update drops fingers that ended last frame, applies the mouse queue, then the touch
 * queue, and finally builds the touch list that the getters read. Nothing fed is visible until the
 * next Update. Mouse input can also act as finger 0, and finger 0 can also drive the mouse. Timing
 * uses unscaled time, so the time scale does not affect taps.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/screen.h"

namespace eng {
namespace {

struct Event {
  int id;
  TouchPhase phase;
  Vec2 pos;
  bool fromMouse;
};

struct Finger {
  Touch t;
  Vec2 reported;          // position at the previous report
  double lastChange = 0;  // time of the last change
  // While set, the finger accepts no further event this frame, so a Began or an end is shown for a
  // frame before anything replaces it.
  bool exclusive = false; // Began/Ended/Canceled this frame
};

struct MouseEvent {
  int button;
  int kind;  // 0 move, 1 down, 2 up
  Vec2 pos;
};

struct State {
  // queue holds events for the next Update; carry collects those that must wait and is then
  // swapped in as the new queue.
  std::vector<Event> queue, carry;
  std::vector<MouseEvent> mouseQueue;
  std::vector<Finger> fingers;
  std::vector<Touch> touches;
  std::vector<int> deferredIds;
  double lastTapEnd = -1000;
  Vec2 lastTapPos;
  int lastTapCount = 0;
  bool simulateMouse = true;
  bool mouseAsTouch = true;
  int maxTouches = 10;
  Vec2 mousePos;
  bool held[3] = {false, false, false};
  bool down[3] = {false, false, false};
  bool up[3] = {false, false, false};
};

State& S() {
  static State s;
  return s;
}

Finger* FindFinger(int id) {
  for (auto& f : S().fingers)
    if (f.t.fingerId == id) return &f;
  return nullptr;
}

bool Deferred(int id) {
  auto& d = S().deferredIds;
  return std::find(d.begin(), d.end(), id) != d.end();
}

// Mirrors finger 0 onto the left button. The down and up flags it sets last for this frame,
// because Update clears them before touch events are applied.
void MouseFromTouch(TouchPhase phase, Vec2 pos) {
  State& s = S();
  s.mousePos = pos;
  if (phase == TouchPhase::Began) {
    s.held[0] = true;
    s.down[0] = true;
  } else if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
    s.held[0] = false;
    s.up[0] = true;
  }
}

// Applies one event; false when it has to wait for the next frame.
bool Apply(const Event& e, double now) {
  State& s = S();
  // Once one event of a finger waits, its later ones wait too, which keeps their order. Other
  // fingers go on.
  if (Deferred(e.id)) return false;
  Finger* f = FindFinger(e.id);
  switch (e.phase) {
    case TouchPhase::Began: {
      if (f) {
        if (f->exclusive) return false;
        // A second Began for a finger that is down: take it as a move.
        f->t.position = e.pos;
        return true;
      }
      // A finger over the limit is never stored, so its later moves and its end find no finger and
      // are dropped.
      if (static_cast<int>(s.fingers.size()) >= s.maxTouches) return true;  // ignored
      Finger nf;
      nf.t.fingerId = e.id;
      nf.t.phase = TouchPhase::Began;
      nf.t.position = nf.t.rawPosition = nf.t.firstPosition = e.pos;
      nf.reported = e.pos;
      nf.lastChange = now;
      nf.exclusive = true;
      // The gap runs from the last finger's end to this Began, and the new touch must also land
      // near that end. Canceled touches are not recorded, so they do not start a tap series.
      bool again = now - s.lastTapEnd <= Input::kTapInterval && Vec2::Distance(e.pos, s.lastTapPos) <= Input::kTapRadius;
      nf.t.tapCount = again ? s.lastTapCount + 1 : 1;
      s.fingers.push_back(nf);
      break;
    }
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!f) return true;  // unknown finger: ignored
      if (f->exclusive) return false;
      f->t.position = e.pos;
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (!f) return true;
      if (f->exclusive) return false;
      f->t.position = e.pos;
      f->t.phase = e.phase;
      f->exclusive = true;
      if (e.phase == TouchPhase::Ended) {
        s.lastTapEnd = now;
        s.lastTapPos = e.pos;
        s.lastTapCount = f->t.tapCount;
      }
      break;
  }
  // Events made from the mouse are skipped, since the mouse queue has already set the button state
  // for them.
  if (!e.fromMouse && e.id == 0 && s.simulateMouse) MouseFromTouch(e.phase, e.pos);
  return true;
}

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) return Touch{};
  return S().touches[index];
}
const std::vector<Touch>& Input::touches() { return S().touches; }

void Input::Feed(int fingerId, TouchPhase phase, Vec2 position) {
  if (fingerId < 0) return;
  S().queue.push_back({fingerId, phase, position, false});
}

void Input::FeedNormalized(int fingerId, TouchPhase phase, Vec2 fraction) {
  Feed(fingerId, phase, {fraction.x * Screen::width(), fraction.y * Screen::height()});
}

void Input::FeedMouseButton(int button, bool down, Vec2 position) {
  if (button < 0 || button > 2) return;
  State& s = S();
  s.mouseQueue.push_back({button, down ? 1 : 2, position});
  // The touch copy is marked as coming from the mouse. Moves with no button held also reach the
  // touch queue, where they are ignored because finger 0 is not down.
  if (s.mouseAsTouch && button == 0) s.queue.push_back({0, down ? TouchPhase::Began : TouchPhase::Ended, position, true});
}

void Input::FeedMouseMove(Vec2 position) {
  State& s = S();
  s.mouseQueue.push_back({0, 0, position});
  if (s.mouseAsTouch) s.queue.push_back({0, TouchPhase::Moved, position, true});
}

void Input::Update() {
  State& s = S();
  const double now = Time::unscaledTime();

  // Touches reported as ended last frame are gone now.
  s.fingers.erase(std::remove_if(s.fingers.begin(), s.fingers.end(),
                                 [](const Finger& f) {
                                   // Erasing before new events are applied lets a waiting Began
                                   // reuse the same finger id in this frame.
                                   return f.t.phase == TouchPhase::Ended || f.t.phase == TouchPhase::Canceled;
                                 }),
                  s.fingers.end());
  for (auto& f : s.fingers) f.exclusive = false;

  // Mouse.
  for (int b = 0; b < 3; ++b) s.down[b] = s.up[b] = false;
  for (const auto& m : s.mouseQueue) {
    s.mousePos = m.pos;
    // A press and release within one frame leaves both down and up true, with held false.
    if (m.kind == 1) { s.held[m.button] = true; s.down[m.button] = true; }
    if (m.kind == 2) { s.held[m.button] = false; s.up[m.button] = true; }
  }
  s.mouseQueue.clear();

  // Touch events: what cannot be shown this frame waits, in order.
  s.carry.clear();
  s.deferredIds.clear();
  for (const auto& e : s.queue) {
    // Began, Ended and Began of one finger fed together take three frames: the first shows Began,
    // the second Ended, the third the new Began.
    if (!Apply(e, now)) {
      s.carry.push_back(e);
      if (!Deferred(e.id)) s.deferredIds.push_back(e.id);
    }
  }
  s.queue.swap(s.carry);

  // Phases, deltas and the frame's list.
  s.touches.clear();
  for (auto& f : s.fingers) {
    Touch& t = f.t;
    // Moves within a frame merge into one comparison with the last report, so a finger that moves
    // and returns counts as Stationary.
    if (!f.exclusive) t.phase = (t.position == f.reported) ? TouchPhase::Stationary : TouchPhase::Moved;
    t.deltaPosition = t.phase == TouchPhase::Began ? Vec2{} : t.position - f.reported;
    // Measured from the last frame that was not Stationary, so it grows while a finger rests:
    // three frames of 1/60 s give 0.05.
    t.deltaTime = t.phase == TouchPhase::Began ? 0.0f : static_cast<float>(now - f.lastChange);
    if (t.phase != TouchPhase::Stationary) f.lastChange = now;
    f.reported = t.position;
    s.touches.push_back(t);
  }
}

Vec3 Input::mousePosition() { return {S().mousePos.x, S().mousePos.y, 0}; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().up[b]; }
bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
void Input::setSimulateMouseWithTouches(bool v) { S().simulateMouse = v; }
bool Input::mouseAsTouch() { return S().mouseAsTouch; }
void Input::setMouseAsTouch(bool v) { S().mouseAsTouch = v; }
int Input::maxTouches() { return S().maxTouches; }
// Lowering the limit does not remove fingers already down; it only stops new ones.
void Input::SetMaxTouches(int n) { S().maxTouches = std::clamp(n, 1, 32); }

// Restores the settings to their defaults as well, and discards queued events and held buttons
// without reporting an end or release.
void Input::Reset() {
  State& s = S();
  s = State{};
}

}  // namespace eng
