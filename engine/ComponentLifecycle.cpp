/*
 * Moves a component through waking, enabling, disabling and destruction, using its flags to keep
 * callbacks paired and unrepeated. Each flag changes before its callback runs, so a callback that
 * re-enters these steps sees the new state. Components that are not behaviours get only Awake and
 * OnDestroy.
 */
#include "engine/ComponentLifecycle.h"

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/BehaviourRegistry.h"
#include "engine/GameObject.h"

namespace zelvaro {

void ComponentLifecycle::Activate(Component& component) {
  if (component.destroy_notified_) return;
  if (!component.awakened_) {
    component.awakened_ = true;
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
      // Registered before Awake, so a behaviour woken from inside this Awake comes later in the
      // stage order.
      component.app().behaviours(EngineKey()).Register(*behaviour);
    }
    CallSafely(component, "Awake", [&] { component.Awake(); });
  }
  // Enable checks everything again, because Awake may have disabled or destroyed the component or
  // deactivated its object.
  Enable(component);
}

void ComponentLifecycle::Enable(Component& component) {
  auto* behaviour = dynamic_cast<Behaviour*>(&component);
  if (!behaviour || behaviour->enable_notified_ || !behaviour->enabled_) return;
  if (!component.awakened_ || component.destroy_notified_) return;
  if (!component.gameObject().activeInHierarchy()) return;
  // If OnEnable disables the behaviour, Deactivate finds this flag set and still calls OnDisable.
  behaviour->enable_notified_ = true;
  CallSafely(component, "OnEnable", [&] { behaviour->OnEnable(); });
}

void ComponentLifecycle::Deactivate(Component& component) {
  auto* behaviour = dynamic_cast<Behaviour*>(&component);
  if (!behaviour || !behaviour->enable_notified_) return;
  behaviour->enable_notified_ = false;
  CallSafely(component, "OnDisable", [&] { behaviour->OnDisable(); });
  // Comes after OnDisable, to catch routines started there too.
  behaviour->StopAllCoroutines();
}

void ComponentLifecycle::NotifyDestroy(Component& component) {
  Deactivate(component);
  if (!component.awakened_ || component.destroy_notified_) return;
  component.destroy_notified_ = true;
  CallSafely(component, "OnDestroy", [&] { component.OnDestroy(); });
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    // Deactivate returns early for a behaviour not marked enabled, which may still own routines
    // started in Awake.
    behaviour->StopAllCoroutines();
    component.app().behaviours(EngineKey()).Unregister(*behaviour);
  }
}

}  // namespace zelvaro
