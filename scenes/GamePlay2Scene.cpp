/*
 * Hands the scene to BuildMatchScene with the settings registered on the App.
 */
#include "scenes/GamePlay2Scene.h"

#include "engine/App.h"
#include "match/MatchScene.h"

namespace zelvaro {

void BuildGamePlay2Scene(Scene& scene) {
  BuildMatchScene(scene, App::Current().Service<MatchSceneSettings>());
}

}  // namespace zelvaro
