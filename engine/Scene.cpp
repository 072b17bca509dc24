#include "engine/Scene.h"

#include "engine/GameObject.h"

namespace zelvaro {

Scene::Scene(App& app, std::string name, int handle)
    : app_(&app), name_(std::move(name)), handle_(handle) {}

Scene::~Scene() = default;

void Scene::FinishLoad(EngineKey) {
  loaded_ = true;
  // Indexed, not iterated: an Awake may add roots (they wake as they are made).
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->RefreshActiveState();
}

void Scene::Close(EngineKey key) {
  while (!roots_.empty()) roots_.front()->DestroyNow(key);
  loaded_ = false;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  roots.reserve(roots_.size());
  for (const auto& root : roots_) roots.push_back(root.get());
  return roots;
}

}  // namespace zelvaro
