#include "scenes/SceneCatalogue.h"

#include "engine/SceneManager.h"
#include "scenes/LoadGameScene.h"

namespace zelvaro {

void RegisterScenes() {
  SceneManager::Register(kStartSceneName, BuildLoadGameScene);
}

}  // namespace zelvaro
