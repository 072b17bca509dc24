#pragma once

// The menu's account row tied to the account and social panels, and the tutorial hints over
// the menu. Built after the rest of the menu so that the account panels sit above it.
//
// "save_acc_button" opens the sign-up panel for a guest and the account panel "nulluser" for a
// registered player, which holds "change_name" (the rename panels) and "exit_account";
// "profile_button", "leaderboard_button" and "friends_button" open their panels.

namespace zelvaro {

class FullProfileSenderV2;
class GameObject;
class ScreenKit;
class manager_menu_plus;
class opening_animation;
struct ClientSettings;

void BuildMenuAccount(GameObject& canvas, const ScreenKit& kit, const ClientSettings& settings,
                      manager_menu_plus& menu, opening_animation& opening,
                      FullProfileSenderV2* profileSender);

// The hints point at the menu's play button, first pack slot, card and ladder buttons; they lie right
// over the menu and under every panel opened from it.
void BuildMenuHints(GameObject& canvas, const ScreenKit& kit, opening_animation& opening);

}  // namespace zelvaro
