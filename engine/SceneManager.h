#pragma once

// Scenes by name. Builders are code, so registration is process-wide; loaded scenes, the
// pending loads and the events belong to the current App (App::Current()).
//
// LoadSceneAsync spreads a load over at least one frame: in the scene stage of the next frame
// the operation's progress reaches 0.9; it stays there while allowSceneActivation is false;
// once allowed, that stage activates it: a Single load first unloads every scene but the
// persistent one, then the builder runs, the scene's objects wake (Awake, OnEnable), a Single
// load makes it the active scene (activeSceneChanged), sceneLoaded is raised, and the operation
// is done (progress 1). Loads activate in request order, one per frame; a held load holds the
// ones requested after it. UnloadSceneAsync takes effect in the next frame's scene stage.
//
// A builder makes the scene's roots with GameObject::Create(name, scene) and their children
// with GameObject::Create(name, parent); the objects wake only after the builder returns.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace zelvaro {

class Scene;

enum class LoadSceneMode { Single, Additive };

using SceneBuilder = std::function<void(Scene& scene)>;

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // Done without effect: the scene is not registered, or not loaded (for an unload).
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return scene_name_; }
  // Set false right after the request to hold the load at 0.9 (a preloaded scene).
  bool allowSceneActivation = true;

 private:
  friend class SceneLoader;
  std::string scene_name_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager {
 public:
  // Thread-safe. Registering a name again replaces its builder.
  static void Register(std::string name, SceneBuilder builder);
  static bool IsRegistered(std::string_view name);
  // In registration order.
  static std::vector<std::string> RegisteredNames();
  static SceneBuilder FindBuilder(std::string_view name);

  // An unknown name logs an error and returns an operation that is done and failed.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // LoadSceneAsync without the operation: the scene replaces (or joins) the others next frame.
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
  // Drops a load that has not activated (a held preload the player walks away from), so the
  // loads requested after it are not held behind it; the operation becomes done and failed.
  // False when it was not waiting.
  static bool WithdrawLoad(const AsyncOperation& operation);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);

  static Scene& GetActiveScene();
  // False (and no change) for a scene that is not loaded or is the persistent scene.
  static bool SetActiveScene(Scene& scene);
  // The first loaded scene with that name, or null.
  static Scene* GetSceneByName(std::string_view name);
  // Loaded scenes, the persistent scene not counted.
  static int sceneCount();

  static Event<Scene&, LoadSceneMode>& sceneLoaded();
  // (name of the previous active scene, "" when none; the new active scene)
  static Event<const std::string&, Scene&>& activeSceneChanged();
  static Event<const std::string&>& sceneUnloaded();
};

}  // namespace zelvaro
