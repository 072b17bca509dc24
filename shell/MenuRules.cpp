/*
 * Works out what the menu shows from plain values and keeps no state of its own: league facts
 * become a display record, gift lookups become badge counts, and the caption dots go round in a
 * cycle.
 */
#include "shell/MenuRules.h"

#include <algorithm>

namespace zelvaro {
namespace {

// Searches from the top, so gaps below the highest step do not matter; no step at all gives 1,
// like step 1 alone.
int LastStep(const std::array<bool, 6>& steps) {
  for (int t = 6; t >= 1; --t) {
    if (steps[t - 1]) return t;
  }
  return 1;
}

int Unclaimed(int first, int last, const GiftLookup& gift) {
  int count = 0;
  for (int g = first; g <= last; ++g) {
    const std::optional<int> value = gift(g);
    if (value && *value == 0) ++count;
  }
  return count;
}

}  // namespace

LeagueDisplay LeagueDisplayOf(const LeagueFacts& facts) {
  LeagueDisplay shown;
  if (facts.topLeague) {
    shown.cups = true;
    shown.leaguePicture = 3;
    return shown;
  }
  const int league = std::clamp(facts.league, 1, 3);
  const int step = LastStep(facts.steps);
  shown.stepBars = true;
  shown.sliderValue = step;
  shown.barPicture = league - 1;
  shown.leaguePicture = league - 1;
  if (league == 1) {
    shown.marker = step - 1;
  } else if (facts.goldenStep && *facts.goldenStep >= 1 && *facts.goldenStep <= 6) {
    shown.marker = *facts.goldenStep - 1;
  }
  return shown;
}

int UnclaimedLeagueGifts(const GiftLookup& leagueGift) {
  return Unclaimed(1, kLeagueGifts, leagueGift);
}

int UnclaimedTrackGifts(int crowns, bool seasonOffer, const GiftLookup& freeGift,
                        const GiftLookup& ticketGift) {
  // 25 crowns give 25 / 10 + 1 = 3 tiers, 600 give 61 cut to 60, and a negative count still gives
  // one.
  const int tiers = std::max(std::min(crowns / 10 + 1, kTrackGifts), 1);
  const int ticket = seasonOffer ? Unclaimed(1, tiers, ticketGift) : 0;
  return ticket + Unclaimed(1, tiers, freeGift);
}

std::string NextCaptionDots(const std::string& dots) {
  const std::string next = dots + ".";
  return next == "...." ? "." : next;
}

}  // namespace zelvaro
