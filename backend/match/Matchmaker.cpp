/*
 * Takes a ticket from the queue to a running match. The first PairAndLaunch reads whether pairing
 * has a chance; the second claims the pair in the store, launches a server and then either
 * finishes the pairing with its address or abandons it. The two policy functions turn settings in
 * seconds into the store's milliseconds.
 */
#include "backend/match/Matchmaker.h"

#include "backend/metrics/BackendMetrics.h"

#include "backend/auth/Random.h"
#include "common/base/Log.h"

namespace zelvaro::backend {

QueuePolicy QueuePolicyOf(const BackendSettings& settings) {
  // Widened before the multiplication: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
  return QueuePolicy{std::int64_t{settings.ticket_expiry_seconds} * 1000,
                     std::int64_t{settings.bot_fallback_seconds} * 1000};
}

SweepPolicy SweepPolicyOf(const BackendSettings& settings) {
  return SweepPolicy{std::int64_t{settings.launch_timeout_seconds} * 1000,
                     std::int64_t{settings.match_lifetime_seconds} * 1000};
}

Result<bool> PairAndLaunch(RequestContext& context, const std::string& ticket, int league) {
  // Most calls find nobody to pair with: they end after one read, without the write lock.
  auto chance = MatchStore(context.db())
                    .ChanceToPair(ticket, league, context.now(), QueuePolicyOf(context.settings()));
  if (!chance) return chance.error();
  return PairAndLaunch(context, ticket, league, chance.value());
}

Result<bool> PairAndLaunch(RequestContext& context, const std::string& ticket, int league,
                           MatchStore::PairChance chance) {
  if (chance == MatchStore::PairChance::NobodyToPair) return false;
  if (chance == MatchStore::PairChance::NotWaiting) return true;
  MatchStore matches(context.db());
  const QueuePolicy policy = QueuePolicyOf(context.settings());
  // The chance was only a read, so the claim decides again. A fresh random secret goes in with it,
  // and the server gets the secret the claim returns.
  auto claim = matches.TryPair(ticket, league, RandomHex(32), context.now(), policy);
  if (!claim) return claim.error();
  // No claim despite the chance: the ticket may have changed since the read, so the answer is true
  // and not "nothing happened".
  if (!claim.value()) return true;
  const PairClaim& paired = *claim.value();
  const std::int64_t match_id = paired.match_id;
  auto server = context.launcher().Launch({match_id, paired.secret, paired.bot_side});
  if (!server) {
    LogError("[Matchmaker] match " + std::to_string(match_id) +
             ": no match server: " + server.error().message);
    // The context may have no metrics, hence the null test.
    if (BackendMetrics* metrics = context.metrics()) metrics->RecordLaunchFailure();
    // The claim is already in the store, so it must be undone there or the tickets would stay tied
    // to a match without a server.
    if (auto abandoned = matches.AbandonPairing(match_id, context.now()); !abandoned) {
      return abandoned.error();
    }
    return true;
  }
  LogInfo("[Matchmaker] match " + std::to_string(match_id) + " in league " +
          std::to_string(league) + (paired.bot_side.empty() ? "" : " against a bot") + " on port " +
          std::to_string(server.value().port));
  // Host and port are known only once the launch succeeded, so publishing them is the last step.
  if (auto finished = matches.FinishPairing(match_id, server.value().host, server.value().port);
      !finished) {
    return finished.error();
  }
  return true;
}

}  // namespace zelvaro::backend
