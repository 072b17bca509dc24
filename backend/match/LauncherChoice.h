#pragma once

#include "backend/Settings.h"
#include "backend/match/MatchLauncher.h"

#include <memory>

namespace zelvaro::backend {

// The launcher the `launcher` setting names, set up from its settings; an error for an unknown
// kind or settings it cannot run with.
Result<std::unique_ptr<MatchLauncher>> MakeLauncher(const BackendSettings& settings);
// Where match servers post their end: the match_report_url setting, else this instance's own
// listening address and port (loopback when it listens everywhere); empty when that port is
// picked at start (0).
std::string MatchReportUrl(const BackendSettings& settings);

}  // namespace zelvaro::backend
