#pragma once

#include "backend/store/ProfileStore.h"
#include "common/base/JsonDocument.h"
#include "common/base/Result.h"
#include "common/wire/AccountRecords.h"
#include "common/wire/ProfileRecords.h"

#include <optional>

namespace zelvaro::backend {

// Checks every member of an uploaded profile: present, of its JSON type, within its range and,
// for arrays, of the expected length. The error names the first member that fails.
Result<wire::ProfilePayload> ValidateProfileDocument(const JsonNode& document);
Result<wire::ChampPayload> ValidateChampDocument(const JsonNode& document);

// The stored upload as it stands in `current_season`: the season's members start empty again
// when the upload belongs to an earlier season. A player without an upload has the empty
// profile under his name.
wire::ProfilePayload CurrentProfile(const std::optional<StoredProfile>& stored,
                                    const std::string& username, std::int64_t current_season);

std::string SerializeProfile(const wire::ProfilePayload& profile);

// The login answer's profile and season parts: the upload turned around.
wire::ProfileData ToProfileData(const wire::ProfilePayload& profile);
wire::SeasonalData ToSeasonalData(const wire::ProfilePayload& profile);

// The login answer's profile and season parts of an upload as JSON text, made once when it is
// stored. The profile part leaves out its leading username member: the account's current name
// goes there when the answer is given.
AnswerParts LoginAnswerParts(const wire::ProfilePayload& profile);

// The text of a successful login answer (wire::LoginResponse) around stored parts, byte for byte
// what writing the record would give.
std::string LoginAnswerText(const AnswerParts& parts, const std::string& username,
                            int season_number, const std::string& token);

}  // namespace zelvaro::backend
