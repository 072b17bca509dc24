#include "scenes/LoadGameScene.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace zelvaro {

void BuildLoadGameScene(Scene& scene) {
  GameObject::Create("Canvas", scene);
}

}  // namespace zelvaro
