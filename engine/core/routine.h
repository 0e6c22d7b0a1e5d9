#pragma once
// Routines: C++20 coroutines owned by a host component.
//
//   eng::Routine Blink(int n) {            // arguments are copied into the frame
//     for (int i = 0; i < n; ++i) {
//       co_await eng::WaitSeconds(0.5f);  // scaled time; <= 0 waits one frame
//     }
//   }
//   StartRoutine(Blink(3), "Blink");       // runs at once up to its first wait
//
// Awaitables: WaitSeconds, NextFrame, EndOfFrame, WaitRealtime, WaitUntil,
// WaitRoutine (a routine started elsewhere), and any Routine (runs nested, the
// caller continues when it ends). Routines end when the host's object becomes
// inactive in the hierarchy; disabling the component alone does not stop them.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

class World;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, EndOfFrame, Realtime, Until, Child, Handle };

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    WaitKind kind = WaitKind::None;
    int64_t waitFrame = 0;      // frame on which the wait began
    double until = 0;           // game time or real time to reach
    std::function<bool()> predicate;
    uint64_t awaitedId = 0;     // WaitRoutine
    Handle child{};             // nested routine being awaited
    Handle parent{};            // routine awaiting this one
    bool done = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // co_await a Routine: it runs nested, at once, and the caller resumes when it ends.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
  };
  NestedAwaiter operator co_await() & noexcept { return {h_}; }
  NestedAwaiter operator co_await() && noexcept { return {h_}; }

 private:
  void Reset() {
    if (h_) { h_.destroy(); h_ = {}; }
  }
  Handle h_{};
};

namespace detail {
int64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();
}  // namespace detail

struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitFrame = detail::CurrentFrame();
    if (seconds <= 0) { p.kind = WaitKind::NextFrame; return; }
    p.kind = WaitKind::Seconds;
    p.until = detail::CurrentGameTime() + seconds;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().kind = WaitKind::NextFrame;
    h.promise().waitFrame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().kind = WaitKind::EndOfFrame;
    h.promise().waitFrame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

struct WaitRealtime {
  float seconds;
  explicit WaitRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.kind = WaitKind::Realtime;
    p.waitFrame = detail::CurrentFrame();
    p.until = detail::CurrentRealTime() + seconds;
  }
  void await_resume() const noexcept {}
};

// Checks the predicate once per frame, from the next frame on.
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate && predicate(); }
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.kind = WaitKind::Until;
    p.waitFrame = detail::CurrentFrame();
    p.predicate = std::move(predicate);
  }
  void await_resume() const noexcept {}
};

// Waits for a routine started with StartRoutine (by its handle) to end.
struct WaitRoutine {
  RoutineHandle handle;
  explicit WaitRoutine(RoutineHandle h) : handle(h) {}
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().kind = WaitKind::Handle;
    h.promise().awaitedId = handle.id;
    h.promise().waitFrame = detail::CurrentFrame();
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
