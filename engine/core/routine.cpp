/*
 * Passes control between nested coroutines and supplies the clocks that waits are measured
 * against. Awaiting a routine links child and parent and jumps into the child; when the child
 * ends, the final awaiter unlinks it and jumps back. An exception is logged and ends only the
 * routine that threw, so a waiting parent continues as after a normal end.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace eng {

namespace detail {
int64_t CurrentFrame() { return Time::frameCount(); }
double CurrentGameTime() { return Time::timeAsDouble(); }
double CurrentRealTime() { return Time::realtimeSinceStartup(); }
}  // namespace detail

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    log::Error("routine ended by an unknown exception");
  }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  p.done = true;
  if (p.parent) {
    Handle parent = p.parent;
    parent.promise().child = {};
    parent.promise().kind = WaitKind::None;
    return parent;  // the caller continues at once
  }
  // With no parent to continue, control returns to whoever resumed the chain.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  parent.promise().kind = WaitKind::Child;
  parent.promise().child = child;
  child.promise().parent = parent;
  return child;  // run the nested routine now, up to its first wait
}

bool WaitRoutine::await_ready() const noexcept {
  World* w = World::Current();
  // Without a world, or once the routine has ended, the caller goes on without suspending.
  return !w || !w->IsRoutineRunning(handle);
}

}  // namespace eng
