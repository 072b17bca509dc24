#pragma once

// A loaded scene: a named set of root objects belonging to one App. Built by a registered
// builder (see SceneManager.h) or, for the App's first untitled scene and its persistent scene
// "DontDestroyOnLoad", created by the App's SceneSet itself.

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineKey.h"

namespace zelvaro {

class App;
class GameObject;

class Scene {
 public:
  Scene(App& app, std::string name, int handle);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Unique within its App.
  int handle() const { return handle_; }
  // False while its builder runs and after it was unloaded.
  bool isLoaded() const { return loaded_; }
  App& app() const { return *app_; }

  std::size_t rootCount() const { return roots_.size(); }
  std::vector<GameObject*> GetRootGameObjects() const;

  // Engine-internal (EngineKey.h), run by the App's SceneSet. Loaded from now on: its objects
  // wake (Awake, OnEnable) in root order.
  void FinishLoad(EngineKey key);
  // Frees its objects now (OnDisable, OnDestroy), root by root; not loaded from then on.
  void Close(EngineKey key);

 private:
  friend class GameObject;  // keeps the roots as the top of the object tree

  App* app_;
  std::string name_;
  int handle_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace zelvaro
