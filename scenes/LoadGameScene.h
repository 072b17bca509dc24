#pragma once

namespace zelvaro {

class Scene;

// "load_game", the start scene: the screen root "Canvas".
void BuildLoadGameScene(Scene& scene);

}  // namespace zelvaro
