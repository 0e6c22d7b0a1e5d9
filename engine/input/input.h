#pragma once
// Touches and the mouse.
//
// Backends and the touch-script player feed raw events (Feed, FeedMouse); once per
// frame Input::Update() (run by InputSystem::OnInput) turns them into this frame's
// touch list. Positions are screen pixels with the origin at the bottom left.
//
// Rules:
// - A finger shows one phase per frame. Began and Ended always get a frame of their
//   own: a finger that goes down and up between two frames is reported as Began in
//   one frame and Ended in the next, so no tap is lost.
// - A touch that did not move in a frame reports Stationary; one that moved, Moved.
// - deltaPosition is the movement since the previous frame's report of that finger;
//   deltaTime is the unscaled time since the touch last changed (0 at Began).
// - Tap count: a touch that begins within kTapInterval seconds of the end of the
//   previous touch and within kTapRadius pixels of where that one ended counts one
//   more than it; otherwise 1. The count is kept through the touch's life.
// - Ended and Canceled touches are removed the frame after they are reported.
// - At most maxTouches() fingers are tracked (default 10); extra fingers are ignored.
// - The mouse acts as finger 0 (mouseAsTouch, on by default): button 0 down/drag/up
//   become Began/Moved/Ended of finger 0. The mouse state itself (mousePosition,
//   GetMouseButton...) is kept too; with simulateMouseWithTouches on, finger 0 of
//   real touches also drives the mouse state.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = -1;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;       // current position
  Vec2 rawPosition;    // first contact point
  Vec2 firstPosition;  // the same as rawPosition
  Vec2 deltaPosition;  // movement since the previous frame
  float deltaTime = 0; // seconds since the touch last changed
  int tapCount = 0;
};

class Input {
 public:
  static constexpr float kTapInterval = 0.3f;  // seconds
  static constexpr float kTapRadius = 40.0f;   // pixels

  // This frame's touches.
  static int touchCount();
  static Touch GetTouch(int index);  // out of range: a Touch with fingerId -1
  static const std::vector<Touch>& touches();

  // Raw events, in screen pixels (origin bottom-left).
  static void Feed(int fingerId, TouchPhase phase, Vec2 position);
  // The same in screen fractions 0..1 (origin bottom-left), scaled by Screen's size.
  static void FeedNormalized(int fingerId, TouchPhase phase, Vec2 fraction);
  static void FeedMouseButton(int button, bool down, Vec2 position);
  static void FeedMouseMove(Vec2 position);

  // Turns the events fed since the last call into this frame's touches.
  static void Update();

  // Mouse state as of this frame.
  static Vec3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool simulateMouseWithTouches();
  static void setSimulateMouseWithTouches(bool v);
  static bool mouseAsTouch();
  static void setMouseAsTouch(bool v);
  static int maxTouches();
  static void SetMaxTouches(int n);  // clamped to 1..32

  // Forgets every touch, event and setting (tests, scene restarts).
  static void Reset();
};

// Runs Input::Update() at the start of every frame.
class InputSystem : public System {
 public:
  void OnInput() override { Input::Update(); }
};

}  // namespace eng
