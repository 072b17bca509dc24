/*
 * Keeps one App's scenes and carries out their loading and unloading. Load and Unload change no
 * scene themselves: they queue a request in loader_, and RunSceneStage later takes the due ones,
 * unloads first, and hands them to RunUnload and Activate. Those work through Create and Destroy,
 * which do the bookkeeping. active_ and persistent_ are bare pointers into scenes_, so Destroy
 * clears them before it frees the scene.
 */
#include "engine/SceneSet.h"

#include <exception>
#include <utility>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace zelvaro {
namespace {

constexpr int kTeardownPasses = 3;

}  // namespace

SceneSet::SceneSet(App& app) : app_(&app) {}

SceneSet::~SceneSet() = default;

std::vector<Scene*> SceneSet::all() const {
  std::vector<Scene*> result;
  for (const auto& scene : scenes_) {
    // The persistent scene is made on first use and may sit anywhere in scenes_, so it is held
    // back and appended last. The result is a copy, which lets callers destroy scenes while
    // looping over it.
    if (scene.get() != persistent_) result.push_back(scene.get());
  }
  if (persistent_) result.push_back(persistent_);
  return result;
}

Scene& SceneSet::active() {
  // Destroy can leave active_ null, so the choice is made again here on request. This path sets
  // active_ directly and raises no activeSceneChanged.
  if (active_) return *active_;
  for (const auto& scene : scenes_) {
    if (scene.get() != persistent_ && scene->isLoaded()) {
      active_ = scene.get();
      return *active_;
    }
  }
  Scene& untitled = Create("");
  untitled.FinishLoad(EngineKey());
  active_ = &untitled;
  return untitled;
}

bool SceneSet::SetActive(Scene& scene) {
  if (!scene.isLoaded() || IsPersistent(scene) || &scene.app() != app_) return false;
  if (active_ == &scene) return true;
  MakeActive(scene, active_ ? active_->name() : std::string());
  return true;
}

Scene& SceneSet::persistent() {
  if (!persistent_) {
    persistent_ = &Create("DontDestroyOnLoad");
    persistent_->FinishLoad(EngineKey());
  }
  return *persistent_;
}

std::shared_ptr<AsyncOperation> SceneSet::Load(std::string_view name, LoadSceneMode mode) {
  return loader_.Load(name, mode, app_->clock().frameCount());
}

std::shared_ptr<AsyncOperation> SceneSet::Unload(Scene& scene) {
  if (!scene.isLoaded() || IsPersistent(scene)) {
    LogError("[SceneManager] cannot unload scene '" + scene.name() + "'");
    return SceneLoader::Refused(scene.name());
  }
  // The handle is queued, not the pointer, because the scene may be gone when the stage runs;
  // RunUnload then finds no match and fails the operation.
  return loader_.Unload(scene.name(), scene.handle(), app_->clock().frameCount());
}

std::shared_ptr<AsyncOperation> SceneSet::Unload(std::string_view name) {
  for (Scene* scene : all()) {
    // Names need not be unique: of two scenes with the same name, the one loaded first is taken.
    if (scene->name() == name) return Unload(*scene);
  }
  LogError("[SceneManager] no loaded scene named '" + std::string(name) + "' to unload");
  return SceneLoader::Refused(std::string(name));
}

void SceneSet::RunSceneStage(EngineKey) {
  const std::int64_t frame = app_->clock().frameCount();
  for (SceneLoader::PendingUnload& unload : loader_.TakeDueUnloads(frame)) RunUnload(unload);
  if (std::optional<SceneLoader::PendingLoad> load = loader_.TakeActivatableLoad(frame)) {
    Activate(*load);
  }
}

void SceneSet::RunUnload(SceneLoader::PendingUnload& unload) {
  Scene* target = nullptr;
  for (Scene* scene : all()) {
    if (scene->handle() == unload.scene_handle) target = scene;
  }
  if (!target) {
    SceneLoader::Fail(*unload.operation);
    return;
  }
  Destroy(*target);
  SceneLoader::Complete(*unload.operation);
}

void SceneSet::Activate(SceneLoader::PendingLoad& load) {
  const std::string& name = load.operation->sceneName();
  // Copied before a Single load destroys the old scenes, since Destroy frees the active one and
  // clears active_.
  const std::string previous = active_ ? active_->name() : "";
  if (load.mode == LoadSceneMode::Single) {
    for (Scene* scene : all()) {
      if (!IsPersistent(*scene)) Destroy(*scene);
    }
  }
  Scene& scene = Create(name);
  try {
    // If the builder throws a std::exception, the partly built scene is kept and finished, and its
    // operation still completes.
    load.builder(scene);
  } catch (const std::exception& error) {
    LogError("[SceneManager] building scene '" + name + "' threw: " + error.what());
  }
  scene.FinishLoad(EngineKey());
  if (load.mode == LoadSceneMode::Single) MakeActive(scene, previous);
  SceneLoader::Complete(*load.operation);
  sceneLoaded.Invoke(scene, load.mode);
}

void SceneSet::MakeActive(Scene& scene, const std::string& previous_name) {
  active_ = &scene;
  App::Scope scope(*app_);
  activeSceneChanged.Invoke(previous_name, scene);
}

void SceneSet::MoveToPersistent(EngineKey key, GameObject& root) {
  root.MoveToRootOf(key, persistent());
}

void SceneSet::UnloadAll(EngineKey) {
  // A sceneUnloaded handler can make new scenes during the sweep, so it repeats, but at most three
  // times; clear() then drops any leftovers without raising the event.
  for (int pass = 0; pass < kTeardownPasses && !scenes_.empty(); ++pass) {
    for (Scene* scene : all()) Destroy(*scene);
  }
  scenes_.clear();
}

Scene& SceneSet::Create(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(*app_, std::move(name), next_handle_++));
  return *scenes_.back();
}

void SceneSet::Destroy(Scene& scene) {
  // Copied because the event is raised after the scene has been freed.
  const std::string name = scene.name();
  scene.Close(EngineKey());
  if (active_ == &scene) active_ = nullptr;
  if (persistent_ == &scene) persistent_ = nullptr;
  std::erase_if(scenes_, [&](const auto& owned) { return owned.get() == &scene; });
  sceneUnloaded.Invoke(name);
}

}  // namespace zelvaro
