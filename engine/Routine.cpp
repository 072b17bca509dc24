/*
 * Turns each co_await into either a direct switch between coroutine frames or a record of what the
 * routine waits for. Awaiting a Routine nests it: the child takes over the parent's task and runs
 * at once, then hands control back when it ends. The other waits go through
 * RoutineScheduler::Suspend, and the timed ones fix their due time at the moment they suspend.
 */
#include "engine/Routine.h"

#include "engine/App.h"
#include "engine/RoutineScheduler.h"

namespace zelvaro {
namespace {

const Clock& ClockOf(Routine::Handle waiting) {
  return waiting.promise().task->scheduler->app().clock();
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    Handle finished) noexcept {
  // An outermost routine has no continuation; the no-op handle then returns control to
  // RoutineScheduler::Resume, which sees the frame done and finishes the task.
  std::coroutine_handle<> continuation = finished.promise().continuation;
  if (continuation) return continuation;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) {
  promise_type& child = routine.handle_.promise();
  // Waits inside the child find the clock and scheduler through its own promise, so the task must
  // be set before the child runs.
  child.task = parent.promise().task;
  child.continuation = parent;
  child.task->current = routine.handle_;
  return routine.handle_;
}

void Routine::Awaiter::await_resume() {
  // An empty Routine never suspended the parent and has no promise to read.
  if (routine.valid() && routine.handle_.promise().exception) {
    std::rethrow_exception(routine.handle_.promise().exception);
  }
}

bool RoutineHandle::IsRunning() const {
  return task_ && !task_->finished;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept {
  return !target || target->finished;
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle waiting) const {
  RoutineScheduler::Suspend(waiting, RoutineWait::OtherRoutine{target});
}

void WaitForSeconds::await_suspend(Routine::Handle waiting) const {
  // With time() at 2,000,000 and seconds 0.5, until is 2,500,000.
  const std::int64_t until = ClockOf(waiting).time() + Clock::ToMicros(seconds);
  RoutineScheduler::Suspend(waiting, RoutineWait::GameTime{until});
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle waiting) const {
  const std::int64_t until = ClockOf(waiting).unscaledTime() + Clock::ToMicros(seconds);
  RoutineScheduler::Suspend(waiting, RoutineWait::RealTime{until});
}

void NextFrame::await_suspend(Routine::Handle waiting) const {
  RoutineScheduler::Suspend(waiting, RoutineWait::Frame{});
}

void WaitForFixedUpdate::await_suspend(Routine::Handle waiting) const {
  RoutineScheduler::Suspend(waiting, RoutineWait::FixedStep{ClockOf(waiting).fixedStepCount()});
}

void WaitUntil::await_suspend(Routine::Handle waiting) const {
  RoutineScheduler::Suspend(waiting, RoutineWait::Condition{condition, false});
}

void WaitWhile::await_suspend(Routine::Handle waiting) const {
  RoutineScheduler::Suspend(waiting, RoutineWait::Condition{condition, true});
}

}  // namespace zelvaro
