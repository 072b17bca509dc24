#pragma once

// Object lifetime and whole-world lookups, resolved through App::Current().
//
// Destroy is deferred: the object stays usable (destroyRequested() is true) until the end of the
// current frame, when OnDisable (if enabled) and OnDestroy run for every component of its
// subtree and it is freed. Destroying twice is harmless; destroying null does nothing.

#include <vector>

#include "engine/GameObject.h"

namespace zelvaro {

void Destroy(GameObject* object);
// After delay_seconds of game time (scaled), at the end of that frame.
void Destroy(GameObject* object, float delay_seconds);
void Destroy(Component* component);

// Moves a root object (and its subtree) to the App's persistent scene, which no Single load
// unloads. A child object is refused with a warning.
void DontDestroyOnLoad(GameObject* object);

// The root objects of every loaded scene of the current App: scene load order, persistent last.
std::vector<GameObject*> LoadedRootObjects();

// Every T on objects active in the hierarchy (or on all objects, with include_inactive).
template <typename T>
std::vector<T*> FindObjectsOfType(bool include_inactive = false) {
  std::vector<T*> found;
  for (GameObject* root : LoadedRootObjects()) {
    for (T* match : root->GetComponentsInChildren<T>(include_inactive)) found.push_back(match);
  }
  return found;
}

template <typename T>
T* FindObjectOfType(bool include_inactive = false) {
  for (GameObject* root : LoadedRootObjects()) {
    if (T* match = root->GetComponentInChildren<T>(include_inactive)) return match;
  }
  return nullptr;
}

}  // namespace zelvaro
