#pragma once

#include "common/base/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// Records of sign-up, login and profile restore, name change and the public profile summary.
// Answers of sign-up and login also carry `token`, the session credential the phone sends back
// as "Authorization: Bearer <token>" on calls about its own player.
namespace zelvaro::wire {

struct AuthPayload {
  std::string username;
  std::string phone;
  std::string password;
  ZELVARO_JSON_FIELDS(username, phone, password)
};

struct CheckUsernameResponse {
  std::string status;
  bool exists = false;
  ZELVARO_JSON_FIELDS(status, exists)
};

struct SetAuthResponse {
  std::string status;
  std::string message;
  std::string error_code;
  std::string token;
  ZELVARO_JSON_FIELDS(status, message, error_code, token)
};

struct LoginPayload {
  std::string username;
  std::string password;
  ZELVARO_JSON_FIELDS(username, password)
};

struct IntKV {
  std::string key;
  int value = 0;
  bool operator==(const IntKV&) const = default;
  ZELVARO_JSON_FIELDS(key, value)
};

struct ProfileData {
  std::string username;
  int level = 0;
  int hp = 0;
  int gems = 0;
  int coins = 0;
  int wins = 0;
  int goals = 0;
  int goals_un = 0;
  std::string selected_player;
  std::string selected_team;
  std::vector<std::string> unlocked_player_ids;
  std::vector<IntKV> player_levels;
  std::vector<IntKV> player_hps;
  int change_user = 0;
  ZELVARO_JSON_FIELDS(username, level, hp, gems, coins, wins, goals, goals_un, selected_player, selected_team, unlocked_player_ids, player_levels, player_hps, change_user)
};

// The three yes/no members travel as integers here (non-zero means yes).
struct SeasonalData {
  int champ_value = 0;
  int season_offer = 0;
  int league = 0;
  int wins_max = 0;
  int number_crown = 0;
  std::vector<int> league1_steps;
  std::vector<int> league2_steps;
  std::vector<int> league3_steps;
  int has_lock_pele2 = 0;
  int lock_pele2 = 0;
  int has_lock_pele3 = 0;
  int lock_pele3 = 0;
  std::vector<int> gift_league_states;
  std::vector<int> gift_tiket_states;
  std::vector<int> gift_free_states;
  std::vector<std::string> pack_type;
  std::vector<std::string> chest_state;
  std::vector<std::int64_t> last_server_time;
  std::vector<float> last_timer_value;
  ZELVARO_JSON_FIELDS(champ_value, season_offer, league, wins_max, number_crown, league1_steps, league2_steps, league3_steps, has_lock_pele2, lock_pele2, has_lock_pele3, lock_pele3, gift_league_states, gift_tiket_states, gift_free_states, pack_type, chest_state, last_server_time, last_timer_value)
};

// `profile` and `seasonal` are always sent with a success; a reader that must tell a missing
// part from an empty one looks at the raw document.
struct LoginResponse {
  std::string status;
  std::string message;
  std::string error_code;
  int season_number = 0;
  ProfileData profile;
  SeasonalData seasonal;
  std::string token;
  ZELVARO_JSON_FIELDS(status, message, error_code, season_number, profile, seasonal, token)
};

struct ChangeUsernamePayload {
  std::string old_username;
  std::string new_username;
  ZELVARO_JSON_FIELDS(old_username, new_username)
};

struct ChangeUsernameResponse {
  std::string status;
  std::string message;
  std::string old_username;
  std::string new_username;
  ZELVARO_JSON_FIELDS(status, message, old_username, new_username)
};

struct ProfilePart {
  std::string username;
  int level = 0;
  int wins = 0;
  int goals = 0;
  int goals_un = 0;
  std::string selected_player;
  std::vector<IntKV> player_hps;
  ZELVARO_JSON_FIELDS(username, level, wins, goals, goals_un, selected_player, player_hps)
};

struct SeasonalPart {
  int champ_value = 0;
  int league = 0;
  ZELVARO_JSON_FIELDS(champ_value, league)
};

struct GetUserResponse {
  std::string status;
  int season_number = 0;
  ProfilePart profile;
  SeasonalPart seasonal;
  ZELVARO_JSON_FIELDS(status, season_number, profile, seasonal)
};

inline constexpr const char* kSuccess = "success";
inline constexpr const char* kWrongPassword = "wrong_password";
inline constexpr const char* kUsernameNotFound = "username_not_found";
inline constexpr const char* kUsernameTaken = "username_taken";

}  // namespace zelvaro::wire
