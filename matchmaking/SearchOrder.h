#pragma once

#include <array>

namespace zelvaro::rules {

// The leagues a search tries, in order, starting from the player's own league (1-4; values
// outside count as the nearest end). Every pass uses the same row.
std::array<int, 4> LeagueSearchOrder(int startLeague);

// Seconds a poll may take: ceil(min(cap, window)), kept within 1-30.
int PollTimeoutSeconds(float capSeconds, float windowSeconds);

}  // namespace zelvaro::rules
