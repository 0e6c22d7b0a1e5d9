#pragma once
// UMTD: moves work from other threads onto the main thread.
//
// Work is queued from any thread with Enqueue(); once per frame, in its Update, the
// dispatcher component takes the queue's lock and runs every queued action in order
// until the queue is empty, still holding the lock. The lock is re-entrant: an action
// that enqueues more work from the main thread does not block, and that work runs in
// the same drain. A routine is started on the dispatcher component when its turn comes
// (its first step therefore runs at once).
//
// The integrator places one dispatcher object in the scene; the first dispatcher to wake
// becomes the instance, and destroying any dispatcher clears it.
#include <deque>
#include <functional>
#include <future>
#include <mutex>

#include "engine/core/object.h"

namespace sdk {

class UMTD : public eng::Component {
  ENG_COMPONENT(UMTD)
 public:
  UMTD() = default;
  UMTD(const UMTD& o) : eng::Component(o) {}
  ~UMTD() override;

  // The dispatcher in the scene. Null (with an error line naming the missing object)
  // when the scene has none; queued work then waits until one wakes.
  static UMTD* Instance();
  static bool Exists() { return _instance != nullptr; }

  // Queues a plain action (wrapped in a one-step routine) or a routine.
  static void Enqueue(std::function<void()> action);
  static void Enqueue(eng::Routine routine);
  // Queues an action; the future completes when it has run (or holds its exception).
  static std::future<void> EnqueueAsync(std::function<void()> action);

  // Actions waiting (tests).
  static size_t Pending();
  // Drops every waiting action (tests).
  static void ClearQueue();

  void Awake() override;
  void Update() override;

 private:
  static void Push(std::function<void(UMTD&)> action);
  static inline std::recursive_mutex _lock;
  static inline std::deque<std::function<void(UMTD&)>> _executionQueue;
  static inline UMTD* _instance = nullptr;
};

}  // namespace sdk
