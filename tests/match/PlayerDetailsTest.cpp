/*
 * Exercises the rules that turn raw league, cup, name, team and head values into the details of
 * one side. League and cup are normalised as a pair, and the league is derived from season markers
 * read through two lookup callbacks. The Apply functions change a SideDetails in place and tell by
 * their result whether the input was taken.
 */
#include "match/rules/PlayerDetails.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(PlayerDetails, league_and_cup_are_normalised) {
  struct Case {
    int league, cup;
    LeagueAndCup expected;
  };
  // The league is clamped to 1..4 and cups survive only in league 4, so 7/35 becomes 4/35 while
  // 3/35 becomes 3/0.
  for (Case c : {Case{0, 9, {1, 0}}, Case{-4, 0, {1, 0}}, Case{1, 9, {1, 0}}, Case{3, 35, {3, 0}},
                 Case{4, 35, {4, 35}}, Case{7, 35, {4, 35}}}) {
    EXPECT_EQ(NormaliseLeagueAndCup(c.league, c.cup), c.expected) << c.league << "/" << c.cup;
  }
}

TEST(PlayerDetails, league_comes_from_the_highest_marker_of_the_season) {
  std::set<std::string> keys;
  std::map<std::string, int> ints{{"champ_value12", 35}};
  auto has = [&](const PresenceKey& key) { return keys.count(key.name) != 0; };
  auto get = [&](const IntKey& key) { return ints.count(key.name) ? ints.at(key.name) : 0; };

  EXPECT_EQ(DetermineLeagueAndCup(12, has, get), (LeagueAndCup{1, 0}));
  // The league digit comes before the season: lige_311 is league 3 of season 11, so for season 12
  // only lige_212 counts.
  keys = {"lige_212", "lige_311"};
  EXPECT_EQ(DetermineLeagueAndCup(12, has, get), (LeagueAndCup{2, 0}));
  keys = {"lige_212", "lige_312"};
  EXPECT_EQ(DetermineLeagueAndCup(12, has, get), (LeagueAndCup{3, 0}));
  // League 4 counts without a marker for league 3, and only there does the stored 35 come through
  // as cups.
  keys = {"lige_412", "lige_212"};
  EXPECT_EQ(DetermineLeagueAndCup(12, has, get), (LeagueAndCup{4, 35}));
}

TEST(PlayerDetails, first_username_of_a_side_wins_and_the_same_name_updates_the_rest) {
  SideDetails side;
  EXPECT_FALSE(ApplyPlayerMeta(side, "   ", 2, 0, "reds"));
  EXPECT_TRUE(ApplyPlayerMeta(side, "  sara ", 7, 35, " reds "));
  EXPECT_EQ(side.username, "sara");
  EXPECT_EQ(side.team, "reds");
  EXPECT_EQ(side.league, 4);
  EXPECT_EQ(side.cup, 35);

  // Another name is refused as a whole, so the team beside it is not taken over either.
  EXPECT_FALSE(ApplyPlayerMeta(side, "reza", 1, 0, "blues"));
  EXPECT_EQ(side.team, "reds");

  EXPECT_TRUE(ApplyPlayerMeta(side, "sara", 3, 35, "greens"));
  EXPECT_EQ(side.league, 3);
  EXPECT_EQ(side.cup, 0);
  EXPECT_EQ(side.team, "greens");
}

TEST(PlayerDetails, empty_head_keys_are_ignored_and_later_ones_overwrite) {
  SideDetails side;
  EXPECT_FALSE(ApplyHead(side, " \t"));
  EXPECT_TRUE(ApplyHead(side, " nordel "));
  EXPECT_TRUE(ApplyHead(side, "kavan"));
  EXPECT_EQ(side.head, "kavan");
}

}  // namespace
}  // namespace zelvaro::rules
