/*
 * Drives an App's routines from their first run to the destruction of their frames. Start
 * registers a task and resumes it up to its first wait, where Suspend records what it waits for;
 * the frame and fixed-step passes later resume the tasks whose wait is over. A stop requested
 * while the routine's own code is running is only flagged, and Resume carries it out once control
 * comes back. Finished tasks keep their place in tasks_ until Compact, so the passes can walk it
 * by index while routines start and stop others.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <variant>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace {

// Call this before Finish, which clears the owner; afterwards the task would be reported as the
// app's.
std::string OwnerName(const RoutineTask& task) {
  return task.owner ? "'" + task.owner->name() + "'" : std::string("the app");
}

// Inherits the call operator of every lambda, so std::visit picks one by the type of the wait. A
// new kind in RoutineWait without a matching lambda does not compile.
template <typename... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
// clang 14 deduces aggregate template arguments only with a guide.
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// A wait condition that throws counts as not met, and asks for its routine to stop.
bool Holds(RoutineTask& task, const RoutineWait::Condition& condition) {
  try {
    // For WaitWhile negate is true, so the wait is over when the predicate returns false: false !=
    // true holds.
    return condition.predicate() != condition.negate;
  } catch (const std::exception& error) {
    LogError("[Engine] wait condition of a routine of " + OwnerName(task) +
             " threw: " + error.what());
  }
  // IsDue now reports false, and ResumeFrameWaiters sees this flag and finishes the task instead
  // of asking the condition again next frame.
  task.stop_requested = true;
  return false;
}

// The exception must not be null, since rethrowing a null exception_ptr is undefined; Resume
// checks that first.
std::string Describe(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

std::shared_ptr<RoutineTask> RoutineScheduler::Start(Routine routine, Behaviour* owner) {
  if (!routine.valid()) return nullptr;
  auto task = std::make_shared<RoutineTask>();
  task->scheduler = this;
  task->owner = owner;
  task->current = routine.handle_;
  // Must precede Resume: the routine's first wait reaches the scheduler through this pointer.
  routine.handle_.promise().task = task.get();
  task->routine = std::move(routine);
  tasks_.push_back(task);
  if (owner) owner->AdoptRoutine(EngineKey(), *task);
  // Comes after the task is listed and adopted, because this first run may already end the
  // routine, start others or request a stop.
  Resume(*task);
  return task;
}

void RoutineScheduler::Stop(RoutineTask& task) {
  if (task.finished) return;
  // A running coroutine cannot be destroyed from within itself, so Resume finishes it when it next
  // suspends or ends.
  if (task.resuming) {
    task.stop_requested = true;
    return;
  }
  Finish(task);
}

void RoutineScheduler::StopAll() {
  // The size is read anew each round, so routines started by destructors during the stops are
  // stopped too. The shared_ptr copy keeps the task alive if tasks_ reallocates.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    std::shared_ptr<RoutineTask> task = tasks_[i];
    Stop(*task);
  }
}

void RoutineScheduler::Suspend(Routine::Handle waiting, RoutineWait::Kind kind) {
  RoutineTask& task = *waiting.promise().task;
  // The waiting frame may be a nested routine; it is the one to resume, not the outermost.
  task.current = waiting;
  task.wait.kind = std::move(kind);
  task.wait.since_frame = task.scheduler->app().clock().frameCount();
}

// The loops hold raw pointers: tasks_ only grows during a frame (Compact runs between frames),
// so each task outlives the loop even when the vector reallocates.
void RoutineScheduler::ResumeFrameWaiters() {
  // Routines started during this pass have already run to their first wait, so they are left for
  // the next one.
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask* task = tasks_[i].get();
    if (task->finished || task->resuming) continue;
    if (IsDue(*task)) {
      Resume(*task);
    } else if (task->stop_requested) {
      Finish(*task);  // its wait condition threw
    }
  }
}

void RoutineScheduler::ResumeFixedWaiters() {
  const std::size_t count = tasks_.size();
  const std::int64_t step = app_->clock().fixedStepCount();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask* task = tasks_[i].get();
    if (task->finished || task->resuming) continue;
    const auto* fixed = std::get_if<RoutineWait::FixedStep>(&task->wait.kind);
    // A wait recorded at step 7 is due once the count reaches 8.
    if (fixed && step > fixed->since_step) Resume(*task);
  }
}

void RoutineScheduler::Compact() {
  std::erase_if(tasks_, [](const std::shared_ptr<RoutineTask>& task) { return task->finished; });
}

std::size_t RoutineScheduler::runningCount() const {
  return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                                [](const auto& task) { return !task->finished; }));
}

// Every wait but a routine's end counts from the frame after it began.
bool RoutineScheduler::IsDue(RoutineTask& task) {
  using Wait = RoutineWait;
  const Clock& clock = app_->clock();
  // Keeps WaitForSeconds(0) from resuming in its own frame: begun in frame 12, its time is already
  // reached, yet it resumes in 13 at the earliest.
  const bool later_frame = clock.frameCount() > task.wait.since_frame;
  const Overloaded is_over{
      [](std::monostate) { return false; },
      [&](const Wait::Frame&) { return later_frame; },
      [&](const Wait::GameTime& due) { return later_frame && clock.time() >= due.until; },
      [&](const Wait::RealTime& due) { return later_frame && clock.unscaledTime() >= due.until; },
      [](const Wait::FixedStep&) { return false; },  // the fixed stage resumes these
      [&](const Wait::Condition& condition) { return later_frame && Holds(task, condition); },
      [](const Wait::OtherRoutine& other) { return !other.task || other.task->finished; },
  };
  return std::visit(is_over, task.wait.kind);
}

void RoutineScheduler::Resume(RoutineTask& task) {
  App::Scope scope(*app_);
  task.resuming = true;
  // Cleared before resuming, since the routine records its next wait during resume() and clearing
  // later would erase it.
  task.wait = {};
  task.current.resume();
  task.resuming = false;
  // The frame just resumed may be nested; the task is over only when the outermost one is done.
  Routine::Handle outermost = task.routine.handle_;
  if (outermost.done()) {
    if (outermost.promise().exception) {
      LogError("[Engine] routine of " + OwnerName(task) +
               " threw: " + Describe(outermost.promise().exception));
    }
    Finish(task);
  } else if (task.stop_requested) {
    Finish(task);
  }
}

void RoutineScheduler::Finish(RoutineTask& task) {
  if (task.finished) return;
  // Set before anything is released, so a Stop or Finish called from a destructor returns at once.
  task.finished = true;
  if (task.owner) {
    task.owner->ReleaseRoutine(EngineKey(), task);
    task.owner = nullptr;
  }
  task.current = {};
  // Destroyed last: the frame's locals may call back into the scheduler from their destructors.
  RoutineWait released = std::move(task.wait);
  // A moved-from variant still holds its old alternative, so the wait is reset to monostate
  // explicitly.
  task.wait = {};
  Routine frame = std::move(task.routine);
}

}  // namespace zelvaro
