#include "scenes/LoadGameScene.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "shell/manager_load.h"

namespace zelvaro {

void BuildLoadGameScene(Scene& scene) {
  GameObject* canvas = GameObject::Create("Canvas", scene);
  canvas->AddComponent<manager_load>();
}

}  // namespace zelvaro
