#include "engine/Routine.h"

#include "engine/App.h"
#include "engine/RoutineScheduler.h"

namespace zelvaro {
namespace {

RoutineWait WaitSince(RoutineWait::Kind kind, Routine::Handle waiting) {
  const Clock& clock = waiting.promise().task->scheduler->app().clock();
  RoutineWait wait;
  wait.kind = kind;
  wait.since_frame = clock.frameCount();
  wait.since_fixed_step = clock.fixedStepCount();
  return wait;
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
  std::coroutine_handle<> continuation = finished.promise().continuation;
  if (continuation) return continuation;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) {
  promise_type& child = routine.handle_.promise();
  child.task = parent.promise().task;
  child.continuation = parent;
  child.task->current = routine.handle_;
  return routine.handle_;
}

void Routine::Awaiter::await_resume() {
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
  RoutineWait wait = WaitSince(RoutineWait::Kind::Routine, waiting);
  wait.other = target;
  RoutineScheduler::Suspend(waiting, std::move(wait));
}

void WaitForSeconds::await_suspend(Routine::Handle waiting) const {
  RoutineWait wait = WaitSince(RoutineWait::Kind::GameTime, waiting);
  wait.until = waiting.promise().task->scheduler->app().clock().time() + Clock::ToMicros(seconds);
  RoutineScheduler::Suspend(waiting, std::move(wait));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle waiting) const {
  RoutineWait wait = WaitSince(RoutineWait::Kind::RealTime, waiting);
  wait.until =
      waiting.promise().task->scheduler->app().clock().unscaledTime() + Clock::ToMicros(seconds);
  RoutineScheduler::Suspend(waiting, std::move(wait));
}

void NextFrame::await_suspend(Routine::Handle waiting) const {
  RoutineScheduler::Suspend(waiting, WaitSince(RoutineWait::Kind::NextFrame, waiting));
}

void WaitForFixedUpdate::await_suspend(Routine::Handle waiting) const {
  RoutineScheduler::Suspend(waiting, WaitSince(RoutineWait::Kind::FixedUpdate, waiting));
}

void WaitUntil::await_suspend(Routine::Handle waiting) const {
  RoutineWait wait = WaitSince(RoutineWait::Kind::Condition, waiting);
  wait.condition = condition;
  RoutineScheduler::Suspend(waiting, std::move(wait));
}

void WaitWhile::await_suspend(Routine::Handle waiting) const {
  RoutineWait wait = WaitSince(RoutineWait::Kind::Condition, waiting);
  wait.condition = condition;
  wait.negate = true;
  RoutineScheduler::Suspend(waiting, std::move(wait));
}

}  // namespace zelvaro
