#include "engine/SceneLoader.h"

#include <exception>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/Scene.h"

namespace zelvaro {

std::shared_ptr<AsyncOperation> SceneLoader::MakeOperation(std::string name) {
  auto operation = std::make_shared<AsyncOperation>();
  operation->scene_name_ = std::move(name);
  return operation;
}

void SceneLoader::Fail(AsyncOperation& operation) {
  operation.done_ = true;
  operation.failed_ = true;
}

std::shared_ptr<AsyncOperation> SceneLoader::Load(std::string_view name, LoadSceneMode mode) {
  auto operation = MakeOperation(std::string(name));
  SceneBuilder builder = SceneManager::FindBuilder(name);
  if (!builder) {
    LogError("[SceneManager] no scene named '" + std::string(name) + "' is registered");
    Fail(*operation);
    return operation;
  }
  loads_.push_back({operation, std::move(builder), mode, app_->clock().frameCount()});
  return operation;
}

std::shared_ptr<AsyncOperation> SceneLoader::Unload(Scene& scene) {
  auto operation = MakeOperation(scene.name());
  if (!scene.isLoaded() || app_->IsPersistentScene(scene)) {
    LogError("[SceneManager] cannot unload scene '" + scene.name() + "'");
    Fail(*operation);
    return operation;
  }
  unloads_.push_back({operation, scene.handle(), app_->clock().frameCount()});
  return operation;
}

std::shared_ptr<AsyncOperation> SceneLoader::Unload(std::string_view name) {
  for (Scene* scene : app_->scenes()) {
    if (scene->name() == name) return Unload(*scene);
  }
  LogError("[SceneManager] no loaded scene named '" + std::string(name) + "' to unload");
  auto operation = MakeOperation(std::string(name));
  Fail(*operation);
  return operation;
}

void SceneLoader::Update() {
  RunUnloads();
  if (loads_.empty()) return;
  PendingLoad& load = loads_.front();
  if (load.requested_frame >= app_->clock().frameCount()) return;
  load.operation->progress_ = 0.9f;
  if (!load.operation->allowSceneActivation) return;
  PendingLoad ready = std::move(load);
  loads_.pop_front();
  Activate(ready);
}

void SceneLoader::RunUnloads() {
  std::vector<PendingUnload> due;
  std::erase_if(unloads_, [&](PendingUnload& unload) {
    if (unload.requested_frame >= app_->clock().frameCount()) return false;
    due.push_back(std::move(unload));
    return true;
  });
  for (PendingUnload& unload : due) {
    Scene* target = nullptr;
    for (Scene* scene : app_->scenes()) {
      if (scene->handle() == unload.scene_handle) target = scene;
    }
    if (!target) {
      Fail(*unload.operation);
      continue;
    }
    app_->DestroyScene(*target);
    unload.operation->progress_ = 1;
    unload.operation->done_ = true;
  }
}

void SceneLoader::Activate(PendingLoad& load) {
  const std::string& name = load.operation->sceneName();
  const std::string previous = app_->hasActiveScene() ? app_->activeScene().name() : "";
  if (load.mode == LoadSceneMode::Single) {
    for (Scene* scene : app_->scenes()) {
      if (!app_->IsPersistentScene(*scene)) app_->DestroyScene(*scene);
    }
  }
  Scene& scene = app_->CreateScene(name);
  try {
    load.builder(scene);
  } catch (const std::exception& error) {
    LogError("[SceneManager] building scene '" + name + "' threw: " + error.what());
  }
  app_->FinishSceneLoad(scene);
  if (load.mode == LoadSceneMode::Single) app_->MakeActiveScene(scene, previous);
  load.operation->progress_ = 1;
  load.operation->done_ = true;
  sceneLoaded.Invoke(scene, load.mode);
}

}  // namespace zelvaro
