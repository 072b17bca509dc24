#include "scenes/SceneCatalogue.h"

#include "engine/SceneManager.h"
#include "scenes/GamePlay2Scene.h"
#include "scenes/LoadGameScene.h"
#include "scenes/UiGalleryScene.h"

namespace zelvaro {

void RegisterScenes() {
  SceneManager::Register(kStartSceneName, BuildLoadGameScene);
  SceneManager::Register(kMatchSceneName, BuildGamePlay2Scene);
  SceneManager::Register(kUiGallerySceneName, BuildUiGalleryScene);
}

}  // namespace zelvaro
