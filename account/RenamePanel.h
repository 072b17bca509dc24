#pragma once

// The name-change panels: "set_username_gm" (a guest registers first), "change_username_obj" (the
// free change), "change_username_obj_by_gem" (the paid change: 100 gems, the price red while the
// player has fewer) and "user_not_change" (no more changes).
//
// Pressable names: "change_username_btn", "change_username_btn_by_gem", "set_username_gm_signup",
// and each panel's "<panel>_close"; the fields "change_user_input", "change_user_input2".

#include <functional>

namespace zelvaro {

class FullProfileSenderV2;
class GameObject;
class InputField;
class ScreenKit;
class Text;
class UsernameChangeSender;

struct RenamePanelLinks {
  GameObject* set_username_gm = nullptr;
  GameObject* change_username_obj = nullptr;
  GameObject* change_username_obj_by_gem = nullptr;
  GameObject* user_not_change = nullptr;
  InputField* change_user_input = nullptr;
  InputField* change_user_input2 = nullptr;
  Text* num_gem_change_user = nullptr;
  GameObject* tekrari_user2 = nullptr;  // the name is taken (or is the current one)
  GameObject* problem = nullptr;        // what is wrong with the typed name
  Text* problemText = nullptr;
  UsernameChangeSender* sender = nullptr;
};

// openSignUp: what the guest's panel's button opens; openShop: what a paid change without the
// gems opens. Either may be empty.
RenamePanelLinks BuildRenamePanel(GameObject& parent, const ScreenKit& kit, FullProfileSenderV2* profileSender,
                                  std::function<void()> openSignUp, std::function<void()> openShop);
// The rename button: the panel the player's state calls for.
void OpenRenamePanel(const RenamePanelLinks& links);

}  // namespace zelvaro
