/*
 * Links a behaviour's enabled flag to its OnEnable and OnDisable callbacks and ties its routines
 * to its lifetime. Invoke and InvokeRepeating are built on StartCoroutine, so its refusal rules
 * hold for them too, and their handles are also kept in invokes_ for CancelInvoke.
 */
#include "engine/Behaviour.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/ComponentLifecycle.h"
#include "engine/GameObject.h"
#include "engine/RoutineScheduler.h"

namespace zelvaro {
namespace {

// Takes action by value so that the coroutine frame owns it across the waits. With delay 1 and
// interval 0.5 it is due at about 1, 1.5 and 2 s of game time.
Routine InvokeLater(std::function<void()> action, float delay_seconds, bool repeat,
                    float interval_seconds) {
  co_await WaitForSeconds(delay_seconds);
  action();
  while (repeat) {
    if (interval_seconds > 0) {
      co_await WaitForSeconds(interval_seconds);
    } else {
      // Without a wait here the loop would never give control back.
      co_await NextFrame();
    }
    action();
  }
}

}  // namespace

Behaviour::~Behaviour() {
  StopAllCoroutines();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake only the flag changes; Activate reads it later through Enable.
  if (!awakened()) return;
  App::Scope scope(app());
  if (enabled) {
    ComponentLifecycle::Enable(*this);
  } else {
    ComponentLifecycle::Deactivate(*this);
  }
}

// isActiveAndEnabled() cannot replace these checks: it is still false during Awake, which runs
// before Enable.
RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  // Allowed from Awake on: an awakened, enabled behaviour of an active object.
  if (!enabled_ || !awakened() || destroyed() || !gameObject().activeInHierarchy()) {
    LogWarning("[Engine] routine not started: '" + name() + "' is not active and enabled");
    return {};
  }
  return RoutineHandle(app().routines(EngineKey()).Start(std::move(routine), this));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  // A handle to another behaviour's routine is ignored.
  if (handle.task() && handle.task()->owner == this) handle.task()->scheduler->Stop(*handle.task());
}

void Behaviour::StopAllCoroutines() {
  // Iterates over a copy, because ReleaseRoutine erases from routines_.
  std::vector<RoutineTask*> running = routines_;
  for (RoutineTask* task : running) task->scheduler->Stop(*task);
}

RoutineHandle Behaviour::Invoke(std::function<void()> action, float delay_seconds) {
  return TrackInvoke(InvokeLater(std::move(action), delay_seconds, false, 0));
}

RoutineHandle Behaviour::InvokeRepeating(std::function<void()> action, float delay_seconds,
                                         float interval_seconds) {
  return TrackInvoke(InvokeLater(std::move(action), delay_seconds, true, interval_seconds));
}

RoutineHandle Behaviour::TrackInvoke(Routine routine) {
  // Drops finished handles so that repeated Invoke calls do not grow the list without end.
  std::erase_if(invokes_, [](const RoutineHandle& handle) { return !handle.IsRunning(); });
  return invokes_.emplace_back(StartCoroutine(std::move(routine)));
}

void Behaviour::CancelInvoke() {
  std::vector<RoutineHandle> pending;
  // Emptied first, so an Invoke made while these stop lands in a fresh list and survives.
  pending.swap(invokes_);
  for (const RoutineHandle& handle : pending) StopCoroutine(handle);
}

}  // namespace zelvaro
