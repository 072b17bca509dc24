#include "matchmaking/SceneActivator.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace zelvaro {
namespace {

// The switch outlives the menu it unloads, so it runs as the App's routine, not the menu's.
// The waits' predicates see the operations through plain pointers: the frame owns them, and
// GCC 12 releases a shared pointer captured in a co_await temporary twice.
Routine SwitchScene(std::shared_ptr<AsyncOperation> load, std::string sceneName,
                    std::string previous) {
  AsyncOperation* loading = load.get();
  co_await WaitUntil([loading] { return loading->progress() >= 0.9f; });
  loading->allowSceneActivation = true;
  co_await WaitUntil([loading] { return loading->isDone(); });
  Scene* loaded = SceneManager::GetSceneByName(sceneName);
  if (loaded != nullptr) SceneManager::SetActiveScene(*loaded);
  std::shared_ptr<AsyncOperation> unload = SceneManager::UnloadSceneAsync(previous);
  AsyncOperation* unloading = unload.get();
  co_await WaitUntil([unloading] { return unloading->isDone(); });
  LogInfo("Switched scene: new active = " + SceneManager::GetActiveScene().name());
}

}  // namespace

void SceneActivator::Start() {
  prevScene = SceneManager::GetActiveScene().name();
  asyncLoad = SceneManager::LoadSceneAsync(sceneToLoad, LoadSceneMode::Additive);
  asyncLoad->allowSceneActivation = false;
}

void SceneActivator::ActivateLoadedScene() {
  if (asyncLoad == nullptr) return;
  gameObject().app().StartRoutine(SwitchToLoadedScene());
}

Routine SceneActivator::SwitchToLoadedScene() {
  return SwitchScene(asyncLoad, sceneToLoad, prevScene);
}

}  // namespace zelvaro
