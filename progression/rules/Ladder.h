#pragma once

#include <array>
#include <optional>
#include <string>

// The season's four-league ladder: steps in leagues 1-3, cups in league 4, golden steps.
namespace zelvaro::rules {

inline constexpr int kLeagues = 4;
inline constexpr int kStepsPerLeague = 6;
inline constexpr int kLeagueGifts = 18;

// What a match result needs to know of the ladder, read from the store.
struct LadderStanding {
  int league = 1;          // current league 1-4
  int step = 1;            // current step of that league (GetLastValidIndex), 1-6
  int goldenStep = 0;      // lock_pele{L}, 0 when absent (leagues 2 and 3)
  int winsMax = 0;         // wins counted in leagues 2 and 3 this season
  bool goldenTicket = false;
};

// What the result writes back. Steps are of `standing.league`.
struct LadderChange {
  std::optional<int> stepReached;  // write pele_lige_{L}{n}
  std::optional<int> stepLost;     // delete pele_lige_{L}{n}
  std::optional<int> newGoldenStep;
  int winsMaxDelta = 0;
  int cupsDelta = 0;
};

// Rule W. League 4: +10 cups with the ticket, +5 without. Leagues 1-3: one step up; in leagues
// 2 and 3 the win is counted and every third (league 2) or fifth (league 3) count makes the
// step reached golden. A player already on step 6 (promoted at the next menu visit) stays on 6.
LadderChange ApplyWin(const LadderStanding& standing);
// Rule D. League 4: -5 cups with the ticket, -10 without (no floor). Leagues 2 and 3 without the
// ticket: the top step is lost unless it is the golden one. League 1: nothing.
LadderChange ApplyLoss(const LadderStanding& standing);

// The result panel's "add_cups" text for a win, and for a loss (none: the text stays as it is,
// on a loss whose top step is the golden step).
std::string WinCupText(const LadderStanding& standing);
std::optional<std::string> LossCupText(const LadderStanding& standing);

// League to reach after setting_avalie, from the current steps of leagues 1-3 and the league
// already marked: a league whose step passed 5 opens the next.
int PromotedLeague(int league, const std::array<int, 3>& steps);

// Highest league gift unlocked (setting_avalie2): all in league 4, else the step plus 12, 6 or 0.
int UnlockedLeagueGifts(int league, int step);

// The ladder bar's value, or none when full (league 4).
std::optional<float> LadderBarValue(int league, int step);
// Scroll position of the ladder (none: leave it where it is).
std::optional<float> LadderScroll(int league, int step);
// text_pele_gold and text_pele_info.
std::string GoldenStepText(int league, int winsMax);
std::string LadderInfoText(int league);

}  // namespace zelvaro::rules
