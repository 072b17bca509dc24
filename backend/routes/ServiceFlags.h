#pragma once

#include "backend/http/RequestContext.h"
#include "backend/store/FlagStore.h"

namespace zelvaro::backend {

// Operator flags with their defaults when never set.
Result<std::int64_t> CurrentSeason(RequestContext& context);
// The same where the context must not wait for the database (an I/O thread sending on a
// statement channel): empty when the season is not known without a read.
Result<std::optional<std::int64_t>> SeasonWithoutWaiting(RequestContext& context);
// The season a flag's text names: `fallback` when the flag is unset or does not start with a
// number.
std::int64_t SeasonFromFlag(const std::optional<std::string>& text, std::int64_t fallback);
Result<std::string> FlagOr(RequestContext& context, const char* name, const std::string& fallback);

// "YYYY-MM-DDTHH:MM:SS+00:00" for a time in milliseconds since 1970.
std::string IsoTime(std::int64_t milliseconds);
// The first moment of the next calendar month (UTC): the season end when none is set.
std::int64_t NextMonthStart(std::int64_t milliseconds);

}  // namespace zelvaro::backend
