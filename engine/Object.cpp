/*
 * Forwards lifetime requests to the App that owns the object, not to App::Current(); only
 * LoadedRootObjects uses the current App.
 */
#include "engine/Object.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/DestroyQueue.h"
#include "engine/Scene.h"

namespace zelvaro {

void Destroy(GameObject* object) {
  Destroy(object, 0);
}

void Destroy(GameObject* object, float delay_seconds) {
  if (!object) return;
  // A negative or NaN delay fails the comparison and becomes 0, the least that Request accepts.
  const float delay = delay_seconds > 0 ? delay_seconds : 0;
  object->app().destroys(EngineKey()).Request(*object, Clock::ToMicros(delay));
}

void Destroy(Component* component) {
  if (component) component->app().destroys(EngineKey()).Request(*component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parent()) {
    LogWarning("[Engine] DontDestroyOnLoad needs a root object; '" + object->name +
               "' has a parent");
    return;
  }
  object->app().scenes().MoveToPersistent(EngineKey(), *object);
}

// The list is a copy, so roots added or removed later do not disturb a caller's loop, but each
// pointer lasts only as long as its object.
std::vector<GameObject*> LoadedRootObjects() {
  std::vector<GameObject*> roots;
  for (Scene* scene : App::Current().scenes().all()) {
    for (GameObject* root : scene->GetRootGameObjects()) roots.push_back(root);
  }
  return roots;
}

}  // namespace zelvaro
