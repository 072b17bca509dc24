#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "persistence/PrefKey.h"

// Every key the game keeps in the saved-state store (SecurePlayerPrefs), with its type and the
// default its readers pass. Code builds keys only through these functions.
//
// Built keys are plain concatenations without separators: the card key followed by the
// attribute, a name followed by a slot, index or decimal season number. Different arguments can
// therefore give one key (league gift 1 of season 12 and gift 11 of season 2 are both
// "gift_league112"); stored data uses exactly these names, so they are built this way all the
// same.
//
// Argument ranges: card key as in the card catalogue; slot 1-4; timer index 0-3 (slot - 1);
// league 1-4 (steps exist for leagues 1-3); step 1-6; league gift 1-18, ticket and free gift 1-60;
// history position 1 (latest) to 5; season as read from SeasonNumber().
namespace zelvaro::saved_state {

// Account and session.
StringKey Username();  // "username", "": the player's name or the generated guest name
inline constexpr std::string_view kUsernameOnProfile = "کاربر مهمان";  // profile, pre-match
inline constexpr std::string_view kUsernameInMatchList = "بازیکن";
IntKey FakeUsername();       // "fake_username", 0 (the boot reads with 1): 1 while a guest name
IntKey ChangeUser();         // "change_user", 0: user-name changes made
PresenceKey OneTimeLogin();  // "one_time_login", "ok": the first-start login step has run
PresenceKey FirstStartEconomy();     // "isup@#", 1: first-start coins, gems, level granted
PresenceKey FirstStartSecondStep();  // "isup@#2", 1: second first-start step done
PresenceKey StartScreenFirstRun();   // "isup12@", "ok": the start screen's first-start step ran
IntKey SeasonNumber();       // "season_number", 0 (league code reads with -1 to detect absence)
StringKey SetProf();         // "set_prof", "": "me" or "you" while the profile screen is shown
IntKey SelectMode();         // "select_mode", 1: never written, so always 1
IntKey GameOnlineMode();     // "game_online_mode", 0: which of the two match scenes loads
PresenceKey InGameOnline();  // "in_game_online", "ok": a match was entered, result not applied
PresenceKey OppentNull();    // "oppent_null", "ok": the last match entry failed; notice once
IntKey MmLeague();           // "mm_league", 1: league of the current matchmaking ticket
StringKey MmTicket();        // "mm_ticket", "": ticket of the current matchmaking request
StringKey SessionToken();    // "session_token", "": the back-end's bearer token; never logged

// Economy and statistics.
IntKey Coins();              // "coinui", 0
IntKey Gems();               // "gemui", 0
IntKey Experience();         // "hp", 0: player experience points
IntKey Level();              // "level", 0 (1 on the profile screen)
IntKey Wins();               // "wins", 0
IntKey Losses();             // "lose", 0
IntKey GoalsScored();        // "goals", 0
IntKey GoalsConceded();      // "goals_un", 0
StringKey SelectedPlayer();  // "selected_player", "": card key of the card played with
StringKey SelectedTeam();    // "selected_team", "": team key of the kit
inline constexpr std::string_view kSelectedTeamForUpload = "real_madrid";  // profile upload, login

// Cards: the card key followed by the attribute.
inline constexpr std::string_view kEvolutionCardKey = "nordel";
PresenceKey CardUnlocked(std::string_view card);  // {key}on_locked, "ok"
IntKey CardLevel(std::string_view card);          // {key}level, 0 (1 for effective stats)
IntKey CardPoints(std::string_view card);         // {key}hp, 0: points towards the next level
IntKey CardPointsNeeded(std::string_view card);   // {key}hp_max, 0: level x 10
IntKey CardLevelPrice(std::string_view card);     // {key}coin_level, 0: level x 250 coins
StringKey CardEvolution(std::string_view card);   // {key}evolution, "": "on" or "off" when owned
IntKey CardShoot(std::string_view card);          // {key}shoot, 0: effective stat for the match
IntKey CardSpeed(std::string_view card);          // {key}speed, 0
IntKey CardJump(std::string_view card);           // {key}jump, 0

// Packs, chests and chest timers.
StringKey Pack(int slot);             // "pack{n}", "": "chest1star".."chest4star"; absent = empty
StringKey Chest(int slot);            // "chest{n}", "": "close", "opening", "opened", "insaf"
IntKey ReceiveLastChest();            // "receive_last_chest", 0: stars of the last pack received
IntKey GeftChest(int slot);           // "geft_chest{n}", 0: cards still to reveal
IntKey QueueHasChest();               // "queue_hasChest", 0
IntKey QueueChestNumber();            // "queue_chestNumber", 0
IntKey QueueChestTimer();             // "queue_chestTimer", 0
StringKey LastServerTime(int timer);  // "lastServerTime_{i}", "" ("0" in the profile upload)
FloatKey LastTimerValue(int timer);   // "lastTimerValue_{i}", 0: seconds left when saved

// Leagues, cups and season.
PresenceKey League(int league, std::int32_t season);                // "lige_{L}{season}", "ok"
PresenceKey LeagueStep(int league, int step, std::int32_t season);  // "pele_lige_{L}{s}{season}"
IntKey GoldenStep(int league, std::int32_t season);                 // "lock_pele{2|3}{season}", 0
IntKey WinsMax(std::int32_t season);                                // "wins_max{season}", 0
IntKey ChampValue(std::int32_t season);        // "champ_value{season}", 0: cups
IntKey NumberCrown(std::int32_t season);       // "number_crown{season}", 0: crowns
PresenceKey SeasonOffer(std::int32_t season);  // "season_offer_{season}", 1

// Gifts: absent = not yet available, 0 = available, 1 = claimed.
IntKey GiftLeague(int gift, std::int32_t season);      // "gift_league{g}{season}", 0
IntKey IndexGiftTiket(int gift, std::int32_t season);  // "index_gift_tiket{g}{season}", 0
IntKey IndexGiftFree(int gift, std::int32_t season);   // "index_gift_free{g}{season}", 0

// Match history, position 1 (latest) to 5.
inline constexpr int kHistoryLength = 5;
StringKey UsernameOpponent(int position);      // "username_opponent_{h}", "حریف"
IntKey GoalMe(int position);                   // "goal_me_{h}", 0
IntKey GoalOpponent(int position);             // "goal_opponent_{h}", 0
StringKey SelectedTeamMe(int position);        // "selected_team_me_{h}", ""
StringKey SelectedTeamOpponent(int position);  // "selected_team_opponent_{h}", ""
StringKey SelectedHeadMe(int position);        // "selected_head_me_{h}", ""
StringKey SelectedHeadOpponent(int position);  // "selected_head_opponent_{h}", ""

// Keys whose values are credentials; tools never print them.
bool IsSecret(std::string_view name);

// The shape of every key above: a literal, or a literal, a variable part and a literal.
enum class KeyHole {
  None,     // the prefix is the whole key
  Numbers,  // one or more decimal numbers run together (slot, index, league, step, season)
  CardKey,  // any card key, the empty one included
};
struct KeyPattern {
  std::string_view prefix;
  KeyHole hole;
  std::string_view suffix;

  bool Matches(std::string_view name) const;
};
std::vector<KeyPattern> AllPatterns();

}  // namespace zelvaro::saved_state
