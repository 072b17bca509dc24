#pragma once

#include <string>

// The result panel's rules: who won from this phone's side, and what it pays.
namespace zelvaro::rules {

enum class MatchOutcome { Win, Draw, Loss };

// The final score seen from this phone: player 1's fields when the stored role is "player1".
struct SeenScore {
  int mine = 0;
  int theirs = 0;
};
SeenScore SeenFrom(bool iAmPlayer1, int goals1, int goals2);
MatchOutcome OutcomeOf(const SeenScore& score);

// Coins on continue: 20 for a win, 10 for a draw or a loss; and the "coin_win" text.
int ResultCoins(MatchOutcome outcome);
std::string ResultCoinText(MatchOutcome outcome);

// A name for the panel: the given one, or the fallback when empty or blank.
std::string PanelName(const std::string& name, const std::string& fallback);
// A league index for the emblems, clamped to 1..max(1, emblems).
int EmblemLeague(int league, int emblems);

}  // namespace zelvaro::rules
