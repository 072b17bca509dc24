/*
 * Requests and answers are plain structs passed as JSON, with the outcome held in text members
 * beside the data, so a reader has to look at the status before using the rest.
 */
#pragma once

#include "common/base/JsonRecord.h"

#include <string>
#include <vector>

// Records of the leaderboard and the friends service.
namespace zelvaro::wire {

struct PlayerData {
  std::string username;
  int champ_value = 0;
  ZELVARO_JSON_FIELDS(username, champ_value)
};

struct CreateInviteReq {
  std::string username;
  std::string device_id;
  ZELVARO_JSON_FIELDS(username, device_id)
};

struct CreateInviteResp {
  std::string status;
  std::string invite_link;
  std::string expires_at;
  std::string error_code;
  ZELVARO_JSON_FIELDS(status, invite_link, expires_at, error_code)
};

struct RedeemReq {
  std::string username;
  std::string code;
  ZELVARO_JSON_FIELDS(username, code)
};

struct RedeemResp {
  std::string status;
  std::string friend_username;
  std::string error_code;
  ZELVARO_JSON_FIELDS(status, friend_username, error_code)
};

struct ListReq {
  std::string username;
  ZELVARO_JSON_FIELDS(username)
};

// is_online is an int where other records here use bool for a yes or no, so changing its type
// would change its JSON form.
struct FriendItem {
  std::string username;
  int is_online = 0;
  ZELVARO_JSON_FIELDS(username, is_online)
};

// friends starts empty, so an empty list alone does not tell a failed answer from a user without
// friends.
struct FriendsListResp {
  std::string status;
  std::vector<FriendItem> friends;
  std::string error_code;
  ZELVARO_JSON_FIELDS(status, friends, error_code)
};

// Both members are plain strings, so the compiler cannot catch the two names being swapped.
struct RemoveReq {
  std::string username;
  std::string friend_username;
  ZELVARO_JSON_FIELDS(username, friend_username)
};

struct RemoveResp {
  std::string status;
  bool removed = false;
  std::string error_code;
  ZELVARO_JSON_FIELDS(status, removed, error_code)
};

inline constexpr const char* kInviteExpired = "invite_expired";
inline constexpr const char* kInviteUsed = "invite_used";
inline constexpr const char* kInviteInvalid = "invalid_code";

}  // namespace zelvaro::wire
