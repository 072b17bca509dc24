#pragma once

// Routines: C++20 coroutines that wait across frames, owned by the behaviour that starts them.
//
//   Routine Blink() {
//     while (true) {
//       co_await WaitForSeconds(0.5f);   // game time: scaled, stops while timeScale is 0
//       Toggle();
//     }
//   }
//   RoutineHandle blink = StartCoroutine(Blink());
//
// Contract:
// - A Routine is lazy: nothing runs until Behaviour::StartCoroutine (or App::StartRoutine) takes
//   it; it then runs at once up to its first wait, and later resumes in the App's loop.
// - Everything runs on the main thread of the App that started it.
// - A routine co_awaits only the engine's waits (CanAwait below): WaitForSeconds,
//   WaitForSecondsRealtime, NextFrame, WaitForFixedUpdate, WaitUntil, WaitWhile, a Routine, a
//   RoutineHandle, a RoutineSignal, and an HTTP request (SendHttp, engine/http/HttpAwait.h).
//   Awaiting anything else does not compile. Other folders make their operations awaitable
//   through WaitUntil with a completion predicate, or through a RoutineSignal their completion
//   callback sets.
// - When to resume: every wait resumes in a later frame than the one it started in, in the
//   routine stage after Update, except WaitForFixedUpdate (after FixedUpdate of the next fixed
//   step), awaiting a Routine value (it runs nested, inline) and awaiting a RoutineHandle (in
//   the first routine stage that sees the other routine ended). Seconds count from the frame
//   time at which the wait began and are compared in whole microseconds, so 10 frames of 0.1 s
//   satisfy a one-second wait.
// - Stopping: StopCoroutine, StopAllCoroutines, disabling the owner, deactivating its object or
//   destroying it destroy the coroutine frame (locals' destructors run). A routine that stops
//   itself keeps running until its next wait and is destroyed there.
// - An exception escaping a routine is logged and ends that routine; one escaping a nested
//   Routine is rethrown in the routine that awaits it.
// - Capture-by-value lambdas must not be coroutines (the lambda dies before its frame); use
//   member functions or free functions taking their state as parameters.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace zelvaro {

class HttpAwait;
struct RoutineTask;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineTask* task = nullptr;           // set when started or awaited
    std::coroutine_handle<> continuation;  // the routine awaiting this one, when nested
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle finished) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
    // Every co_await in a routine passes here: only the engine's waits compile (CanAwait).
    template <typename Awaitable>
    Awaitable&& await_transform(Awaitable&& awaitable) noexcept;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }

  // co_await SomeRoutine(): runs it nested in the awaiting routine until it ends.
  struct Awaiter;
  Awaiter operator co_await() &&;

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

struct Routine::Awaiter {
  Routine routine;
  bool await_ready() const noexcept { return !routine.valid(); }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume();
};

inline Routine::Awaiter Routine::operator co_await() && {
  return Awaiter{std::move(*this)};
}

// Names a started routine. Copyable; outlives the routine safely.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineTask> task) : task_(std::move(task)) {}

  // True until the routine ends or is stopped.
  bool IsRunning() const;
  const std::shared_ptr<RoutineTask>& task() const { return task_; }

  // co_await handle: waits until that routine ends or is stopped.
  struct Awaiter {
    std::shared_ptr<RoutineTask> target;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{task_}; }

 private:
  std::shared_ptr<RoutineTask> task_;
};

// Shared base of the waits: suspends always; what to wait for is recorded on the routine.
struct RoutineWaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

// Game time (Time::time), scaled by Time::timeScale.
struct WaitForSeconds : RoutineWaitBase {
  explicit WaitForSeconds(float duration) : seconds(duration) {}
  void await_suspend(Routine::Handle waiting) const;
  float seconds;
};

// Unscaled time: keeps counting while timeScale is 0.
struct WaitForSecondsRealtime : RoutineWaitBase {
  explicit WaitForSecondsRealtime(float duration) : seconds(duration) {}
  void await_suspend(Routine::Handle waiting) const;
  float seconds;
};

// The next frame's routine stage.
struct NextFrame : RoutineWaitBase {
  void await_suspend(Routine::Handle waiting) const;
};

// Right after FixedUpdate of the next fixed step (none run while timeScale is 0).
struct WaitForFixedUpdate : RoutineWaitBase {
  void await_suspend(Routine::Handle waiting) const;
};

// Checked once a frame in the routine stage, from the next frame on, until it returns true.
// This is the hook for operations of other folders (an HTTP request, a save): wait until their
// completion is visible. The predicate runs on the main thread.
struct WaitUntil : RoutineWaitBase {
  explicit WaitUntil(std::function<bool()> predicate) : condition(std::move(predicate)) {}
  void await_suspend(Routine::Handle waiting) const;
  std::function<bool()> condition;
};

// WaitUntil with the predicate negated.
struct WaitWhile : RoutineWaitBase {
  explicit WaitWhile(std::function<bool()> predicate) : condition(std::move(predicate)) {}
  void await_suspend(Routine::Handle waiting) const;
  std::function<bool()> condition;
};

// A flag a completion callback sets; routines co_await it (resuming in the routine stage of the
// first frame after it was set). Copies share one flag. Main-thread only: a callback running on
// another thread posts Set through App::PostToMainThread.
class RoutineSignal {
 public:
  RoutineSignal() : state_(std::make_shared<bool>(false)) {}
  void Set() { *state_ = true; }
  void Reset() { *state_ = false; }
  bool isSet() const { return *state_; }
  WaitUntil operator co_await() const {
    return WaitUntil([state = state_] { return *state; });
  }

 private:
  std::shared_ptr<bool> state_;
};

namespace routine_detail {
template <typename T, typename... Kinds>
concept OneOf = (std::same_as<T, Kinds> || ...);
}  // namespace routine_detail

// The awaitables a routine may co_await: each records what it waits for with the routine's
// scheduler, so the loop knows when to resume it; a foreign awaitable would suspend the routine
// with nothing to resume it.
template <typename T>
concept CanAwait =
    routine_detail::OneOf<std::remove_cvref_t<T>, WaitForSeconds, WaitForSecondsRealtime, NextFrame,
                          WaitForFixedUpdate, WaitUntil, WaitWhile, Routine, RoutineHandle,
                          RoutineSignal, HttpAwait>;

template <typename Awaitable>
Awaitable&& Routine::promise_type::await_transform(Awaitable&& awaitable) noexcept {
  static_assert(CanAwait<Awaitable>,
                "a routine can co_await only the engine's waits: WaitForSeconds, "
                "WaitForSecondsRealtime, NextFrame, WaitForFixedUpdate, WaitUntil, WaitWhile, "
                "a Routine, a RoutineHandle, a RoutineSignal or SendHttp (see Routine.h)");
  return std::forward<Awaitable>(awaitable);
}

}  // namespace zelvaro
