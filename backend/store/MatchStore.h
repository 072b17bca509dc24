#pragma once

#include "backend/store/Connection.h"

#include <map>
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
  std::string bot_side;  // "player2" for a match against the server's bot; empty otherwise
};

// Match states: "launching", "running", then "finished" when its server reported the end
// (with the final score), "exited" once its server ended, "died" when it
// crashed, "failed" when no server could be started, or "lost" when it ran past any match's
// length without its end being seen (the instance that started it went away).
struct MatchRecord {
  std::int64_t id = 0;
  int league = 0;
  std::string player1;
  std::string player2;
  std::string state;
  std::string host;
  int port = 0;
  std::int64_t created_at = 0;
  // Reported by the match server at its end ("finished" state); -1 while unknown.
  int score1 = -1;
  int score2 = -1;
  std::string end_reason;
  // The side the match server plays itself ("player1" or "player2"; that side's player and
  // ticket are empty), or empty when two phones play.
  std::string bot_side;
};

struct SweepPolicy {
  std::int64_t launch_timeout_ms = 60'000;        // a launch takes seconds
  std::int64_t match_lifetime_ms = 30 * 60'000;   // no match runs this long
};

struct SweepCounts {
  int failed = 0;  // were left "launching"
  int lost = 0;    // were left "running"
};

struct QueuePolicy {
  std::int64_t expiry_ms = 15000;  // a waiting ticket not polled for this long leaves the queue
  // A ticket waiting this long in its league with nobody to pair it with is matched against a
  // bot; 0: never.
  std::int64_t bot_fallback_ms = 0;
  // A poll refreshes its ticket only when the last refresh is older than this, so that most polls
  // of a phone (two or three a second) only read; the ticket then leaves the queue up to this
  // much before expiry_ms after its last poll.
  std::int64_t refresh_ms = 1000;
};

class MatchStore {
 public:
  explicit MatchStore(Connection& connection) : connection_(connection) {}

  enum class PairChance { NotWaiting, NobodyToPair, Possible };
  struct Joined {
    std::string ticket;
    PairChance chance = PairChance::NotWaiting;  // ChanceToPair's answer for it at the join
  };
  // The live ticket of the same player, key and league, or a new one (`new_ticket`). A new
  // ticket withdraws the player's other waiting tickets.
  Result<Joined> Join(const std::string& player_id, const std::string& idempotency_key,
                      int league, const std::string& new_ticket, std::int64_t now,
                      const QueuePolicy& policy);
  // Join as one statement, for PostgreSQL, to run under the lock JoinLock names (the player's,
  // which Join takes too); JoinedOf reads its rows. Its chance is NotWaiting for a live ticket
  // no longer waiting.
  static Statement JoinStatement(const std::string& player_id, const std::string& idempotency_key,
                                 int league, const std::string& new_ticket, std::int64_t now,
                                 const QueuePolicy& policy);
  static std::int64_t JoinLock(const std::string& player_id);
  static std::optional<Joined> JoinedOf(const SqlRows& rows, std::int64_t now,
                                        const QueuePolicy& policy);
  // Whether TryPair could pair the ticket now, from reads alone (no write lock): it waits
  // fresh in its league, and another player waits there too or its bot fallback is due. A
  // ticket that joins later runs the same check and finds this one, so skipping TryPair on
  // false loses no pair.
  Result<PairChance> ChanceToPair(const std::string& ticket, int league, std::int64_t now,
                                  const QueuePolicy& policy);
  // Pairs a waiting ticket with the oldest other waiting player of its league. Both tickets
  // are then "pairing" under a new match id until FinishPairing. With nobody to pair it with, a
  // ticket that has waited the policy's bot fallback since its join is paired with a bot: it
  // plays side 1, the bot side 2, whose readiness is marked at once.
  Result<std::optional<PairClaim>> TryPair(const std::string& ticket, int league,
                                           const std::string& secret, std::int64_t now,
                                           const QueuePolicy& policy);
  // Publishes the server of a match still launching; one the sweep failed meanwhile stays failed.
  Result<void> FinishPairing(std::int64_t match_id, const std::string& host, int port);
  // The match server could not be started: the tickets go back to the queue.
  Result<void> AbandonPairing(std::int64_t match_id, std::int64_t now);
  // Ends the matches that an instance left behind when it stopped: those still "launching"
  // after the launch time-out fail and their players go back to the queue; those "running"
  // past the match lifetime are "lost". Safe to run on every instance at once.
  Result<SweepCounts> SweepStale(std::int64_t now, const SweepPolicy& policy);

  // Empty for an unknown ticket or one of another player. Refreshes a waiting ticket last
  // refreshed more than the policy's refresh_ms ago, or expires it when it was not polled in time.
  Result<std::optional<TicketState>> Poll(const std::string& ticket, const std::string& player_id,
                                          std::int64_t now, const QueuePolicy& policy);
  // What Poll finds, from reads alone, when Poll would write nothing: a ticket that is not
  // waiting, or waits refreshed within the policy's refresh_ms; otherwise (Poll would refresh
  // or expire it) needs_poll.
  struct Polled {
    bool known = false;  // false: unknown ticket or one of another player
    bool needs_poll = false;
    TicketState state;
    bool stale = false;  // with needs_poll: Poll would expire it rather than refresh it
    // ChanceToPair's answer for it; set by the wait's read alone.
    PairChance chance = PairChance::NotWaiting;
  };
  Result<Polled> PollByReading(const std::string& ticket, const std::string& player_id,
                               std::int64_t now, const QueuePolicy& policy);
  // What PollByReading's read means, and Poll's write for a ticket it found needing a poll, as
  // a statement to send elsewhere.
  static Polled PolledOf(const SqlRows& rows, std::int64_t now, const QueuePolicy& policy);
  static Statement PollWriteStatement(const std::string& ticket, const Polled& polled,
                                      std::int64_t now);
  // A phone's wait: PollByReading's read and ChanceToPair's (for `league`) as one, which sees
  // both in one state of the queue; the Polled with its chance.
  Result<Polled> ReadForWait(const std::string& ticket, const std::string& player_id, int league,
                             std::int64_t now, const QueuePolicy& policy);
  static Statement WaitReadStatement(const std::string& ticket, const std::string& player_id,
                                     int league, std::int64_t now, const QueuePolicy& policy);
  static Polled WaitReadOf(const SqlRows& rows, std::int64_t now, const QueuePolicy& policy);
  Result<bool> Cancel(const std::string& ticket, const std::string& player_id);
  static Statement CancelStatement(const std::string& ticket, const std::string& player_id);

  Result<std::optional<MatchRecord>> FindMatch(std::int64_t match_id);
  static Statement FindMatchStatement(std::int64_t match_id);
  static std::optional<MatchRecord> MatchOf(const SqlRows& rows);
  // The per-match secret its server holds; empty for an unknown match.
  Result<std::optional<std::string>> MatchSecret(std::int64_t match_id);
  Result<std::vector<MatchRecord>> LiveMatches();
  // The end a match server reported: a live match becomes "finished" with its score. False
  // when the match was not live (already ended: a replayed report changes nothing).
  Result<bool> RecordReportedEnd(std::int64_t match_id, int score1, int score2,
                                 const std::string& reason, std::int64_t now);
  // Waiting tickets by league (1-4, zeros included); live matches by state and those ended
  // since `ended_since` by how they ended. For the metrics, read at each scrape.
  Result<std::map<int, long long>> WaitingTicketsByLeague();
  Result<std::map<std::string, long long>> MatchesByState(std::int64_t ended_since);
  // The live matches and the last `ended` ones that ended, newest first after the live ones.
  Result<std::vector<MatchRecord>> RecentMatches(int ended);
  Result<void> MarkEnded(std::int64_t match_id, const std::string& state, std::int64_t now);

  // Mode 1: the ticket's holder reached the loading scene. Empty when the ticket does not hold
  // a side of that match; otherwise whether both sides have.
  Result<std::optional<bool>> MarkReady(std::int64_t match_id, const std::string& ticket,
                                        const std::string& player_id);
  // What MarkReady would find, from a read: a side once ready stays ready, so only the first of
  // the loading scene's repeated calls needs MarkReady's write.
  enum class Readiness { NotASide, NotYet, Ready, BothReady };
  Result<Readiness> ReadReadiness(std::int64_t match_id, const std::string& ticket,
                                  const std::string& player_id);
  // Both as statements to send elsewhere, with what their rows mean.
  static Statement ReadinessStatement(std::int64_t match_id, const std::string& ticket,
                                      const std::string& player_id);
  static Readiness ReadinessOf(const SqlRows& rows);
  static Statement MarkReadyStatement(std::int64_t match_id, const std::string& ticket,
                                      const std::string& player_id);
  static std::optional<bool> BothSetOf(const SqlRows& rows);
  // Mode 2, by user name.
  Result<std::optional<bool>> MarkArrived(std::int64_t match_id, const std::string& username);
  Result<std::optional<bool>> BothArrived(std::int64_t match_id);

 private:
  static Statement ChanceStatement(const std::string& ticket, int league, std::int64_t now,
                                   const QueuePolicy& policy);
  static PairChance ChanceOf(const SqlRows& rows, std::int64_t now, const QueuePolicy& policy);
  Result<Joined> CommitJoin(Transaction& transaction, std::string ticket, int league,
                            std::int64_t now, const QueuePolicy& policy);
  Result<Joined> JoinOnSqlite(Transaction& transaction, const std::string& player_id,
                              const std::string& idempotency_key, int league,
                              const std::string& new_ticket, std::int64_t now,
                              const QueuePolicy& policy);
  Result<Joined> AddTicket(Transaction& transaction, const std::string& player_id,
                           const std::string& idempotency_key, int league,
                           const std::string& new_ticket, std::int64_t now,
                           const QueuePolicy& policy);
  // Puts the tickets still pairing for a match back in the queue; inside a transaction.
  Result<void> Requeue(std::int64_t match_id, std::int64_t now);
  // Runs `update` ("UPDATE tickets SET ...", its parameters in `params`) on the match's
  // tickets still pairing for it.
  Result<void> UpdateMatchTickets(std::int64_t match_id, const std::string& update,
                                  std::vector<SqlValue> params);

  Connection& connection_;
};

}  // namespace zelvaro::backend
