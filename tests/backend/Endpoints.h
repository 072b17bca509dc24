/*
 * Gives the back-end tests their request targets and two readers that turn an unusable answer into
 * an empty value, so that a comparison can report it.
 */
#pragma once

#include "common/base/Json.h"
#include "tests/backend/TestClient.h"

#include <string>

// Targets as the phone calls them, and small readers for the answers.
namespace zelvaro::backend::testing {

// Ends in an open value: the caller appends the name, escaped if it holds reserved characters.
inline const std::string kCheckUsername = "/tavrin/zelvaro/account/user_auth.php?check_username&username=";
inline const std::string kSetAuth = "/tavrin/zelvaro/account/user_auth.php?set_auth";
inline const std::string kLogin = "/tavrin/zelvaro/profile_send/login_profile.php?login_and_get_profile";
inline const std::string kUpsertUser = "/tavrin/zelvaro/profile_send/profile_send.php?upsert_user";
inline const std::string kUpsertChamp = "/tavrin/zelvaro/profile_send/profile_send.php?upsert_champ_value";
inline const std::string kChangeUsername = "/tavrin/zelvaro/account/change_username.php?change_username";
inline const std::string kProfileView = "/tavrin/zelvaro/profile_send/profile_view_get.php?username=";
inline const std::string kLeaderboard = "/quorvel/top_ten2.php";
inline const std::string kHeartbeat = "/tavrin/zelvaro/profile_send/check_session.php";

// Text that does not parse becomes null instead of throwing; looking up a member in null gives
// null, which equals neither true nor false.
inline Json Parse(const Reply& reply) {
  auto json = Json::parse(reply.body, nullptr, false);
  return json.is_discarded() ? Json() : json;
}

// Gives an empty string for a body that is no object, a missing member and a member that is no
// string alike.
inline std::string Member(const Reply& reply, const char* name) {
  Json json = Parse(reply);
  return json.is_object() && json.contains(name) && json[name].is_string() ? json[name].get<std::string>()
                                                                           : std::string();
}

}  // namespace zelvaro::backend::testing
