#pragma once

#include "backend/http/RequestContext.h"
#include "backend/store/MatchStore.h"

namespace zelvaro::backend {

QueuePolicy QueuePolicyOf(const BackendSettings& settings);
SweepPolicy SweepPolicyOf(const BackendSettings& settings);

// Pairs a waiting ticket with another player of its league when one waits, or with a bot once
// it has waited the bot fallback (`bot_fallback_seconds`), starts the match server and
// publishes the match to the tickets. When no server can be started the tickets go back to the
// queue. Nothing happens when no opponent waits and no bot is due: then the answer is false and
// the ticket is as it was (still waiting, or already out of the queue); true when it may have
// changed.
Result<bool> PairAndLaunch(RequestContext& context, const std::string& ticket, int league);
// The same with the ticket's MatchStore::ChanceToPair already read (in a statement group, say).
Result<bool> PairAndLaunch(RequestContext& context, const std::string& ticket, int league,
                           MatchStore::PairChance chance);

}  // namespace zelvaro::backend
