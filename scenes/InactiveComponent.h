#pragma once

// Components made on inactive objects, wired, then woken together, so that every Awake sees the
// links the scene gave it.

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace zelvaro {

template <typename T>
T* Inactive(Scene& scene, const char* name) {
  GameObject* object = GameObject::Create(name, scene);
  object->SetActive(false);
  return object->AddComponent<T>();
}

inline void Activate(Behaviour* component) { component->gameObject().SetActive(true); }

}  // namespace zelvaro
