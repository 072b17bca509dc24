#pragma once

// The boot loading screen's widgets over the stadium backdrop: the game's name, the loading bar
// with its status line, the tip, the login panel (user name, masked password, the two buttons and
// the two notices), the maintenance panel, the update notice and the waiting notice. Fills the
// boot component's fields; the other objects are returned for their own components.

namespace zelvaro {

class GameObject;
class ScreenKit;
class manager_load_game3;

struct BootPanels {
  GameObject* waiting = nullptr;  // shown while the login call runs
  GameObject* update = nullptr;   // a newer version is out
};

BootPanels BuildBootPanels(GameObject& canvas, const ScreenKit& kit, manager_load_game3& boot);

// The game's name in Persian and Latin at the top of the canvas.
void BuildGameName(GameObject& canvas, const ScreenKit& kit);

}  // namespace zelvaro
