#pragma once

// Engine-internal: the lifecycle steps of one component, shared by GameObject (activation),
// Behaviour (enabled flag) and App (destroys). Each step is idempotent.

namespace zelvaro {

class Component;

class ComponentLifecycle {
 public:
  // The object became active in the hierarchy: Awake once, then OnEnable if enabled.
  static void Activate(Component& component);
  // The object left the hierarchy's active part: OnDisable if it was enabled, routines stop.
  static void Deactivate(Component& component);
  // Before freeing: Deactivate, then OnDestroy once if Awake ran, then unregister.
  static void NotifyDestroy(Component& component);
  // The enabled flag changed on an active, awakened behaviour.
  static void Enable(Component& component);
};

}  // namespace zelvaro
