/*
 * Gives progression code one set of functions over the saved-state store. For the ladder,
 * ReadStanding gathers the state a match result is judged by, and WriteLadderChange applies the
 * resulting change. Leagues, steps, tickets and packs are recorded by a key's presence, so they
 * are tested with Has and the value is ignored. Nothing here saves, so a caller can group several
 * writes and save once.
 */
#include "progression/StoreReads.h"

#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "progression/rules/CardRules.h"
#include "progression/rules/Economy.h"
#include "progression/rules/PackKinds.h"

namespace zelvaro::progress {

using saved_state::League;

std::int32_t Season() { return SecurePlayerPrefs::Get(saved_state::SeasonNumber()); }

bool HasGoldenTicket() { return SecurePlayerPrefs::Has(saved_state::SeasonOffer(Season())); }

int CurrentLeague(std::int32_t season) {
  // The highest league is tested first because lower markers may remain: with markers for 2 and 3
  // the answer is 3. League 1 needs no marker.
  for (int league = 4; league >= 2; --league) {
    if (SecurePlayerPrefs::Has(League(league, season))) return league;
  }
  return 1;
}

int LastValidIndex(int league, std::int32_t season) {
  int last = 1;
  // The scan runs through every step instead of stopping at a gap, so markers for 1, 2 and 5 give
  // 5.
  for (int step = 1; step <= rules::kStepsPerLeague; ++step) {
    if (SecurePlayerPrefs::Has(saved_state::LeagueStep(league, step, season))) last = step;
  }
  return last;
}

rules::LadderStanding ReadStanding(std::int32_t season) {
  rules::LadderStanding standing;
  standing.league = CurrentLeague(season);
  standing.goldenTicket = SecurePlayerPrefs::Has(saved_state::SeasonOffer(season));
  standing.winsMax = SecurePlayerPrefs::Get(saved_state::WinsMax(season));
  // Step markers are read below league 4 only, and golden steps for leagues 2 and 3 only;
  // otherwise those fields keep the defaults of LadderStanding.
  if (standing.league < 4) standing.step = LastValidIndex(standing.league, season);
  if (standing.league == 2 || standing.league == 3) {
    standing.goldenStep = SecurePlayerPrefs::Get(saved_state::GoldenStep(standing.league, season));
  }
  return standing;
}

void WriteLadderChange(const rules::LadderChange& change, int league, std::int32_t season) {
  // Each part is written only when the change carries it, so an unchanged value creates no key.
  // The delta may be negative, and the saturating sum stops at the limit instead of wrapping.
  if (change.cupsDelta != 0) {
    const auto cups = saved_state::ChampValue(season);
    SecurePlayerPrefs::Set(cups, rules::SaturatingAdd(SecurePlayerPrefs::Get(cups), change.cupsDelta));
  }
  if (change.stepReached) {
    SecurePlayerPrefs::Mark(saved_state::LeagueStep(league, *change.stepReached, season));
  }
  if (change.stepLost) {
    // Removing the top marker lowers LastValidIndex to the next one left: with steps 1 to 4
    // marked, losing 4 gives 3. Deletion follows marking, so a step named in both would end up
    // absent.
    SecurePlayerPrefs::Delete(saved_state::LeagueStep(league, *change.stepLost, season));
  }
  if (change.winsMaxDelta != 0) {
    const auto wins = saved_state::WinsMax(season);
    SecurePlayerPrefs::Set(wins, rules::SaturatingAdd(SecurePlayerPrefs::Get(wins), change.winsMaxDelta));
  }
  if (change.newGoldenStep) {
    SecurePlayerPrefs::Set(saved_state::GoldenStep(league, season), *change.newGoldenStep);
  }
}

std::int32_t Coins() { return rules::ReadableBalance(SecurePlayerPrefs::Get(saved_state::Coins())); }

std::int32_t Gems() { return rules::ReadableBalance(SecurePlayerPrefs::Get(saved_state::Gems())); }

// The sum starts from the raw stored balance, not from what Coins() reports: a stored -50 plus 80
// gives 30. AddGems works the same way.
void AddCoins(std::int64_t delta) {
  SecurePlayerPrefs::Set(saved_state::Coins(),
                         rules::SaturatingAdd(SecurePlayerPrefs::Get(saved_state::Coins()), delta));
}

void AddGems(std::int64_t delta) {
  SecurePlayerPrefs::Set(saved_state::Gems(),
                         rules::SaturatingAdd(SecurePlayerPrefs::Get(saved_state::Gems()), delta));
}

// Slots count from 1 here, while Timer_pack4 indexes its timers from 0, so slot 1 belongs to timer
// 0.
std::optional<int> FirstFreeSlot() {
  for (int slot = 1; slot <= rules::kPackSlots; ++slot) {
    if (!SecurePlayerPrefs::Has(saved_state::Pack(slot))) return slot;
  }
  return std::nullopt;
}

}  // namespace zelvaro::progress
