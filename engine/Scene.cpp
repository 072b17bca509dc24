#include "engine/Scene.h"

#include "engine/GameObject.h"

namespace zelvaro {

Scene::Scene(App& app, std::string name, int handle)
    : app_(&app), name_(std::move(name)), handle_(handle) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  roots.reserve(roots_.size());
  for (const auto& root : roots_) roots.push_back(root.get());
  return roots;
}

}  // namespace zelvaro
