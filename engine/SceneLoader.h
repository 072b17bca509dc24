#pragma once

// Engine-internal: one App's pending scene loads and unloads and its scene events; the
// SceneManager statics forward here. The behaviour is described in SceneManager.h.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/SceneManager.h"

namespace zelvaro {

class App;
class Scene;

class SceneLoader {
 public:
  explicit SceneLoader(App& app) : app_(&app) {}

  std::shared_ptr<AsyncOperation> Load(std::string_view name, LoadSceneMode mode);
  std::shared_ptr<AsyncOperation> Unload(Scene& scene);
  std::shared_ptr<AsyncOperation> Unload(std::string_view name);
  // The frame's scene stage.
  void Update();

  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<const std::string&, Scene&> activeSceneChanged;
  Event<const std::string&> sceneUnloaded;

 private:
  struct PendingLoad {
    std::shared_ptr<AsyncOperation> operation;
    SceneBuilder builder;
    LoadSceneMode mode;
    std::int64_t requested_frame;
  };
  struct PendingUnload {
    std::shared_ptr<AsyncOperation> operation;
    int scene_handle;
    std::int64_t requested_frame;
  };

  static std::shared_ptr<AsyncOperation> MakeOperation(std::string name);
  static void Fail(AsyncOperation& operation);
  void Activate(PendingLoad& load);
  void RunUnloads();

  App* app_;
  std::deque<PendingLoad> loads_;
  std::vector<PendingUnload> unloads_;
};

}  // namespace zelvaro
