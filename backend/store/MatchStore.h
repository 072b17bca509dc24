#pragma once

#include "backend/store/Connection.h"

#include <optional>
#include <vector>

namespace zelvaro::backend {

// Ticket states: "waiting" in the queue; "pairing" while its match server is being started;
// "matched"; "cancelled", "expired" or "replaced" (the player joined elsewhere) are final.
struct TicketState {
  std::string state;
  std::int64_t match_id = 0;
  std::string role;
  std::string match_secret;
};

struct PairClaim {
  std::int64_t match_id = 0;
  std::string secret;
};

// Match states: "launching", "running", then "exited" once its server ended, or "failed"
// when no server could be started.
struct MatchRecord {
  std::int64_t id = 0;
  int league = 0;
  std::string player1;
  std::string player2;
  std::string state;
  std::string host;
  int port = 0;
  std::int64_t created_at = 0;
};

struct QueuePolicy {
  std::int64_t expiry_ms = 15000;  // a waiting ticket not polled for this long leaves the queue
};

class MatchStore {
 public:
  explicit MatchStore(Connection& connection) : connection_(connection) {}

  // The live ticket of the same player, key and league, or a new one (`new_ticket`). A new
  // ticket withdraws the player's other waiting tickets.
  Result<std::string> Join(const std::string& player_id, const std::string& idempotency_key,
                           int league, const std::string& new_ticket, std::int64_t now,
                           const QueuePolicy& policy);
  // Pairs a waiting ticket with the oldest other waiting player of its league. Both tickets
  // are then "pairing" under a new match id until FinishPairing.
  Result<std::optional<PairClaim>> TryPair(const std::string& ticket, int league,
                                           const std::string& secret, std::int64_t now,
                                           const QueuePolicy& policy);
  Result<void> FinishPairing(std::int64_t match_id, const std::string& host, int port);
  // The match server could not be started: the tickets go back to the queue.
  Result<void> AbandonPairing(std::int64_t match_id, std::int64_t now);

  // Empty for an unknown ticket or one of another player. Refreshes a waiting ticket, or
  // expires it when it was not polled in time.
  Result<std::optional<TicketState>> Poll(const std::string& ticket, const std::string& player_id,
                                          std::int64_t now, const QueuePolicy& policy);
  Result<bool> Cancel(const std::string& ticket, const std::string& player_id);

  Result<std::optional<MatchRecord>> FindMatch(std::int64_t match_id);
  Result<std::vector<MatchRecord>> LiveMatches();
  Result<void> MarkEnded(std::int64_t match_id, const std::string& state, std::int64_t now);

  // Mode 1: the ticket's holder reached the loading scene. Empty when the ticket does not hold
  // a side of that match; otherwise whether both sides have.
  Result<std::optional<bool>> MarkReady(std::int64_t match_id, const std::string& ticket,
                                        const std::string& player_id);
  // Mode 2, by user name.
  Result<std::optional<bool>> MarkArrived(std::int64_t match_id, const std::string& username);
  Result<std::optional<bool>> BothArrived(std::int64_t match_id);

 private:
  Connection& connection_;
};

}  // namespace zelvaro::backend
