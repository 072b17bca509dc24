#pragma once

// A component with an enabled flag, per-frame callbacks and routines.
//
// Lifecycle, in order (each runs on the main thread of the object's App):
//   Awake          once, when the object is first active in the hierarchy (see Component.h)
//   OnEnable       each time it becomes enabled and active in the hierarchy (after Awake)
//   Start          once, before its first Update, in the frame's start stage
//   FixedUpdate    every fixed step (0.02 s of game time) while enabled and started
//   Update         every frame while enabled and started
//   LateUpdate     every frame after the routine stage, while enabled and started
//   OnDisable      when disabled, deactivated or destroyed while enabled; its routines stop
//   OnDestroy      once, before it is freed (see Component.h)
// Application notifications (OnApplicationPause/Focus/Quit) reach every awakened behaviour
// whose object is active in the hierarchy, enabled or not. Trigger and collision callbacks are
// dispatched by the physics layer after each fixed step to the behaviours of both objects.
// Callbacks are public so that other engine layers can dispatch them; game code overrides them.

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/Collision2D.h"
#include "engine/Component.h"
#include "engine/EngineKey.h"
#include "engine/Routine.h"

namespace zelvaro {

class Collider2D;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  // Calls OnEnable/OnDisable at once when the object is active in the hierarchy.
  void SetEnabled(bool enabled);
  // Enabled, awakened and active in the hierarchy: what the loop calls.
  bool isActiveAndEnabled() const { return enable_notified_; }
  bool started() const { return started_; }

  // Runs the routine at once up to its first wait. Allowed from Awake on; refused (logged,
  // empty handle) when the behaviour is disabled or its object inactive.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();
  std::size_t runningRoutineCount() const { return routines_.size(); }

  // action after delay_seconds of game time; then, for InvokeRepeating, every interval_seconds
  // (an interval of 0 or less repeats every frame). Routines underneath: they stop like any
  // other routine of this behaviour, or with CancelInvoke.
  RoutineHandle Invoke(std::function<void()> action, float delay_seconds);
  RoutineHandle InvokeRepeating(std::function<void()> action, float delay_seconds,
                                float interval_seconds);
  void CancelInvoke();

  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}

  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}

  virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
  virtual void OnTriggerStay2D(Collider2D& other) { (void)other; }
  virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
  virtual void OnCollisionEnter2D(const Collision2D& collision) { (void)collision; }
  virtual void OnCollisionStay2D(const Collision2D& collision) { (void)collision; }
  virtual void OnCollisionExit2D(const Collision2D& collision) { (void)collision; }

  // Engine-internal (EngineKey.h). The loop's bookkeeping: the start flag, the slot in the App's
  // BehaviourRegistry (kUnregistered when not in it) and the routines this behaviour owns.
  static constexpr std::size_t kUnregistered = static_cast<std::size_t>(-1);
  void MarkStarted(EngineKey) { started_ = true; }
  std::size_t registrySlot(EngineKey) const { return registry_slot_; }
  void SetRegistrySlot(EngineKey, std::size_t slot) { registry_slot_ = slot; }
  void AdoptRoutine(EngineKey, RoutineTask& task) { routines_.push_back(&task); }
  void ReleaseRoutine(EngineKey, RoutineTask& task) { std::erase(routines_, &task); }

 private:
  friend class ComponentLifecycle;

  RoutineHandle TrackInvoke(Routine routine);

  bool enabled_ = true;
  bool enable_notified_ = false;
  bool started_ = false;
  std::vector<RoutineTask*> routines_;  // running routines this behaviour owns
  std::vector<RoutineHandle> invokes_;
  std::size_t registry_slot_ = kUnregistered;  // in the App's BehaviourRegistry
};

}  // namespace zelvaro
