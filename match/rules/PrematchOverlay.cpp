/*
 * Brings a countdown and a league step into the ranges the overlay shows.
 */
#include "match/rules/PrematchOverlay.h"

#include <algorithm>
#include <cstdio>

namespace zelvaro::rules {

std::string FormatMMSS(int seconds) {
  const int total = std::max(seconds, 0);
  // Wrapping the minutes at 60 keeps the text to five characters and a terminator, within these
  // eight bytes.
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", total / 60 % 60, total % 60);
  return text;
}

int ClampLeague(int league) { return std::clamp(league, 1, 4); }

}  // namespace zelvaro::rules
