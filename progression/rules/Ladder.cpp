/*
 * Works out what a match result does to a ladder standing, and the numbers and texts that show it.
 * ApplyWin and ApplyLoss only describe the change; writing it to the store is left to the caller.
 * WinCupText and LossCupText repeat their league and ticket branches, so a changed rule must be
 * changed in both places.
 */
#include "progression/rules/Ladder.h"

#include <algorithm>

namespace zelvaro::rules {
namespace {

int GoldenEvery(int league) { return league == 3 ? 5 : 3; }

}  // namespace

LadderChange ApplyWin(const LadderStanding& standing) {
  LadderChange change;
  if (standing.league >= 4) {
    change.cupsDelta = standing.goldenTicket ? 10 : 5;
    return change;
  }
  const int next = std::min(std::max(standing.step, 0) + 1, kStepsPerLeague);
  change.stepReached = next;
  if (standing.league >= 2) {
    change.winsMaxDelta = 1;
    // Counts the win being applied, widened so the largest int can still grow by one. In league 2,
    // five earlier wins make six, which divides by 3, so the step reached turns golden.
    const long long wins = static_cast<long long>(standing.winsMax) + 1;
    if (wins % GoldenEvery(standing.league) == 0) change.newGoldenStep = next;
  }
  return change;
}

LadderChange ApplyLoss(const LadderStanding& standing) {
  LadderChange change;
  if (standing.league >= 4) {
    change.cupsDelta = standing.goldenTicket ? -5 : -10;
    return change;
  }
  if (standing.league <= 1 || standing.goldenTicket) return change;
  // Only the current step is removed, so one loss costs at most one step. Reaching the golden step
  // leaves the change empty.
  if (standing.goldenStep != standing.step) change.stepLost = standing.step;
  return change;
}

std::string WinCupText(const LadderStanding& standing) {
  if (standing.league >= 4) return standing.goldenTicket ? "+10" : "+5";
  return "+1";
}

std::optional<std::string> LossCupText(const LadderStanding& standing) {
  if (standing.league >= 4) return std::string(standing.goldenTicket ? "-5" : "-10");
  if (standing.league <= 1 || standing.goldenTicket) return std::string("0");
  if (standing.goldenStep == standing.step) return std::nullopt;
  return std::string("-1");
}

int PromotedLeague(int league, const std::array<int, 3>& steps) {
  int reached = std::clamp(league, 1, kLeagues);
  // Going upward lets one call pass several leagues: from league 1, steps {6, 6, 2} lead to league
  // 3. Steps of leagues already passed are ignored, and the result never falls below the starting
  // league.
  for (int from = 1; from <= 3; ++from) {
    if (reached == from && steps[from - 1] > kStepsPerLeague - 1) reached = from + 1;
  }
  return reached;
}

int UnlockedLeagueGifts(int league, int step) {
  // Clamping keeps the three ranges apart: league 1 gives 1-6, league 2 gives 7-12 and league 3
  // gives 13-18.
  const int clamped = std::clamp(step, 1, kStepsPerLeague);
  switch (league) {
    case 4:
      return kLeagueGifts;
    case 3:
      return clamped + 12;
    case 2:
      return clamped + 6;
    default:
      return clamped;
  }
}

std::optional<float> LadderBarValue(int league, int step) {
  switch (league) {
    case 4:
      return std::nullopt;
    case 3:
      return static_cast<float>(step * 400 + 6775);
    case 2:
      return static_cast<float>(step * 400 + 3525);
    default:
      return static_cast<float>(step * 400 + 650);
  }
}

std::optional<float> LadderScroll(int league, int step) {
  const float from = static_cast<float>(step - 1) * 0.04f;
  switch (league) {
    case 4:
      return 1.0f;
    case 3:
      return from + 0.681f;
    case 2:
      return from + 0.3548f;
    default:
      if (step > 2) return from + 0.025f;
      return std::nullopt;
  }
}

std::string GoldenStepText(int league, int winsMax) {
  if (league >= 4) return "به جام قهرمانان رسیدی";
  if (league <= 1) return "به پله طلایی رسیدی";
  const int every = GoldenEvery(league);
  // The second modulo keeps a negative count in range. In league 3, 7 wins leave 3 to go; an exact
  // multiple shows a full round, not 0.
  const int into = ((winsMax % every) + every) % every;
  const int left = into == 0 ? every : every - into;
  return std::to_string(left) + " برد دیگه تا پله طلایی";
}

std::string LadderInfoText(int league) {
  if (league >= 4) return "با بلیت طلایی در صورت باخت به جای 10 کاپ 5 کاپ از کم میشه";
  return "با بلیت طلایی در صورت باخت به پله پایین تر نمیری";
}

}  // namespace zelvaro::rules
