#pragma once

// The match-loading screen's widgets over the stadium backdrop: the waiting caption, the loading
// bar and the tip. Fills the loading component's fields.

namespace zelvaro {

class GameObject;
class ScreenKit;
class manager_load_game2;

void BuildMatchLoadingPanel(GameObject& canvas, const ScreenKit& kit, manager_load_game2& loading);

}  // namespace zelvaro
