#pragma once

// Engine-internal: one App's deferred destroys (the contract game code sees is in Object.h).
// An object is freed in the destroy stage of the first frame whose game time reaches its due
// time; a component in the next destroy stage. Destroys requested by an OnDestroy run in the
// same stage, for a bounded number of rounds; later ones wait for the next frame.

#include <cstdint>
#include <vector>

#include "engine/ObjectRef.h"

namespace zelvaro {

class Clock;
class Component;
class GameObject;

class DestroyQueue {
 public:
  explicit DestroyQueue(const Clock& clock) : clock_(&clock) {}

  // delay_micros of game time from now (>= 0); 0 also marks the object destroyRequested().
  void Request(GameObject& object, std::int64_t delay_micros);
  void Request(Component& component);
  // The frame's destroy stage.
  void RunDueDestroys();

 private:
  struct PendingObject {
    ObjectRef<GameObject> object;
    std::int64_t due_time;  // microseconds of game time
  };

  const Clock* clock_;
  std::vector<PendingObject> objects_;
  std::vector<ObjectRef<Component>> components_;
};

}  // namespace zelvaro
