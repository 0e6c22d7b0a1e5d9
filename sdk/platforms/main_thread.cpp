/*
 * Compares thread ids under one lock to decide whether an action runs inside the call or goes to
 * UMTD's queue.
 */
#include "sdk/platforms/main_thread.h"

#include <mutex>
#include <thread>

#include "sdk/core/umtd.h"

namespace sdk::main_thread {
namespace {
// Set while the program initialises, on the thread that loads it.
std::thread::id g_mainId = std::this_thread::get_id();
std::mutex g_idLock;
std::thread::id& MainId() { return g_mainId; }
}  // namespace

void Mark() {
  std::lock_guard<std::mutex> g(g_idLock);
  MainId() = std::this_thread::get_id();
}

bool IsCurrent() {
  std::lock_guard<std::mutex> g(g_idLock);
  return MainId() == std::this_thread::get_id();
}

void Run(std::function<void()> action) {
  if (!action) return;
  if (IsCurrent()) {
    // IsCurrent has released the lock by now, so the action may itself call Run, Mark or IsCurrent
    // without a deadlock.
    action();
  } else {
    UMTD::Enqueue(std::move(action));
  }
}

void Later(std::function<void()> action) {
  if (action) UMTD::Enqueue(std::move(action));
}

}  // namespace sdk::main_thread
