#pragma once

// The friends panel "friends": the invite button (creates a link and copies it), the list of
// friends with their presence, each row pressed to show "view profile" and "remove", and the
// notices (link copied, invalid or expired invite, one's own invite, back-end unreachable, no
// friends yet). A guest gets the panel "set_username" instead.
//
// Pressable names: "send_friend", "friend_row_0" ... "friend_row_5" with
// "friend_row_{i}_profile" and "friend_row_{i}_remove", "friends_reload", "friends_close",
// "set_username_signup", "set_username_close".

#include <functional>

namespace zelvaro {

class GameObject;
class ScreenKit;
class friend_manager;
class setting_profile;

inline constexpr int kFriendRows = 6;

// Builds the panels hidden, with friend_manager on the panel's cover. profile may be null;
// openSignUp (may be empty) is what the guest's panel's button opens.
friend_manager& BuildFriendsPanel(GameObject& parent, const ScreenKit& kit, setting_profile* profile,
                                  std::function<void()> openSignUp);

}  // namespace zelvaro
