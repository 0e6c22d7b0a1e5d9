/*
 * Carries work to the main thread through one static queue: both Enqueue forms and EnqueueAsync
 * end in Push, and the current instance's Update drains it. Since the queue belongs to no
 * dispatcher, work can be queued before one wakes. The drain holds the lock, so a long action
 * blocks other threads that enqueue.
 */
#include "sdk/core/umtd.h"

#include <memory>

#include "engine/core/log.h"

namespace sdk {

UMTD::~UMTD() {
  std::lock_guard<std::recursive_mutex> g(_lock);
  _instance = nullptr;
}

UMTD* UMTD::Instance() {
  std::lock_guard<std::recursive_mutex> g(_lock);
  if (!_instance)
    eng::log::WarnOnce("UMTD.Instance",
                       "UMTD: no dispatcher in the scene; add an object with the UMTD component to the first scene");
  return _instance;
}

void UMTD::Push(std::function<void(UMTD&)> action) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  _executionQueue.push_back(std::move(action));
}

void UMTD::Enqueue(std::function<void()> action) {
  // A one-step routine would run the action at once when started; running it directly
  // in the drain is the same.
  Push([action = std::move(action)](UMTD&) {
    if (action) action();
  });
}

void UMTD::Enqueue(eng::Routine routine) {
  // std::function needs a copyable callable, so the routine sits in a shared holder and is moved
  // out on its single run.
  auto held = std::make_shared<eng::Routine>(std::move(routine));
  Push([held](UMTD& host) { host.StartRoutine(std::move(*held)); });
}

// Waiting on the future on the main thread before Update has run the action blocks for good. If
// ClearQueue drops the action, the future reports a broken promise.
std::future<void> UMTD::EnqueueAsync(std::function<void()> action) {
  auto promise = std::make_shared<std::promise<void>>();
  std::future<void> f = promise->get_future();
  Enqueue([promise, action = std::move(action)]() {
    try {
      if (action) action();
      promise->set_value();
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return f;
}

size_t UMTD::Pending() {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _executionQueue.size();
}

void UMTD::ClearQueue() {
  std::lock_guard<std::recursive_mutex> g(_lock);
  _executionQueue.clear();
}

void UMTD::Awake() {
  std::lock_guard<std::recursive_mutex> g(_lock);
  if (!_instance) _instance = this;
}

void UMTD::Update() {
  if (_instance != this) return;
  std::lock_guard<std::recursive_mutex> g(_lock);
  while (!_executionQueue.empty()) {
    // Taken off the queue before it runs, so an action may enqueue or clear, and one that throws
    // is not run again.
    auto action = std::move(_executionQueue.front());
    _executionQueue.pop_front();
    action(*this);
  }
}

}  // namespace sdk
