/*
 * Collects destroy requests and carries them out in rounds when RunDueDestroys is called, objects
 * before components. Requests hold ObjectRefs, so a target freed in the meantime is skipped.
 */
#include "engine/DestroyQueue.h"

#include "engine/Clock.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace {

constexpr int kDestroyRoundsPerFrame = 16;

}  // namespace

void DestroyQueue::Request(GameObject& object, std::int64_t delay_micros) {
  // Only immediate requests mark the object now; a delayed one is just queued.
  if (delay_micros == 0) object.MarkDestroyRequested(EngineKey());
  // Due in game time: at 3 s, a delay of 500'000 falls due at 3.5 s, and timeScale 0 holds it
  // back.
  objects_.push_back({ObjectRef<GameObject>(&object), clock_->time() + delay_micros});
}

void DestroyQueue::Request(Component& component) {
  components_.emplace_back(&component);
}

void DestroyQueue::RunDueDestroys() {
  // Destroy callbacks may request more destroys, which the next round takes. After the last round
  // the rest stay queued for the next call.
  for (int round = 0; round < kDestroyRoundsPerFrame; ++round) {
    std::vector<ObjectRef<GameObject>> due;
    std::erase_if(objects_, [&](const PendingObject& pending) {
      // Requests whose object is already gone leave the queue early.
      if (pending.due_time > clock_->time() && pending.object) return false;
      due.push_back(pending.object);
      return true;
    });
    std::vector<ObjectRef<Component>> components;
    // Swapped out so that requests made during this round do not alter the list being walked.
    components.swap(components_);
    if (due.empty() && components.empty()) return;
    for (const ObjectRef<GameObject>& object : due) {
      // Checked again, as an earlier destroy in this round may have freed it.
      if (object) object->DestroyNow(EngineKey());
    }
    for (const ObjectRef<Component>& component : components) {
      if (component) component->gameObject().DestroyComponentNow(EngineKey(), *component);
    }
  }
}

}  // namespace zelvaro
