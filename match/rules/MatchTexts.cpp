/*
 * Formats match numbers as display text and keeps no state.
 */
#include "match/rules/MatchTexts.h"

#include <algorithm>
#include <cstdio>

namespace zelvaro::rules {

std::string ClockText(int seconds) {
  int shown = std::max(seconds, 0);
  char text[32];
  // Minutes are not wrapped into hours, so 3700 gives "61:40"; the buffer has room for the largest
  // int.
  std::snprintf(text, sizeof text, "%02d:%02d", shown / 60, shown % 60);
  return text;
}

std::string PregameText(int seconds) {
  return seconds >= 1 ? ClockText(seconds) : std::string();
}

std::string GoalBannerText(int goalsPlayer1, int goalsPlayer2) {
  return "گللل  " + std::to_string(goalsPlayer1) + "  :  " + std::to_string(goalsPlayer2);
}

std::pair<std::string, std::string> ScoreTexts(bool localIsPlayer1, int goalsPlayer1,
                                               int goalsPlayer2) {
  std::string first = std::to_string(goalsPlayer1);
  std::string second = std::to_string(goalsPlayer2);
  // Unlike the banner, the pair is swapped for side 2: at 3 to 1 its phone gets "1" first, then
  // "3".
  if (localIsPlayer1) return {first, second};
  return {second, first};
}

}  // namespace zelvaro::rules
