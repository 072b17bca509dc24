#include "engine/Behaviour.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/ComponentLifecycle.h"
#include "engine/GameObject.h"
#include "engine/RoutineScheduler.h"

namespace zelvaro {

Behaviour::~Behaviour() {
  StopAllCoroutines();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!awakened()) return;
  App::Scope scope(app());
  if (enabled) {
    ComponentLifecycle::Enable(*this);
  } else {
    ComponentLifecycle::Deactivate(*this);
  }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  // Allowed from Awake on: an awakened, enabled behaviour of an active object.
  if (!enabled_ || !awakened() || destroyed() || !gameObject().activeInHierarchy()) {
    LogWarning("[Engine] routine not started: '" + name() + "' is not active and enabled");
    return {};
  }
  return RoutineHandle(app().routines().Start(std::move(routine), this));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  if (handle.task() && handle.task()->owner == this) handle.task()->scheduler->Stop(*handle.task());
}

void Behaviour::StopAllCoroutines() {
  std::vector<RoutineTask*> running = routines_;
  for (RoutineTask* task : running) task->scheduler->Stop(*task);
}

}  // namespace zelvaro
