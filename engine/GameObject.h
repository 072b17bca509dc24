#pragma once

// A scene object: a name, a tag, a layer, an active flag, a parent with ordered children, a
// Transform and components.
//
// Ownership: a scene owns its root objects, an object owns its children and its components.
// Raw pointers handed out stay valid until the object is destroyed; keep an ObjectRef where an
// object may be destroyed while you hold it.
//
// Activity: activeInHierarchy = activeSelf, the parent active in the hierarchy (a root: its scene
// loaded). Turning it off calls OnDisable on the enabled behaviours of the whole subtree and
// stops their routines; turning it on wakes components that never woke (Awake) and calls
// OnEnable. Create an object inactive, configure it, then activate it to give Awake its fields.
//
// Lookups: Find, FindWithTag and FindGameObjectsWithTag search the loaded scenes of the current
// App (scene load order, the persistent scene last), depth first in child order, active objects
// only; FindIncludingInactive also sees hidden ones. Find also takes a path: "a/b/c" is the
// child c of the child b of an object a anywhere, "/a/b" starts at a root named a.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineKey.h"
#include "engine/ObjectRef.h"
#include "engine/Transform.h"

namespace zelvaro {

class App;
class Scene;

class GameObject {
 public:
  // A new active object at the origin: a child of parent, or a root of the current App's active
  // scene when parent is null.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // A new active root object of scene (for scene builders).
  static GameObject* Create(std::string name, Scene& scene);

  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // 0 to 31

  bool CompareTag(std::string_view other) const { return tag == other; }
  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  // Keeps the world position, rotation and scale unless world_position_stays is false. A null
  // parent makes the object a root of its current scene.
  void SetParent(GameObject* parent, bool world_position_stays = true);
  std::size_t childCount() const { return children_.size(); }
  GameObject* GetChild(std::size_t index) const { return children_.at(index).get(); }
  std::vector<GameObject*> children() const;
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  // A direct child by name, hidden ones included; "a/b" walks down the path.
  GameObject* FindChild(std::string_view path) const;

  Scene& scene() const { return *scene_; }
  App& app() const { return *app_; }
  const LifeToken& lifeToken() const { return life_; }
  // Destroy(this) has been called; the object is freed at the end of the frame.
  bool destroyRequested() const { return destroy_requested_; }

  // Constructs T (with args), attaches it, and runs Awake and OnEnable at once when the object
  // is active in the hierarchy.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  // Depth first from this object, children in order; objects inactive in the hierarchy are
  // skipped unless include_inactive.
  template <typename T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;
  std::size_t componentCount() const { return components_.size(); }
  Component* GetComponentAt(std::size_t index) const { return components_.at(index).get(); }

  static GameObject* Find(std::string_view name);
  static GameObject* FindIncludingInactive(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Engine-internal (EngineKey.h), for deferred destroys and scene changes.
  void MarkDestroyRequested(EngineKey) { destroy_requested_ = true; }
  // Frees the object now: OnDisable and OnDestroy for its subtree, then its owner lets it go.
  void DestroyNow(EngineKey key);
  // OnDisable and OnDestroy for one of its components, then frees it.
  void DestroyComponentNow(EngineKey key, Component& component);
  // A root object becomes the last root of scene, with its subtree.
  void MoveToRootOf(EngineKey key, Scene& scene);

 private:
  friend class Scene;  // the roots of a scene are the top of the object tree

  GameObject(std::string object_name, App& app, Scene& scene, GameObject* parent);
  static GameObject* FindPath(std::string_view path);
  static GameObject* CreateIn(std::string name, App& app, Scene& scene, GameObject* parent);
  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveState();
  // OnDestroy for the components of this subtree (after it was deactivated).
  void NotifyDestroyed();
  void MoveToScene(Scene& scene);
  std::unique_ptr<GameObject> DetachFromOwner();
  template <typename T>
  void CollectInChildren(bool include_inactive, std::vector<T*>& found, bool first_only) const;

  App* app_;
  Scene* scene_;
  GameObject* parent_;
  Transform transform_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  LifeToken life_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_requested_ = false;
  bool destroying_ = false;  // being freed: inactive from now on
};

template <typename T>
T* GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (auto* match = dynamic_cast<T*>(component.get())) return match;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components_) {
    if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
  }
  return found;
}

template <typename T>
void GameObject::CollectInChildren(bool include_inactive, std::vector<T*>& found,
                                   bool first_only) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  for (const auto& component : components_) {
    if (auto* match = dynamic_cast<T*>(component.get())) {
      found.push_back(match);
      if (first_only) return;
    }
  }
  for (const auto& child : children_) {
    child->CollectInChildren(include_inactive, found, first_only);
    if (first_only && !found.empty()) return;
  }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  std::vector<T*> found;
  CollectInChildren(include_inactive, found, true);
  return found.empty() ? nullptr : found.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
  std::vector<T*> found;
  CollectInChildren(include_inactive, found, false);
  return found;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* object = this; object; object = object->parent_) {
    if (T* match = object->GetComponent<T>()) return match;
  }
  return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
  return game_object_->GetComponent<T>();
}

}  // namespace zelvaro
