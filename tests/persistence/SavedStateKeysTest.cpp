/*
 * Pins the exact strings, defaults and presence marks that the saved-state key builders give,
 * since a value saved under one string is not found under another. The builders and the
 * AllPatterns() list are held together by MatchesSomePattern: the names built in the table and the
 * fixed names must each be accepted by some pattern. The collision test then runs that same list
 * against the names of the plain settings store, so it covers a key only if a pattern describes
 * it.
 */
#include "persistence/SavedStateKeys.h"

#include <gtest/gtest.h>

#include <string>

#include "persistence/PlainSettingsKeys.h"

namespace zelvaro {
namespace {

using namespace saved_state;

// Stops at the first pattern that accepts the name and does not say which one it was, so a key
// also passes when a broader pattern than its own happens to fit.
bool MatchesSomePattern(std::string_view name) {
  for (const KeyPattern& pattern : AllPatterns()) {
    if (pattern.Matches(name)) return true;
  }
  return false;
}

// Parts are joined with no separator unless the key's own text has one, so "messi" plus
// "on_locked" gives "mession_locked". Neighbouring numbers run together too: GiftLeague(1, 12) and
// GiftLeague(11, 2) both give "gift_league112", and the table expects exactly that. An empty card
// key leaves the bare suffix, as in "jump".
TEST(SavedStateKeys, builds_keys_by_plain_concatenation) {
  struct Case {
    std::string built;
    const char* expected;
  };
  const Case cases[] = {
      {CardLevel("nordel").name, "nordellevel"},
      {CardUnlocked("messi").name, "mession_locked"},
      {CardEvolution(kEvolutionCardKey).name, "nordelevolution"},
      {CardPoints(kEvolutionCardKey).name, "nordelhp"},
      {CardPointsNeeded("x").name, "xhp_max"},
      {CardLevelPrice("x").name, "xcoin_level"},
      {CardShoot("x").name, "xshoot"},
      {CardSpeed("x").name, "xspeed"},
      {CardJump("").name, "jump"},
      {CardLevel("").name, "level"},
      {Pack(1).name, "pack1"},
      {Chest(4).name, "chest4"},
      {GeftChest(2).name, "geft_chest2"},
      {LastServerTime(0).name, "lastServerTime_0"},
      {LastTimerValue(3).name, "lastTimerValue_3"},
      {League(2, 0).name, "lige_20"},
      {League(4, 17).name, "lige_417"},
      {LeagueStep(3, 6, 12).name, "pele_lige_3612"},
      {GoldenStep(2, 5).name, "lock_pele25"},
      {GoldenStep(3, 5).name, "lock_pele35"},
      {WinsMax(9).name, "wins_max9"},
      {ChampValue(0).name, "champ_value0"},
      {NumberCrown(3).name, "number_crown3"},
      {SeasonOffer(3).name, "season_offer_3"},
      {GiftLeague(1, 12).name, "gift_league112"},
      {GiftLeague(11, 2).name, "gift_league112"},
      {IndexGiftTiket(60, 1).name, "index_gift_tiket601"},
      {IndexGiftFree(7, 10).name, "index_gift_free710"},
      {UsernameOpponent(1).name, "username_opponent_1"},
      {GoalMe(5).name, "goal_me_5"},
      {GoalOpponent(2).name, "goal_opponent_2"},
      {SelectedTeamMe(1).name, "selected_team_me_1"},
      {SelectedTeamOpponent(1).name, "selected_team_opponent_1"},
      {SelectedHeadMe(1).name, "selected_head_me_1"},
      {SelectedHeadOpponent(1).name, "selected_head_opponent_1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.built, c.expected);
    // A builder whose name fits no pattern would slip past the collision test further down, so the
    // table checks both sides of each key.
    EXPECT_TRUE(MatchesSomePattern(c.built)) << c.built;
  }
}

TEST(SavedStateKeys, carries_the_documented_types_and_defaults) {
  EXPECT_EQ(SelectMode().fallback, 1);
  EXPECT_EQ(MmLeague().fallback, 1);
  EXPECT_EQ(SeasonNumber().fallback, 0);
  // WithDefault gives a key whose fallback is -1 in place of the declared 0, for callers that must
  // tell a missing season from season 0.
  EXPECT_EQ(SeasonNumber().WithDefault(-1).fallback, -1);
  EXPECT_EQ(UsernameOpponent(3).fallback, "حریف");
  // The mark decides what is stored to show presence: SecurePlayerPrefsTest.cpp reads Ok back as
  // the string "ok" and One back as the integer 1.
  EXPECT_EQ(OneTimeLogin().mark, PresenceMark::Ok);
  EXPECT_EQ(FirstStartEconomy().mark, PresenceMark::One);
  EXPECT_EQ(SeasonOffer(1).mark, PresenceMark::One);
  EXPECT_EQ(LastTimerValue(0).fallback, 0.0f);
  EXPECT_EQ(plain_settings::MatchPort().fallback, 7777);
  EXPECT_EQ(plain_settings::ChoisePlOnline().fallback, "player1");
}

// Nothing enumerates the builders, so a new key without parameters has to be added to this list by
// hand to be checked.
TEST(SavedStateKeys, fixed_keys_match_their_patterns) {
  for (const std::string& name : {Username().name,
                                  FakeUsername().name,
                                  ChangeUser().name,
                                  OneTimeLogin().name,
                                  FirstStartEconomy().name,
                                  FirstStartSecondStep().name,
                                  StartScreenFirstRun().name,
                                  SeasonNumber().name,
                                  SetProf().name,
                                  SelectMode().name,
                                  GameOnlineMode().name,
                                  InGameOnline().name,
                                  OppentNull().name,
                                  MmLeague().name,
                                  MmTicket().name,
                                  SessionToken().name,
                                  Coins().name,
                                  Gems().name,
                                  Experience().name,
                                  Level().name,
                                  Wins().name,
                                  Losses().name,
                                  GoalsScored().name,
                                  GoalsConceded().name,
                                  SelectedPlayer().name,
                                  SelectedTeam().name,
                                  ReceiveLastChest().name,
                                  QueueHasChest().name,
                                  QueueChestNumber().name,
                                  QueueChestTimer().name}) {
    EXPECT_TRUE(MatchesSomePattern(name)) << name;
  }
}

// Compares names with patterns instead of with a list of names, because numbered and card keys are
// open-ended. A plain setting called "nordelhp" would fail here, since the table above requires
// some pattern to accept that name.
TEST(SavedStateKeys, share_no_name_with_the_plain_settings_store) {
  for (const std::string& plain : plain_settings::AllNames()) {
    for (const KeyPattern& pattern : AllPatterns()) {
      EXPECT_FALSE(pattern.Matches(plain)) << plain << " is also a saved-state key ("
                                           << pattern.prefix << "..." << pattern.suffix << ")";
    }
  }
}

// A Numbers hole needs at least one digit, so "wins_max" alone is refused, while a CardKey hole
// may be empty and lets "hp" through.
TEST(SavedStateKeys, pattern_holes_accept_only_their_kind) {
  const KeyPattern seasons{"wins_max", KeyHole::Numbers, ""};
  EXPECT_TRUE(seasons.Matches("wins_max12"));
  EXPECT_FALSE(seasons.Matches("wins_max"));
  EXPECT_FALSE(seasons.Matches("wins_max_x"));
  const KeyPattern cards{"", KeyHole::CardKey, "hp"};
  EXPECT_TRUE(cards.Matches("hp"));
  EXPECT_TRUE(cards.Matches("messihp"));
  // Refused by the suffix: the name ends in "lp", not "hp".
  EXPECT_FALSE(cards.Matches("select_help"));
}

}  // namespace
}  // namespace zelvaro
