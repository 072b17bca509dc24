/*
 * Checks how a bot's name, head, league and cups are chosen from the match id and the opponent's
 * standing. The choice has to be repeatable for one id yet vary between ids, so the tests go
 * through sixty of them.
 */
#include "match/rules/BotDetails.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

bool Listed(std::span<const std::string_view> list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

TEST(BotDetails, the_bot_takes_the_opponents_league_and_in_league_four_cups_near_theirs) {
  struct Case {
    LeagueAndCup opponent;
    int league;
    int lowestCup;
    int highestCup;
  };
  const Case cases[] = {
      {{1, 0}, 1, 0, 0},   {{3, 0}, 3, 0, 0},      {{4, 40}, 4, 20, 60}, {{4, 5}, 4, 0, 25},
      {{4, -30}, 4, 0, 0}, {{7, 100}, 4, 80, 120}, {{0, 0}, 1, 0, 0},
  };
  // Leagues are held to 1 to 4, and cups are given only in league 4: within 20 of the opponent's
  // and not below 0, so 5 allows 0 to 25.
  for (const Case& c : cases) {
    for (int match = 1; match <= 60; ++match) {
      BotDetails bot = ChooseBotDetails(std::to_string(match), c.opponent);
      EXPECT_EQ(bot.standing.league, c.league) << c.opponent.league << " match " << match;
      EXPECT_GE(bot.standing.cup, c.lowestCup) << c.opponent.cup << " match " << match;
      EXPECT_LE(bot.standing.cup, c.highestCup) << c.opponent.cup << " match " << match;
      // Cups differ from the opponent's by steps of 5; a negative opponent counts as 0 here.
      EXPECT_EQ((bot.standing.cup - std::max(c.opponent.cup, 0)) % 5, 0) << "a match's worth";
      EXPECT_TRUE(Listed(BotNames(), bot.username)) << bot.username;
      EXPECT_TRUE(Listed(BotHeads(), bot.head)) << bot.head;
    }
  }
}

TEST(BotDetails, one_match_always_meets_the_same_bot_and_matches_meet_different_ones) {
  EXPECT_EQ(ChooseBotDetails("915", {4, 40}).username, ChooseBotDetails("915", {4, 40}).username);
  EXPECT_EQ(ChooseBotDetails("915", {4, 40}).standing, ChooseBotDetails("915", {4, 40}).standing);
  std::set<std::string> names, heads;
  std::set<int> cups;
  for (int match = 1; match <= 60; ++match) {
    BotDetails bot = ChooseBotDetails(std::to_string(match), {4, 40});
    names.insert(bot.username);
    heads.insert(bot.head);
    cups.insert(bot.standing.cup);
  }
  EXPECT_GE(names.size(), 8u);
  EXPECT_GE(heads.size(), 5u);
  // From 20 to 60 in steps of 5 there are nine possible values.
  EXPECT_GE(cups.size(), 6u);
}

}  // namespace
}  // namespace zelvaro::rules
