#pragma once

// One App's scenes: the loaded ones in load order, the active scene (where new root objects
// go), the persistent scene "DontDestroyOnLoad" (made on first use, never unloaded by a Single
// load), the pending loads and unloads, and the scene events. The SceneManager statics forward
// to the current App's set; the load and unload rules are described in SceneManager.h.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineKey.h"
#include "engine/Event.h"
#include "engine/SceneLoader.h"
#include "engine/SceneManager.h"

namespace zelvaro {

class App;
class GameObject;
class Scene;

class SceneSet {
 public:
  explicit SceneSet(App& app);
  ~SceneSet();
  SceneSet(const SceneSet&) = delete;
  SceneSet& operator=(const SceneSet&) = delete;

  // Every scene in load order (a scene whose builder is running included), the persistent
  // scene last if it exists.
  std::vector<Scene*> all() const;
  // If none is set, the first loaded scene that is not the persistent one becomes active; if
  // there is none, an untitled scene is made.
  Scene& active();
  bool hasActive() const { return active_ != nullptr; }
  // False (and no change) for a scene of another App, not loaded, or the persistent one.
  bool SetActive(Scene& scene);
  Scene& persistent();
  bool IsPersistent(const Scene& scene) const { return &scene == persistent_; }

  std::shared_ptr<AsyncOperation> Load(std::string_view name, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> Unload(Scene& scene);
  std::shared_ptr<AsyncOperation> Unload(std::string_view name);
  bool Withdraw(const AsyncOperation& operation) { return loader_.Withdraw(operation); }

  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<const std::string&, Scene&> activeSceneChanged;
  Event<const std::string&> sceneUnloaded;

  // Engine-internal (EngineKey.h). The frame's scene stage: due unloads, then at most one load.
  void RunSceneStage(EngineKey key);
  // Moves a root object (and its subtree) to the persistent scene.
  void MoveToPersistent(EngineKey key, GameObject& root);
  // Unloads every scene, for the App's teardown; objects made meanwhile go with them.
  void UnloadAll(EngineKey key);

 private:
  Scene& Create(std::string name);
  void Activate(SceneLoader::PendingLoad& load);
  void RunUnload(SceneLoader::PendingUnload& unload);
  // Raises activeSceneChanged even when an Awake already made scene active by creating an object.
  void MakeActive(Scene& scene, const std::string& previous_name);
  void Destroy(Scene& scene);

  App* app_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  int next_handle_ = 1;
  SceneLoader loader_;
};

}  // namespace zelvaro
