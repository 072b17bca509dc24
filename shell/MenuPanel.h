#pragma once

// The main menu's own widgets over the stadium backdrop, right to left for a phone held
// sideways (2220 x 1080 reference pixels):
// - "menu_main" (the menu's main animator, sent away while a panel is open) holding the header
//   "user_obj" (the user name, the league picture with its step bar or the cup badge, coins and
//   gems with their icons), the column of panel buttons on the right ("players_button",
//   "liges_button" with the league-gift badge "gift2s", "gift_golden_tiket_button" with the
//   gift badge, "shop_button"), the account row on the left ("save_acc_button",
//   "profile_button", "leaderboard_button", "friends_button") with the links under it
//   ("telegram", "instagram", "rubika", "OpenBazaarComments"), the league card and the big
//   "play_online" button;
// - the searching panel "matching" with its caption and "cancel_matching";
// - the loading cover "load_game_2" shown while the account is left;
// - the notices.
// Fills the menu component's fields and the menu side of opening_animation's; the panels the
// buttons open come from their own builders (the account panels: scenes/MenuAccount.h).

namespace zelvaro {

class GameObject;
class ScreenKit;
class manager_menu_plus;
class opening_animation;

struct MenuPanels {
  GameObject* main = nullptr;                 // "menu_main"
  GameObject* load = nullptr;                 // a match was found: on to the loading screen
  GameObject* net_error = nullptr;            // the profile could not be sent
  GameObject* duplicateLoginPanel = nullptr;  // the account is open on another device
};

// Reference pixels from the canvas's top to the row of notices below the header.
inline constexpr float kMenuNoticeTop = 170;

MenuPanels BuildMenuPanels(GameObject& canvas, const ScreenKit& kit, manager_menu_plus& menu,
                           opening_animation& opening);

}  // namespace zelvaro
