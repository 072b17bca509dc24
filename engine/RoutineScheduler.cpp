#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace {

std::string OwnerName(const RoutineTask& task) {
  return task.owner ? "'" + task.owner->name() + "'" : std::string("the app");
}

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
  routine.handle_.promise().task = task.get();
  task->routine = std::move(routine);
  tasks_.push_back(task);
  if (owner) owner->AdoptRoutine(EngineKey(), *task);
  Resume(*task);
  return task;
}

void RoutineScheduler::Stop(RoutineTask& task) {
  if (task.finished) return;
  if (task.resuming) {
    task.stop_requested = true;
    return;
  }
  Finish(task);
}

void RoutineScheduler::StopAll() {
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    std::shared_ptr<RoutineTask> task = tasks_[i];
    Stop(*task);
  }
}

void RoutineScheduler::Suspend(Routine::Handle waiting, RoutineWait wait) {
  RoutineTask& task = *waiting.promise().task;
  task.current = waiting;
  task.wait = std::move(wait);
}

// The loops hold raw pointers: tasks_ only grows during a frame (Compact runs between frames),
// so each task outlives the loop even when the vector reallocates.
void RoutineScheduler::ResumeFrameWaiters() {
  const std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask* task = tasks_[i].get();
    if (task->finished || task->resuming || task->wait.kind == RoutineWait::Kind::FixedUpdate) {
      continue;
    }
    if (IsDue(*task)) Resume(*task);
  }
}

void RoutineScheduler::ResumeFixedWaiters() {
  const std::size_t count = tasks_.size();
  const std::int64_t step = app_->clock().fixedStepCount();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask* task = tasks_[i].get();
    if (task->finished || task->resuming) continue;
    if (task->wait.kind == RoutineWait::Kind::FixedUpdate && step > task->wait.since_fixed_step) {
      Resume(*task);
    }
  }
}

void RoutineScheduler::Compact() {
  std::erase_if(tasks_, [](const std::shared_ptr<RoutineTask>& task) { return task->finished; });
}

std::size_t RoutineScheduler::runningCount() const {
  return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                                [](const auto& task) { return !task->finished; }));
}

bool RoutineScheduler::IsDue(RoutineTask& task) {
  const RoutineWait& wait = task.wait;
  const Clock& clock = app_->clock();
  if (wait.kind == RoutineWait::Kind::Routine) return !wait.other || wait.other->finished;
  if (clock.frameCount() <= wait.since_frame) return false;
  switch (wait.kind) {
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::GameTime: return clock.time() >= wait.until;
    case RoutineWait::Kind::RealTime: return clock.unscaledTime() >= wait.until;
    case RoutineWait::Kind::Condition: break;
    default: return false;
  }
  try {
    return wait.condition() != wait.negate;
  } catch (const std::exception& error) {
    LogError("[Engine] wait condition of a routine of " + OwnerName(task) +
             " threw: " + error.what());
  }
  Finish(task);
  return false;
}

void RoutineScheduler::Resume(RoutineTask& task) {
  App::Scope scope(*app_);
  task.resuming = true;
  task.wait = {};
  task.current.resume();
  task.resuming = false;
  Routine::Handle outermost = task.routine.handle_;
  if (outermost.done()) {
    if (outermost.promise().exception) {
      LogError("[Engine] routine of " + OwnerName(task) +
               " threw: " + Describe(outermost.promise().exception));
    }
    Finish(task);
  } else if (task.stop_requested) {
    Finish(task);
  } else if (task.wait.kind == RoutineWait::Kind::None) {
    LogError("[Engine] routine of " + OwnerName(task) +
             " awaited something that is not an engine wait; stopped");
    Finish(task);
  }
}

void RoutineScheduler::Finish(RoutineTask& task) {
  if (task.finished) return;
  task.finished = true;
  if (task.owner) {
    task.owner->ReleaseRoutine(EngineKey(), task);
    task.owner = nullptr;
  }
  task.current = {};
  // Destroyed last: the frame's locals may call back into the scheduler from their destructors.
  RoutineWait released = std::move(task.wait);
  task.wait = {};
  Routine frame = std::move(task.routine);
}

}  // namespace zelvaro
