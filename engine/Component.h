#pragma once

// The base of everything attached to a GameObject. A component belongs to exactly one object,
// created by GameObject::AddComponent<T>() and freed by Destroy(component), by destroying its
// object, by unloading its scene or with its App.
//
// Lifecycle owned here: Awake runs once when the object is first active in the hierarchy (at
// once for an object created active in a loaded scene; a scene's objects wake after its builder
// returns, so fields set by the builder are visible in Awake). OnDestroy runs once before the
// component is freed, only if Awake ran. Constructors run before the component is attached:
// they must not touch gameObject(); that is what Awake is for.

#include <exception>
#include <string>
#include <string_view>

#include "common/base/Log.h"
#include "engine/ObjectRef.h"

namespace zelvaro {

class App;
class GameObject;
class Transform;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *game_object_; }
  Transform& transform() const;
  App& app() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;
  const LifeToken& lifeToken() const { return life_; }
  bool awakened() const { return awakened_; }
  // OnDestroy has run (the component is about to be freed).
  bool destroyed() const { return destroy_notified_; }

  template <typename T>
  T* GetComponent() const;

  virtual void Awake() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class ComponentLifecycle;

  GameObject* game_object_ = nullptr;
  LifeToken life_;
  bool awakened_ = false;
  bool destroy_notified_ = false;
};

// Calls f() and logs (instead of propagating) an exception escaping a callback, so one faulty
// behaviour cannot stop the loop. Used by the engine and by other folders that dispatch callbacks.
template <typename F>
void CallSafely(const Component& target, std::string_view callback, F&& f) {
  try {
    f();
  } catch (const std::exception& error) {
    LogError("[Engine] " + std::string(callback) + " of '" + target.name() +
             "' threw: " + error.what());
  } catch (...) {
    LogError("[Engine] " + std::string(callback) + " of '" + target.name() + "' threw");
  }
}

}  // namespace zelvaro
