/*
 * Keeps the process-wide table of scene builders and forwards the rest to an App's SceneSet. The
 * table is guarded by a mutex held just for the lookup or change. Calls that take a Scene go to
 * the App owning that scene, while the others use App::Current(), so those depend on which App is
 * current at the call.
 */
#include "engine/SceneManager.h"

#include <mutex>
#include <utility>

#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/SceneSet.h"

namespace zelvaro {
namespace {

// A vector rather than a map keeps registration order for RegisteredNames; lookups are linear.
struct Registry {
  std::mutex mutex;
  std::vector<std::pair<std::string, SceneBuilder>> builders;
};

Registry& Builders() {
  // Built on first use, so a Register call from another file's static initializer finds it ready.
  static Registry registry;
  return registry;
}

}  // namespace

void SceneManager::Register(std::string name, SceneBuilder builder) {
  Registry& registry = Builders();
  std::lock_guard lock(registry.mutex);
  for (auto& [registered, existing] : registry.builders) {
    if (registered == name) {
      // Replaced in place, so the name keeps its position: registering A, B and then A again still
      // lists A, B.
      existing = std::move(builder);
      return;
    }
  }
  registry.builders.emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) {
  // A name registered with an empty builder also counts as not registered.
  return static_cast<bool>(FindBuilder(name));
}

std::vector<std::string> SceneManager::RegisteredNames() {
  Registry& registry = Builders();
  std::lock_guard lock(registry.mutex);
  std::vector<std::string> names;
  for (const auto& entry : registry.builders) names.push_back(entry.first);
  return names;
}

SceneBuilder SceneManager::FindBuilder(std::string_view name) {
  Registry& registry = Builders();
  std::lock_guard lock(registry.mutex);
  for (const auto& [registered, builder] : registry.builders) {
    // Returns a copy made under the lock, so the caller can run the builder after the lock is
    // released, and that builder may call Register without deadlock.
    if (registered == name) return builder;
  }
  return {};
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
  return App::Current().scenes().Load(name, mode);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  App::Current().scenes().Load(name, mode);
}

bool SceneManager::WithdrawLoad(const AsyncOperation& operation) {
  return App::Current().scenes().Withdraw(operation);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  return App::Current().scenes().Unload(name);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
  return scene.app().scenes().Unload(scene);
}

Scene& SceneManager::GetActiveScene() {
  return App::Current().scenes().active();
}

bool SceneManager::SetActiveScene(Scene& scene) {
  return scene.app().scenes().SetActive(scene);
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (Scene* scene : App::Current().scenes().all()) {
    // Names need not be unique among loaded scenes, since a scene can be loaded additively twice;
    // the first in the set's order wins.
    if (scene->name() == name) return scene;
  }
  return nullptr;
}

int SceneManager::sceneCount() {
  const SceneSet& scenes = App::Current().scenes();
  int count = 0;
  for (Scene* scene : scenes.all()) {
    // With the persistent scene and two others in the set, the count is 2.
    if (!scenes.IsPersistent(*scene)) ++count;
  }
  return count;
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() {
  // The event belongs to the App current now; handlers added here do not hear of scenes loaded in
  // another App.
  return App::Current().scenes().sceneLoaded;
}

Event<const std::string&, Scene&>& SceneManager::activeSceneChanged() {
  return App::Current().scenes().activeSceneChanged;
}

Event<const std::string&>& SceneManager::sceneUnloaded() {
  return App::Current().scenes().sceneUnloaded;
}

}  // namespace zelvaro
