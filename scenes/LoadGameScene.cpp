/*
 * Builds the start scene: a canvas that carries the manager_load component, and the start panel
 * wired to that same component.
 */
#include "scenes/LoadGameScene.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "presentation/ScreenKit.h"
#include "shell/StartPanel.h"
#include "shell/manager_load.h"

namespace zelvaro {

void BuildLoadGameScene(Scene& scene) {
  GameObject& canvas = ScreenKit::BuildCanvas(scene);
  BuildStartPanel(canvas, ScreenKit(canvas.app()), *canvas.AddComponent<manager_load>());
}

}  // namespace zelvaro
