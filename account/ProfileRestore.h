#pragma once

// Making a profile from the back-end the local one, and the penalty for a match left unfinished.
// Work on the saved-state store of the current App.

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/wire/AccountRecords.h"

namespace zelvaro {

// The fixed card keys whose keys a restore clears, in order.
const std::vector<std::string_view>& RestoreCardKeys();

// The largest step 1-6 of the league with its marker present in the season; 1 when none is.
int GetLastLeagueStepIndexLocal(int league, std::int32_t season);

// Deletes the profile keys a restore rewrites for the season, then saves.
void ClearLocalProfile(std::int32_t season);

// Clears, then writes the answer's profile and season values; saves. The answer must carry both
// parts (the caller checks).
void WriteProfileToPrefs(const wire::LoginResponse& answer);

// For a restore: when "in_game_online" is present, takes the abandoned match's cups or step,
// deletes the mark and saves. True when a mark was found.
bool ApplyAbandonedMatchPenalty();

}  // namespace zelvaro
