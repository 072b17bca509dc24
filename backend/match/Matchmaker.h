#pragma once

#include "backend/http/RequestContext.h"
#include "backend/store/MatchStore.h"

namespace zelvaro::backend {

QueuePolicy QueuePolicyOf(const BackendSettings& settings);
SweepPolicy SweepPolicyOf(const BackendSettings& settings);

// Pairs a waiting ticket with another player of its league when one waits, starts the match
// server and publishes the match to both tickets. When no server can be started the two tickets
// go back to the queue. Nothing happens when no opponent waits.
Result<void> PairAndLaunch(RequestContext& context, const std::string& ticket, int league);

}  // namespace zelvaro::backend
