/*
 * Spells the names, value types and defaults of saved values, so that callers hold a typed key
 * instead of a raw string. The key functions join literals and arguments through the small helpers
 * below and return the key by value; nothing here touches the store. AllPatterns repeats the names
 * by hand as shapes that Matches can test, and IsSecret singles out two of them. A key added or
 * renamed in a function therefore needs the same change in the table.
 */
#include "persistence/SavedStateKeys.h"

#include <algorithm>
#include <string>

namespace zelvaro::saved_state {
namespace {

// The number goes in as plain decimal without padding, and a negative one keeps its sign: season
// -1 gives "wins_max-1".
std::string Join(std::string_view prefix, std::int64_t number) {
  return std::string(prefix) + std::to_string(number);
}

// The order of the numbers is part of the key: League(2, 13) becomes "lige_213", and swapping the
// arguments would address "lige_132".
std::string Join(std::string_view prefix, std::int64_t first, std::int64_t second) {
  return Join(prefix, first) + std::to_string(second);
}

// An empty card key leaves the bare attribute, so CardLevel("") names the same entry as Level(),
// and CardPoints("") the same as Experience().
std::string Card(std::string_view card, std::string_view attribute) {
  return std::string(card) + std::string(attribute);
}

// The mark records how SecurePlayerPrefs::Mark writes the flag: this one as the string "ok", One
// as the integer 1. Moving a key from one helper to the other changes the stored type.
PresenceKey Ok(std::string name) {
  return {std::move(name), PresenceMark::Ok};
}
PresenceKey One(std::string name) {
  return {std::move(name), PresenceMark::One};
}

}  // namespace

StringKey Username() {
  return {"username", ""};
}
IntKey FakeUsername() {
  return {"fake_username", 0};
}
IntKey ChangeUser() {
  return {"change_user", 0};
}
PresenceKey OneTimeLogin() {
  return Ok("one_time_login");
}
PresenceKey FirstStartEconomy() {
  return One("isup@#");
}
PresenceKey FirstStartSecondStep() {
  return One("isup@#2");
}
PresenceKey StartScreenFirstRun() {
  return Ok("isup12@");
}
IntKey SeasonNumber() {
  return {"season_number", 0};
}
StringKey SetProf() {
  return {"set_prof", ""};
}
IntKey SelectMode() {
  return {"select_mode", 1};
}
IntKey GameOnlineMode() {
  return {"game_online_mode", 0};
}
PresenceKey InGameOnline() {
  return Ok("in_game_online");
}
PresenceKey OppentNull() {
  return Ok("oppent_null");
}
IntKey MmLeague() {
  return {"mm_league", 1};
}
StringKey MmTicket() {
  return {"mm_ticket", ""};
}
StringKey SessionToken() {
  return {"session_token", ""};
}

IntKey Coins() {
  return {"coinui", 0};
}
IntKey Gems() {
  return {"gemui", 0};
}
IntKey Experience() {
  return {"hp", 0};
}
IntKey Level() {
  return {"level", 0};
}
IntKey Wins() {
  return {"wins", 0};
}
IntKey Losses() {
  return {"lose", 0};
}
IntKey GoalsScored() {
  return {"goals", 0};
}
IntKey GoalsConceded() {
  return {"goals_un", 0};
}
StringKey SelectedPlayer() {
  return {"selected_player", ""};
}
StringKey SelectedTeam() {
  return {"selected_team", ""};
}

PresenceKey CardUnlocked(std::string_view card) {
  return Ok(Card(card, "on_locked"));
}
IntKey CardLevel(std::string_view card) {
  return {Card(card, "level"), 0};
}
IntKey CardPoints(std::string_view card) {
  return {Card(card, "hp"), 0};
}
IntKey CardPointsNeeded(std::string_view card) {
  return {Card(card, "hp_max"), 0};
}
// This name also ends in "level", so "nordelcoin_level" fits the CardLevel pattern too, with
// "nordelcoin_" taken as the card.
IntKey CardLevelPrice(std::string_view card) {
  return {Card(card, "coin_level"), 0};
}
StringKey CardEvolution(std::string_view card) {
  return {Card(card, "evolution"), ""};
}
IntKey CardShoot(std::string_view card) {
  return {Card(card, "shoot"), 0};
}
IntKey CardSpeed(std::string_view card) {
  return {Card(card, "speed"), 0};
}
IntKey CardJump(std::string_view card) {
  return {Card(card, "jump"), 0};
}

StringKey Pack(int slot) {
  return {Join("pack", slot), ""};
}
StringKey Chest(int slot) {
  return {Join("chest", slot), ""};
}
IntKey ReceiveLastChest() {
  return {"receive_last_chest", 0};
}
IntKey GeftChest(int slot) {
  return {Join("geft_chest", slot), 0};
}
IntKey QueueHasChest() {
  return {"queue_hasChest", 0};
}
IntKey QueueChestNumber() {
  return {"queue_chestNumber", 0};
}
IntKey QueueChestTimer() {
  return {"queue_chestTimer", 0};
}
StringKey LastServerTime(int timer) {
  return {Join("lastServerTime_", timer), ""};
}
FloatKey LastTimerValue(int timer) {
  return {Join("lastTimerValue_", timer), 0.0f};
}

PresenceKey League(int league, std::int32_t season) {
  return Ok(Join("lige_", league, season));
}
// Join takes at most two numbers, so the season is appended last: league 2, step 3, season 14
// gives "pele_lige_2314". League and step have one digit each in their ranges, which keeps these
// keys distinct.
PresenceKey LeagueStep(int league, int step, std::int32_t season) {
  return Ok(Join("pele_lige_", league, step) + std::to_string(season));
}
IntKey GoldenStep(int league, std::int32_t season) {
  return {Join("lock_pele", league, season), 0};
}
IntKey WinsMax(std::int32_t season) {
  return {Join("wins_max", season), 0};
}
IntKey ChampValue(std::int32_t season) {
  return {Join("champ_value", season), 0};
}
IntKey NumberCrown(std::int32_t season) {
  return {Join("number_crown", season), 0};
}
PresenceKey SeasonOffer(std::int32_t season) {
  return One(Join("season_offer_", season));
}

IntKey GiftLeague(int gift, std::int32_t season) {
  return {Join("gift_league", gift, season), 0};
}
IntKey IndexGiftTiket(int gift, std::int32_t season) {
  return {Join("index_gift_tiket", gift, season), 0};
}
IntKey IndexGiftFree(int gift, std::int32_t season) {
  return {Join("index_gift_free", gift, season), 0};
}

// A read of a position with no entry yields this word, so Get cannot tell a missing name from the
// same word stored; SecurePlayerPrefs::Has can.
StringKey UsernameOpponent(int position) {
  return {Join("username_opponent_", position), "حریف"};
}
IntKey GoalMe(int position) {
  return {Join("goal_me_", position), 0};
}
IntKey GoalOpponent(int position) {
  return {Join("goal_opponent_", position), 0};
}
StringKey SelectedTeamMe(int position) {
  return {Join("selected_team_me_", position), ""};
}
StringKey SelectedTeamOpponent(int position) {
  return {Join("selected_team_opponent_", position), ""};
}
StringKey SelectedHeadMe(int position) {
  return {Join("selected_head_me_", position), ""};
}
StringKey SelectedHeadOpponent(int position) {
  return {Join("selected_head_opponent_", position), ""};
}

// Comparing with the key functions keeps this in step when a name changes there. The match is
// exact and looks at the name, not the value.
bool IsSecret(std::string_view name) {
  return name == SessionToken().name || name == MmTicket().name;
}

bool KeyPattern::Matches(std::string_view name) const {
  // Without this test a prefix and suffix could overlap in a short name, and the unsigned
  // subtraction below would wrap. With prefix "ab" and suffix "bc", "abc" passes both other checks
  // although 3 - 2 - 2 is negative.
  if (name.size() < prefix.size() + suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  const std::string_view middle =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  switch (hole) {
    case KeyHole::None: return middle.empty();
    case KeyHole::CardKey: return true;
    // A minus sign is accepted because a negative season puts one in the name, as in "lige_1-1".
    // The digits are not split back into arguments, so their ranges go unchecked.
    case KeyHole::Numbers:
      return !middle.empty() && std::all_of(middle.begin(), middle.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-';
      });
  }
  // Each case above returns, so only a value outside the enum gets here.
  return false;
}

// Patterns overlap: "hp" fits both its own entry and the card attribute, so a caller must not
// expect a single match. The views point at literals and stay valid after the vector is gone.
std::vector<KeyPattern> AllPatterns() {
  using enum KeyHole;
  return {
      {"username", None, ""},
      {"fake_username", None, ""},
      {"change_user", None, ""},
      {"one_time_login", None, ""},
      {"isup@#", None, ""},
      {"isup@#2", None, ""},
      {"isup12@", None, ""},
      {"season_number", None, ""},
      {"set_prof", None, ""},
      {"select_mode", None, ""},
      {"game_online_mode", None, ""},
      {"in_game_online", None, ""},
      {"oppent_null", None, ""},
      {"mm_league", None, ""},
      {"mm_ticket", None, ""},
      {"session_token", None, ""},
      {"coinui", None, ""},
      {"gemui", None, ""},
      {"hp", None, ""},
      {"level", None, ""},
      {"wins", None, ""},
      {"lose", None, ""},
      {"goals", None, ""},
      {"goals_un", None, ""},
      {"selected_player", None, ""},
      {"selected_team", None, ""},
      {"", CardKey, "on_locked"},
      {"", CardKey, "level"},
      {"", CardKey, "hp"},
      {"", CardKey, "hp_max"},
      {"", CardKey, "coin_level"},
      {"", CardKey, "evolution"},
      {"", CardKey, "shoot"},
      {"", CardKey, "speed"},
      {"", CardKey, "jump"},
      {"pack", Numbers, ""},
      {"chest", Numbers, ""},
      {"receive_last_chest", None, ""},
      {"geft_chest", Numbers, ""},
      {"queue_hasChest", None, ""},
      {"queue_chestNumber", None, ""},
      {"queue_chestTimer", None, ""},
      {"lastServerTime_", Numbers, ""},
      {"lastTimerValue_", Numbers, ""},
      {"lige_", Numbers, ""},
      {"pele_lige_", Numbers, ""},
      {"lock_pele", Numbers, ""},
      {"wins_max", Numbers, ""},
      {"champ_value", Numbers, ""},
      {"number_crown", Numbers, ""},
      {"season_offer_", Numbers, ""},
      {"gift_league", Numbers, ""},
      {"index_gift_tiket", Numbers, ""},
      {"index_gift_free", Numbers, ""},
      {"username_opponent_", Numbers, ""},
      {"goal_me_", Numbers, ""},
      {"goal_opponent_", Numbers, ""},
      {"selected_team_me_", Numbers, ""},
      {"selected_team_opponent_", Numbers, ""},
      {"selected_head_me_", Numbers, ""},
      {"selected_head_opponent_", Numbers, ""},
  };
}

}  // namespace zelvaro::saved_state
