/*
 * Two upload documents are laid out here as plain structs with JSON field lists: a full profile
 * and a much smaller one for the champ value alone. Their defaults matter, since a freshly made
 * payload already has lists of the expected length and a version text.
 */
#pragma once

#include "common/wire/AccountRecords.h"
#include "common/base/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The profile upload documents. `ProfilePayload` is the restore format of the login answer
// turned around: the same member names, with the three yes/no members as JSON booleans.
namespace zelvaro::wire {

// These counts set only the starting length of the lists below; assigning another vector to a
// member replaces that length too.
inline constexpr std::size_t kGiftLeagueCount = 18;
inline constexpr std::size_t kGiftTierCount = 60;
inline constexpr std::size_t kPackSlotCount = 4;

struct ProfilePayload {
  std::string username;
  int level = 0;
  int hp = 0;
  int gems = 0;
  int coins = 0;
  int wins = 0;
  int goals = 0;
  int goals_un = 0;
  int champ_value = 0;
  bool season_offer = false;
  int league = 1;
  int wins_max = 0;
  int number_crown = 0;
  // The three step lists start empty, unlike the gift and pack lists, so code must check their
  // size before indexing.
  std::vector<int> league1_steps;
  std::vector<int> league2_steps;
  std::vector<int> league3_steps;
  bool has_lock_pele2 = false;
  int lock_pele2 = 0;
  bool has_lock_pele3 = false;
  int lock_pele3 = 0;
  // The parentheses matter: they make 18 zeros, while braces around the same two values would make
  // a list of two elements, 18 and 0.
  std::vector<int> gift_league_states = std::vector<int>(kGiftLeagueCount, 0);
  std::vector<int> gift_tiket_states = std::vector<int>(kGiftTierCount, 0);
  std::vector<int> gift_free_states = std::vector<int>(kGiftTierCount, 0);
  // The four pack lists start with the same length, one entry for each slot, so indexes 0 to 3 are
  // valid in all of them on a new payload.
  std::vector<std::string> pack_type = std::vector<std::string>(kPackSlotCount);
  std::vector<std::string> chest_state = std::vector<std::string>(kPackSlotCount);
  std::vector<std::int64_t> last_server_time = std::vector<std::int64_t>(kPackSlotCount, 0);
  std::vector<float> last_timer_value = std::vector<float>(kPackSlotCount, 0.0f);
  std::string selected_player;
  std::string selected_team = "real_madrid";
  std::vector<std::string> unlocked_player_ids;
  std::vector<IntKV> player_levels;
  std::vector<IntKV> player_hps;
  std::string client_time_utc;
  std::string payload_version = "v2.2-gifts60-stats";
  int change_user = 0;
  ZELVARO_JSON_FIELDS(username, level, hp, gems, coins, wins, goals, goals_un, champ_value, season_offer, league, wins_max, number_crown, league1_steps, league2_steps, league3_steps, has_lock_pele2, lock_pele2, has_lock_pele3, lock_pele3, gift_league_states, gift_tiket_states, gift_free_states, pack_type, chest_state, last_server_time, last_timer_value, selected_player, selected_team, unlocked_player_ids, player_levels, player_hps, client_time_utc, payload_version, change_user)
};

// Has its own payload_version text, different from that of ProfilePayload, so the two documents
// can be told apart by that member.
struct ChampPayload {
  std::string username;
  int champ_value = 0;
  std::string client_time_utc;
  std::string payload_version = "champ-only-v1";
  ZELVARO_JSON_FIELDS(username, champ_value, client_time_utc, payload_version)
};

// The exact answer body of an accepted upload; the phone looks for this text.
inline constexpr const char* kUploadAccepted = R"({"status":"success"})";

}  // namespace zelvaro::wire
