#pragma once

// Paths of the back-end's calls, shared by the client and the back-end. Hosts are settings of
// each side; a selector is the first query word that picks an operation of one script
// ("...user_auth.php?check_username").
namespace zelvaro::endpoints {

inline constexpr const char* kMatchmakingJoin = "/mm/join";
inline constexpr const char* kMatchmakingWait = "/mm/wait";
inline constexpr const char* kMatchmakingCancel = "/mm/cancel";
inline constexpr const char* kMatchPort = "/get_port";
inline constexpr const char* kSceneReady = "/mm/scene_ready.php";
inline constexpr const char* kMatchingApi = "/api_matching/api.php";

inline constexpr const char* kSessionCheck = "/tavrin/zelvaro/profile_send/check_session.php";
inline constexpr const char* kPing = "/ping.txt";
inline constexpr const char* kOnlineMode = "/zelvaro/online_mode/get_game_online_mode.php";

inline constexpr const char* kUserAuth = "/tavrin/zelvaro/account/user_auth.php";
inline constexpr const char* kCheckUsernameSelector = "check_username";
inline constexpr const char* kSetAuthSelector = "set_auth";
inline constexpr const char* kLoginProfile = "/tavrin/zelvaro/profile_send/login_profile.php";
inline constexpr const char* kLoginSelector = "login_and_get_profile";
inline constexpr const char* kProfileSend = "/tavrin/zelvaro/profile_send/profile_send.php";
inline constexpr const char* kUpsertUserSelector = "upsert_user";
inline constexpr const char* kUpsertChampSelector = "upsert_champ_value";
inline constexpr const char* kChangeUsername = "/tavrin/zelvaro/account/change_username.php";
inline constexpr const char* kChangeUsernameSelector = "change_username";
inline constexpr const char* kProfileView = "/tavrin/zelvaro/profile_send/profile_view_get.php";
inline constexpr const char* kLeaderboard = "/quorvel/top_ten2.php";

inline constexpr const char* kFriendsCreateInvite = "/zelvaro/friends/create_invite.php";
inline constexpr const char* kFriendsRedeemInvite = "/zelvaro/friends/redeem_invite.php";
inline constexpr const char* kFriendsList = "/zelvaro/friends/list_friends.php";
inline constexpr const char* kFriendsRemove = "/zelvaro/friends/remove_friend.php";

inline constexpr const char* kCatalogue = "/tavrin/cart_manager/data/players.json";
inline constexpr const char* kServerClock = "/zelvaro/timer_packs/gettime.php";
inline constexpr const char* kSeasonEnd = "/quorvel/zelvaro_manager/timer_sison/gettime.php";
inline constexpr const char* kSeasonNumber = "/zelvaro/season_number/get_season.php";
inline constexpr const char* kGiftSwitch =
    "/tavrin/zelvaro/manager_mili_gift/get_manager_mili_gift.php";
inline constexpr const char* kMaintenance = "/zelvaro/tamir/toggle_flag.php";
inline constexpr const char* kVersion = "/zelvaro_version/manage_version.php";

// The key every heartbeat carries; deployments replace it through their settings.
inline constexpr const char* kDefaultHeartbeatApiKey = "REPLACE_WITH_YOUR_API_KEY_HERE";

// Invite links open the app through this prefix followed by the code.
inline constexpr const char* kInviteLinkPrefix = "zelvaro://invite?code=";

}  // namespace zelvaro::endpoints
