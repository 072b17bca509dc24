#pragma once

// The upload documents read from the saved-state store of the current App.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "common/wire/ProfileRecords.h"

namespace zelvaro {

// Card keys of the upload: the catalogue's, in order, when it holds any; else the fixed list.
std::vector<std::string> UploadCardKeys(const std::vector<std::string>& catalogue);

// The whole profile as the store holds it now; `client_time_utc` is the given time.
wire::ProfilePayload BuildProfilePayload(const std::vector<std::string>& cardKeys,
                                         const std::string& clientTimeUtc);
// The cup document.
wire::ChampPayload BuildChampPayload(const std::string& clientTimeUtc);

// "2026-01-31T08:15:00.1234567Z": ISO 8601 round-trip form, seven fractional digits.
std::string RoundTripUtc(std::chrono::system_clock::time_point time);

// Whether an upload's answer is an acceptance: the exact text "status":"success" in the body.
bool IsAcceptedUpload(std::string_view body);

}  // namespace zelvaro
