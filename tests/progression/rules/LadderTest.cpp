/*
 * Fixes how a win or a loss moves a player on the league ladder, and the texts and bar positions
 * drawn from it. ApplyWin and ApplyLoss take a standing and return only the changes, leaving the
 * caller to store them. Leagues 1 to 3 move by steps up to 6, while league 4 moves by cups. The
 * golden ticket softens losses and raises the cups for a win in league 4.
 */
#include "progression/rules/Ladder.h"

#include <gtest/gtest.h>

namespace zelvaro::rules {
namespace {

TEST(Ladder, a_win_climbs_counts_and_sets_golden_steps) {
  struct Case {
    LadderStanding standing;
    std::optional<int> reached, golden;
    int wins, cups;
    std::string text;
  };
  // A standing lists league, step, golden step, wins and ticket. Every 5th win in league 3 and
  // every 3rd in league 2 makes the reached step golden: 4 wins become 5 and step 3 turns golden,
  // while 5 become 6 and it does not. League 1 counts no wins, and step 6 stays 6.
  const Case cases[] = {
      {{4, 1, 0, 0, true}, std::nullopt, std::nullopt, 0, 10, "+10"},
      {{4, 1, 0, 0, false}, std::nullopt, std::nullopt, 0, 5, "+5"},
      {{3, 2, 0, 4, false}, 3, 3, 1, 0, "+1"},
      {{3, 2, 0, 5, false}, 3, std::nullopt, 1, 0, "+1"},
      {{2, 4, 0, 5, false}, 5, 5, 1, 0, "+1"},
      {{2, 4, 0, 6, true}, 5, std::nullopt, 1, 0, "+1"},
      {{1, 3, 0, 2, false}, 4, std::nullopt, 0, 0, "+1"},
      {{1, 6, 0, 0, false}, 6, std::nullopt, 0, 0, "+1"},
      {{3, 6, 0, 9, false}, 6, 6, 1, 0, "+1"},
  };
  for (const Case& c : cases) {
    LadderChange change = ApplyWin(c.standing);
    SCOPED_TRACE(testing::Message() << "league " << c.standing.league << " step " << c.standing.step);
    EXPECT_EQ(change.stepReached, c.reached);
    EXPECT_EQ(change.newGoldenStep, c.golden);
    EXPECT_EQ(change.winsMaxDelta, c.wins);
    EXPECT_EQ(change.cupsDelta, c.cups);
    EXPECT_FALSE(change.stepLost);
    EXPECT_EQ(WinCupText(c.standing), c.text);
  }
}

TEST(Ladder, a_loss_drops_a_step_except_at_the_golden_step_or_with_the_ticket) {
  struct Case {
    LadderStanding standing;
    std::optional<int> lost;
    int cups;
    std::optional<std::string> text;
  };
  // stepLost names the step being taken away, and step 1 of league 2 can be lost as well. Standing
  // on the golden step gives no text at all, whereas the ticket or league 1 gives "0".
  const Case cases[] = {
      {{4, 1, 0, 0, true}, std::nullopt, -5, "-5"},
      {{4, 1, 0, 0, false}, std::nullopt, -10, "-10"},
      {{3, 4, 2, 0, false}, 4, 0, "-1"},
      {{3, 4, 4, 0, false}, std::nullopt, 0, std::nullopt},
      {{3, 4, 2, 0, true}, std::nullopt, 0, "0"},
      {{2, 4, 2, 0, false}, 4, 0, "-1"},
      {{2, 5, 5, 0, false}, std::nullopt, 0, std::nullopt},
      {{2, 1, 0, 0, false}, 1, 0, "-1"},
      {{1, 3, 0, 0, false}, std::nullopt, 0, "0"},
  };
  for (const Case& c : cases) {
    LadderChange change = ApplyLoss(c.standing);
    SCOPED_TRACE(testing::Message() << "league " << c.standing.league << " step " << c.standing.step);
    EXPECT_EQ(change.stepLost, c.lost);
    EXPECT_EQ(change.cupsDelta, c.cups);
    EXPECT_FALSE(change.stepReached);
    EXPECT_EQ(LossCupText(c.standing), c.text);
  }
}

TEST(Ladder, promotion_gifts_bars_and_texts) {
  // Promotion needs step 6 in the current league, whose entry is at league - 1, and league 4 is
  // the top.
  EXPECT_EQ(PromotedLeague(1, {6, 1, 1}), 2);
  EXPECT_EQ(PromotedLeague(1, {5, 1, 1}), 1);
  EXPECT_EQ(PromotedLeague(2, {6, 6, 1}), 3);
  EXPECT_EQ(PromotedLeague(3, {6, 6, 6}), 4);
  EXPECT_EQ(PromotedLeague(4, {1, 1, 1}), 4);
  EXPECT_EQ(UnlockedLeagueGifts(1, 1), 1);
  // Six gifts belong to each of the first three leagues: league 2, step 1 gives 6 + 1 = 7, and
  // league 4 stays at 18.
  EXPECT_EQ(UnlockedLeagueGifts(2, 1), 7);
  EXPECT_EQ(UnlockedLeagueGifts(3, 6), 18);
  EXPECT_EQ(UnlockedLeagueGifts(4, 1), 18);
  EXPECT_EQ(LadderBarValue(1, 2), 1450.0f);
  EXPECT_EQ(LadderBarValue(2, 3), 4725.0f);
  EXPECT_EQ(LadderBarValue(3, 1), 7175.0f);
  EXPECT_EQ(LadderBarValue(4, 1), std::nullopt);
  EXPECT_EQ(LadderScroll(1, 2), std::nullopt);
  EXPECT_FLOAT_EQ(*LadderScroll(1, 3), 0.105f);
  EXPECT_FLOAT_EQ(*LadderScroll(2, 1), 0.3548f);
  EXPECT_FLOAT_EQ(*LadderScroll(3, 2), 0.721f);
  // The count runs to the next multiple of 5 wins in league 3 or 3 in league 2: 7 wins leave 3,
  // and exactly 10 start again at 5.
  EXPECT_EQ(GoldenStepText(3, 7), "3 برد دیگه تا پله طلایی");
  EXPECT_EQ(GoldenStepText(3, 10), "5 برد دیگه تا پله طلایی");
  EXPECT_EQ(GoldenStepText(2, 4), "2 برد دیگه تا پله طلایی");
  EXPECT_EQ(GoldenStepText(2, 0), "3 برد دیگه تا پله طلایی");
  EXPECT_EQ(GoldenStepText(1, 0), "به پله طلایی رسیدی");
  EXPECT_EQ(GoldenStepText(4, 0), "به جام قهرمانان رسیدی");
  EXPECT_EQ(LadderInfoText(2), "با بلیت طلایی در صورت باخت به پله پایین تر نمیری");
}

}  // namespace
}  // namespace zelvaro::rules
