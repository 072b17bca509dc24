#include "scenes/SceneCatalogue.h"

#include "engine/SceneManager.h"
#include "scenes/GamePlay2Scene.h"
#include "scenes/LoadGameScene.h"

namespace zelvaro {

void RegisterScenes() {
  SceneManager::Register(kStartSceneName, BuildLoadGameScene);
  SceneManager::Register(kMatchSceneName, BuildGamePlay2Scene);
}

}  // namespace zelvaro
