#pragma once

// Every account and social panel of a menu, built at once and linked to each other: the profile
// screen (opened also from the leaderboard's and the friends list's rows), sign-up, rename, the
// leaderboard and the friends panel, with their URLs from the client settings, and the one
// friends client of the App (made here when there is none yet).
//
// An invite link arriving while the panels live opens the friends panel once it was redeemed.
//
// A menu binds its buttons to the open functions:
//   "save_acc_button" -> OpenAccount, "profile_button" -> OpenProfile,
//   "leaderboard_button" -> OpenLeaderboard, "friends_button" -> OpenFriends,
//   and its rename button -> OpenRename.

#include <functional>
#include <vector>

#include "account/LeaderboardPanel.h"
#include "account/RenamePanel.h"
#include "account/SignUpPanel.h"
#include "account/setting_profile.h"

namespace zelvaro {

class FriendsClient_NoAuth;
class FullProfileSenderV2;
class GameObject;
class ScreenKit;
class friend_manager;
struct ClientSettings;

struct AccountPanels {
  setting_profile* profile = nullptr;
  SignUpPanelLinks signUp;
  RenamePanelLinks rename;
  LeaderboardPanelLinks leaderboard;
  friend_manager* friends = nullptr;
  FriendsClient_NoAuth* friendsClient = nullptr;

  void OpenAccount() const { OpenAccountPanel(signUp); }
  void OpenProfile() const { profile->profile_me2(); }
  void OpenRename() const { OpenRenamePanel(rename); }
  void OpenLeaderboard() const;
  void OpenFriends() const;
};

// openShop: what a paid rename without the gems opens (may be empty). profileSender may be null.
AccountPanels BuildAccountPanels(GameObject& canvas, const ScreenKit& kit, const ClientSettings& settings,
                                 std::vector<ProfileCard> catalogue, FullProfileSenderV2* profileSender,
                                 std::function<void()> openShop = {});

// The App's friends client, made (kept across scenes) when there is none.
FriendsClient_NoAuth& EnsureFriendsClient(const ClientSettings& settings);

}  // namespace zelvaro
