/*
 * Enters the game's scene builders in SceneManager by name: three fixed scenes, then one entry for
 * each page of the help, progression and account galleries.
 */
#include "scenes/SceneCatalogue.h"

#include "engine/SceneManager.h"
#include "scenes/AccountGalleryScene.h"
#include "scenes/GamePlay2Scene.h"
#include "scenes/HelpGalleryScene.h"
#include "scenes/LoadGameScene.h"
#include "scenes/ProgressionGalleryScene.h"
#include "scenes/UiGalleryScene.h"

namespace zelvaro {

void RegisterScenes() {
  SceneManager::Register(kStartSceneName, BuildLoadGameScene);
  SceneManager::Register(kMatchSceneName, BuildGamePlay2Scene);
  SceneManager::Register(kUiGallerySceneName, BuildUiGalleryScene);
  for (const std::string& name : HelpGalleryScenes()) {
    // The name is captured by copy because the builder runs later, when the list this loop walks
    // over no longer exists.
    SceneManager::Register(name, [name](Scene& scene) { BuildHelpGalleryScene(scene, name); });
  }
  for (const std::string& name : ProgressionGalleryScenes()) {
    SceneManager::Register(name, [name](Scene& scene) { BuildProgressionGalleryScene(scene, name); });
  }
  for (const std::string& name : AccountGalleryScenes()) {
    SceneManager::Register(name, [name](Scene& scene) { BuildAccountGalleryScene(scene, name); });
  }
}

}  // namespace zelvaro
