#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

class AsyncOperation;

// Preloads the match-loading scene in the background as soon as the menu starts and switches
// to it when matchmaking asks.
class SceneActivator : public Behaviour {
 public:
  std::string sceneToLoad = "load_game2";
  std::shared_ptr<AsyncOperation> asyncLoad;
  std::string prevScene;

  void Start() override;
  void ActivateLoadedScene();

 private:
  Routine SwitchToLoadedScene();
};

}  // namespace zelvaro
