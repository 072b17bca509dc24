#include "engine/Object.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/Scene.h"

namespace zelvaro {

void Destroy(GameObject* object) {
  Destroy(object, 0);
}

void Destroy(GameObject* object, float delay_seconds) {
  if (!object) return;
  object->app().RequestDestroy(*object, Clock::ToMicros(delay_seconds > 0 ? delay_seconds : 0));
}

void Destroy(Component* component) {
  if (component) component->app().RequestDestroy(*component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parent()) {
    LogWarning("[Engine] DontDestroyOnLoad needs a root object; '" + object->name +
               "' has a parent");
    return;
  }
  object->app().scenes().MoveToPersistent(*object);
}

std::vector<GameObject*> LoadedRootObjects() {
  std::vector<GameObject*> roots;
  for (Scene* scene : App::Current().scenes().all()) {
    for (GameObject* root : scene->GetRootGameObjects()) roots.push_back(root);
  }
  return roots;
}

}  // namespace zelvaro
