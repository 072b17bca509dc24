#pragma once

// The first menu's widgets over the stadium backdrop: the header (user name on the right, coins
// and gems with their icons on the left), the play button, the searching panel with its caption
// and cancel control, and the notices. Fills the menu component's fields; the other notices are
// returned for their own components.

namespace zelvaro {

class GameObject;
class ScreenKit;
class manager_menu_plus;

struct MenuPanels {
  GameObject* load = nullptr;                 // a match was found: on to the loading screen
  GameObject* net_error = nullptr;            // the profile could not be sent
  GameObject* duplicateLoginPanel = nullptr;  // the account is open on another device
};

// Reference pixels from the canvas's top to the row of notices below the header.
inline constexpr float kMenuNoticeTop = 170;

MenuPanels BuildMenuPanels(GameObject& canvas, const ScreenKit& kit, manager_menu_plus& menu);

}  // namespace zelvaro
