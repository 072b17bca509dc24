// The menu's rules as plain functions: the league display, the unclaimed-gift counts of the two
// badges, the searching caption's dots.
#include <gtest/gtest.h>

#include <map>

#include "shell/MenuRules.h"

namespace zelvaro {
namespace {

// Steps are given counted from 1 and kept from 0, so step 1 sets steps[0]; a step of 0 would write
// before the start. The golden step is passed on as given, counted from 1.
LeagueFacts Facts(int league, std::initializer_list<int> steps, std::optional<int> golden = {}) {
  LeagueFacts facts;
  facts.league = league;
  for (int step : steps) facts.steps[step - 1] = true;
  facts.goldenStep = golden;
  return facts;
}

TEST(MenuRules, the_league_display_shows_the_cups_or_the_step_bars_with_their_marker) {
  LeagueFacts top = Facts(3, {1, 2});
  top.topLeague = true;
  struct Case {
    const char* name;
    LeagueFacts facts;
    LeagueDisplay expected;
  };
  // The slider stands at the highest step reached, gaps included, and at 1 when there is none. The
  // marker counts from 0: in league 1 it sits on that highest step (steps 1 and 4 give 3), in
  // leagues 2 and 3 on the golden step (3 gives 2), and -1 means no marker.
  const Case cases[] = {
      {"top league", top, {true, false, 1, 0, 3, -1}},
      {"league 1 without steps", Facts(1, {}), {false, true, 1, 0, 0, 0}},
      {"league 1 at step 5", Facts(1, {1, 2, 3, 4, 5}), {false, true, 5, 0, 0, 4}},
      {"league 1, a gap below the last step", Facts(1, {1, 4}), {false, true, 4, 0, 0, 3}},
      {"league 2 with golden step 3", Facts(2, {1, 2, 3, 4}, 3), {false, true, 4, 1, 1, 2}},
      {"league 3 without a golden step", Facts(3, {1, 2}), {false, true, 2, 2, 2, -1}},
      {"league 3 with a golden step out of range", Facts(3, {6}, 9), {false, true, 6, 2, 2, -1}},
  };
  for (const Case& c : cases) {
    const LeagueDisplay shown = LeagueDisplayOf(c.facts);
    EXPECT_EQ(shown.cups, c.expected.cups) << c.name;
    EXPECT_EQ(shown.stepBars, c.expected.stepBars) << c.name;
    EXPECT_EQ(shown.leaguePicture, c.expected.leaguePicture) << c.name;
    // With the cups shown the bar's values have no meaning, so those expected for the top league
    // are not compared.
    if (!shown.stepBars) continue;
    EXPECT_EQ(shown.sliderValue, c.expected.sliderValue) << c.name;
    EXPECT_EQ(shown.barPicture, c.expected.barPicture) << c.name;
    EXPECT_EQ(shown.marker, c.expected.marker) << c.name;
  }
}

// The lambda keeps its own copy of the map, so a lookup made from a temporary stays valid. A
// missing gift gives no value, which differs from a stored 0: that one is earned and waiting.
GiftLookup Stored(std::map<int, int> values) {
  return [values](int gift) -> std::optional<int> {
    const auto found = values.find(gift);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

// Every gift of 1-60 earned and unclaimed (value 0), except those given.
GiftLookup AllUnclaimed() {
  return [](int gift) -> std::optional<int> { return gift <= kTrackGifts ? std::optional<int>(0) : std::nullopt; };
}

TEST(MenuRules, track_gifts_count_the_reached_tiers_and_tickets_only_with_the_season_offer) {
  struct Case {
    const char* name;
    int crowns;
    bool offer;
    int expected;
  };
  // Each 10 crowns open a further tier, starting from tier 1 and ending at 60: 9 crowns give 1, 10
  // give 2, and 600 would give 61 but stop at 60. The offer adds the tickets, which doubles the
  // count to 120.
  const Case cases[] = {
      {"0 crowns: gift 1 of each kind", 0, true, 2},
      {"0 crowns without the offer: the free gift only", 0, false, 1},
      {"9 crowns: still tier 1", 9, true, 2},
      {"10 crowns: tiers 1-2", 10, true, 4},
      {"600 crowns: tiers 1-60", 600, true, 120},
      {"600 crowns without the offer", 600, false, 60},
      {"far past the last tier", 5000, true, 120},
      {"negative crowns count as tier 1", -30, true, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnclaimedTrackGifts(c.crowns, c.offer, AllUnclaimed(), AllUnclaimed()), c.expected) << c.name;
  }
}

TEST(MenuRules, only_gifts_present_with_zero_count_as_waiting) {
  const GiftLookup mixed = Stored({{1, 0}, {2, 1}, {3, 0}, {18, 0}, {19, 0}});
  EXPECT_EQ(UnclaimedLeagueGifts(mixed), 3) << "1, 3 and 18; 2 is claimed, 19 is past the ladder";
  EXPECT_EQ(UnclaimedLeagueGifts(Stored({})), 0);
  EXPECT_EQ(UnclaimedTrackGifts(25, true, Stored({{1, 1}, {3, 0}, {4, 0}}), Stored({{2, 0}})), 2)
      << "25 crowns reach tiers 1-3: free 3 and ticket 2; tier 4 is not reached";
  EXPECT_EQ(UnclaimedTrackGifts(25, false, Stored({}), AllUnclaimed()), 0)
      << "tickets waiting are not counted without the offer";
}

TEST(MenuRules, the_caption_cycles_through_one_two_and_three_dots) {
  std::string dots = ".";
  std::vector<std::string> seen;
  // Each result is fed back as the next input, and six beats go round the cycle twice.
  for (int beat = 0; beat < 6; ++beat) seen.push_back(dots = NextCaptionDots(dots));
  EXPECT_EQ(seen, (std::vector<std::string>{"..", "...", ".", "..", "...", "."}));
}

}  // namespace
}  // namespace zelvaro
