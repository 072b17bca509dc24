#pragma once

// The start screen's widgets: the stadium backdrop, the game's name and a hint; a press anywhere
// ("tap_to_start") goes on at once, else the start component goes on after its short wait.

namespace zelvaro {

class GameObject;
class ScreenKit;
class manager_load;

void BuildStartPanel(GameObject& canvas, const ScreenKit& kit, manager_load& start);

}  // namespace zelvaro
