/*
 * Puts a final score in this phone's order, compares the two sides, and turns the outcome into
 * coins and the text that shows them.
 */
#include "progression/rules/MatchResult.h"

#include <algorithm>

namespace zelvaro::rules {

SeenScore SeenFrom(bool iAmPlayer1, int goals1, int goals2) {
  return iAmPlayer1 ? SeenScore{goals1, goals2} : SeenScore{goals2, goals1};
}

MatchOutcome OutcomeOf(const SeenScore& score) {
  if (score.mine > score.theirs) return MatchOutcome::Win;
  if (score.mine < score.theirs) return MatchOutcome::Loss;
  return MatchOutcome::Draw;
}

int ResultCoins(MatchOutcome outcome) { return outcome == MatchOutcome::Win ? 20 : 10; }

std::string ResultCoinText(MatchOutcome outcome) { return std::to_string(ResultCoins(outcome)); }

std::string PanelName(const std::string& name, const std::string& fallback) {
  const bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
  return blank ? fallback : name;
}

// The inner max keeps the upper bound at 1 or more, because std::clamp is undefined when low
// exceeds high; with 0 emblems, league 5 becomes 1.
int EmblemLeague(int league, int emblems) { return std::clamp(league, 1, std::max(1, emblems)); }

}  // namespace zelvaro::rules
