#pragma once

// A passkey for the engine's own wiring. A public member that takes an EngineKey is an internal
// call (a frame stage, a scene's load or teardown, a deferred destroy, the behaviour registry,
// the routine scheduler): only the engine classes and functions named here can make a key, so
// code outside engine/ cannot reach those calls. A key is passed on, never stored.

namespace zelvaro {

class Component;
class GameObject;

class EngineKey {
  friend class App;
  friend class Behaviour;
  friend class BehaviourRegistry;
  friend class ComponentLifecycle;
  friend class DestroyQueue;
  friend class RoutineScheduler;
  friend class SceneSet;
  friend void Destroy(GameObject* object, float delay_seconds);
  friend void Destroy(Component* component);
  friend void DontDestroyOnLoad(GameObject* object);

  EngineKey() = default;
};

}  // namespace zelvaro
