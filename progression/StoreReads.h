#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "progression/rules/Ladder.h"

// Reads of the saved-state store that several progression components share, always through
// the key catalogue and always fresh: a change made elsewhere shows at once, and a season
// number that changes while the app runs switches every season key at its next read.
namespace zelvaro::progress {

std::int32_t Season();
bool HasGoldenTicket();
// 4, 3 or 2 when that league's marker exists (tested in that order), else 1.
int CurrentLeague(std::int32_t season);
// The largest step 1-6 reached in the league, 1 when none.
int LastValidIndex(int league, std::int32_t season);
// Everything a match result needs of the ladder.
rules::LadderStanding ReadStanding(std::int32_t season);
// Writes a result's change to the ladder keys of `league`; does not save.
void WriteLadderChange(const rules::LadderChange& change, int league, std::int32_t season);

// Balances as screens and spending checks read them (a stored negative reads as 0).
std::int32_t Coins();
std::int32_t Gems();
// Adds to a balance without wrapping; does not save.
void AddCoins(std::int64_t delta);
void AddGems(std::int64_t delta);

// One of the four slots without a pack, the first; none when all hold one.
std::optional<int> FirstFreeSlot();

}  // namespace zelvaro::progress
