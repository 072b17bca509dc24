/*
 * Holds two pure calculations for the matchmaking search: league order and poll timeout.
 */
#include "matchmaking/SearchOrder.h"

#include <algorithm>
#include <cmath>

namespace zelvaro::rules {

std::array<int, 4> LeagueSearchOrder(int startLeague) {
  // Starts 1 to 3 climb and wrap round; 4 and above walk downwards.
  if (startLeague <= 1) return {1, 2, 3, 4};
  if (startLeague == 2) return {2, 3, 4, 1};
  if (startLeague == 3) return {3, 4, 1, 2};
  return {4, 3, 2, 1};
}

int PollTimeoutSeconds(float capSeconds, float windowSeconds) {
  // Rounds up before clamping: 2.2 gives 3, and a spent window of 0 gives 1.
  const int seconds = static_cast<int>(std::ceil(std::min(capSeconds, windowSeconds)));
  return std::clamp(seconds, 1, 30);
}

}  // namespace zelvaro::rules
