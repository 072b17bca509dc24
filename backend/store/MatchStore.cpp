#include "backend/store/MatchStore.h"

namespace zelvaro::backend {
namespace {

constexpr std::int64_t kForgetTicketsMs = 60 * 60 * 1000;

MatchRecord ReadMatch(const SqlRow& row) {
  MatchRecord match;
  match.id = row.Int(0);
  match.league = static_cast<int>(row.Int(1));
  match.player1 = row.Text(2);
  match.player2 = row.Text(3);
  match.state = row.Text(4);
  match.host = row.Text(5);
  match.port = static_cast<int>(row.Int(6));
  match.created_at = row.Int(7);
  if (!row.IsNull(8)) match.score1 = static_cast<int>(row.Int(8));
  if (!row.IsNull(9)) match.score2 = static_cast<int>(row.Int(9));
  if (!row.IsNull(10)) match.end_reason = row.Text(10);
  match.bot_side = row.Text(11);
  return match;
}

constexpr const char* kMatchColumns =
    "SELECT id, league, player1, player2, state, host, port, created_at, score1, score2,"
    " end_reason, bot_side FROM matches";
// kMatchColumns of one match, as one literal: a statement sent on a channel keeps its text.
constexpr const char* kFindMatch =
    "SELECT id, league, player1, player2, state, host, port, created_at, score1, score2,"
    " end_reason, bot_side FROM matches WHERE id = ?";

// A match's two tickets, written by their keys: tickets keep no index by match, and a table of
// an hour's tickets read whole on every launch held the one writer up for milliseconds. The keys
// are read first and given as values: on PostgreSQL an UPDATE that took them from a subquery
// passed over a ticket another transaction had changed meanwhile (a join or a poll refreshing
// it), whose recheck no longer saw the subquery's rows, and that ticket stayed "pairing".
constexpr const char* kMatchTickets = "SELECT ticket1, ticket2 FROM matches WHERE id = ?";

constexpr const char* kTicketRead =
    "SELECT t.state, t.last_seen, t.match_id, t.role, m.secret FROM tickets t"
    " LEFT JOIN matches m ON m.id = t.match_id WHERE t.ticket = ? AND t.player_id = ?";

// The same key for a player on every instance (std::hash may differ between builds): FNV-1a.
std::int64_t PlayerLock(const std::string& player_id) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : player_id) hash = (hash ^ c) * 1099511628211ull;
  return static_cast<std::int64_t>(hash >> 1);
}

// A pairing on PostgreSQL locks the two tickets it reads, and passes over tickets another
// pairing has locked instead of waiting for it: pairings of one league run side by side
// without taking turns, and never claim one ticket twice. SQLite's writer runs them one at a
// time anyway.
std::string Claiming(std::string select, SqlDialect dialect) {
  if (dialect == SqlDialect::Postgres) select += " FOR UPDATE SKIP LOCKED";
  return select;
}

TicketState ReadTicketState(const SqlRow& row) {
  return TicketState{row.Text(0), row.Int(2), row.Text(3), row.Text(4)};
}

// For a ticket waiting fresh in its league since `joined_at`.
MatchStore::PairChance ChanceFor(std::int64_t joined_at, bool someone_waits, std::int64_t now,
                                 const QueuePolicy& policy) {
  const bool bot_due = policy.bot_fallback_ms > 0 && now - joined_at >= policy.bot_fallback_ms;
  return someone_waits || bot_due ? MatchStore::PairChance::Possible
                                  : MatchStore::PairChance::NobodyToPair;
}

// A clock set back counts as due too.
bool DueForRefresh(std::int64_t refreshed, std::int64_t now, const QueuePolicy& policy) {
  return refreshed > now || refreshed < now - policy.refresh_ms;
}

}  // namespace

Result<MatchStore::Joined> MatchStore::Join(const std::string& player_id,
                                     const std::string& idempotency_key, int league,
                                     const std::string& new_ticket, std::int64_t now,
                                     const QueuePolicy& policy) {
  Transaction transaction(connection_);
  // A player's joins take turns (a key given twice at once still makes one ticket, and a new
  // ticket withdraws all others); joins of different players never wait for each other.
  if (auto begun = transaction.BeginUnflushedLocked(PlayerLock(player_id)); !begun) {
    return begun.error();
  }
  if (connection_.dialect() == SqlDialect::Sqlite) {
    return JoinOnSqlite(transaction, player_id, idempotency_key, league, new_ticket, now, policy);
  }
  // Written so that the planner looks among the player's live tickets (tickets_live, whose
  // condition a statement spells word for word for SQLite to take it): "+ 0" keeps it from
  // walking the whole league by tickets_by_age, cancelled tickets and all.
  auto live = connection_.Query(
      "UPDATE tickets SET last_seen = ? WHERE player_id = ?"
      " AND (state = 'waiting' OR state = 'pairing' OR state = 'matched') AND idempotency_key = ?"
      " AND league + 0 = ? AND (state <> 'waiting' OR last_seen >= ?) RETURNING ticket",
      {now, player_id, idempotency_key, std::int64_t{league}, now - policy.expiry_ms});
  if (!live) return live.error();
  if (!live.value().empty()) {
    return CommitJoin(transaction, live.value().front().Text(0), league, now, policy);
  }
  return AddTicket(transaction, player_id, idempotency_key, league, new_ticket, now, policy);
}

// SQLite opens a temporary table for an UPDATE's RETURNING rows, and for an UPDATE that scans
// the index whose rows it changes: as costly as the statement itself, on every join. Here the
// player's live tickets are read once, and written by their keys.
Result<MatchStore::Joined> MatchStore::JoinOnSqlite(Transaction& transaction,
                                                    const std::string& player_id,
                                                    const std::string& idempotency_key,
                                                    int league, const std::string& new_ticket,
                                                    std::int64_t now, const QueuePolicy& policy) {
  auto live = connection_.Query(
      "SELECT ticket, state, idempotency_key, league, last_seen FROM tickets WHERE player_id = ?"
      " AND (state = 'waiting' OR state = 'pairing' OR state = 'matched')",
      {player_id});
  if (!live) return live.error();
  for (const SqlRow& row : live.value()) {
    const bool fresh = row.Text(1) != "waiting" || row.Int(4) >= now - policy.expiry_ms;
    if (row.Text(2) != idempotency_key || row.Int(3) != league || !fresh) continue;
    auto refreshed = connection_.Execute("UPDATE tickets SET last_seen = ? WHERE ticket = ?",
                                         {now, row.Text(0)});
    if (!refreshed) return refreshed.error();
    return CommitJoin(transaction, row.Text(0), league, now, policy);
  }
  for (const SqlRow& row : live.value()) {
    if (row.Text(1) != "waiting") continue;
    auto replaced = connection_.Execute(
        "UPDATE tickets SET state = 'replaced' WHERE ticket = ?", {row.Text(0)});
    if (!replaced) return replaced.error();
  }
  auto forgotten = connection_.Execute(
      "DELETE FROM tickets WHERE league = ? AND state <> 'pairing' AND last_seen < ?",
      {std::int64_t{league}, now - kForgetTicketsMs});
  if (!forgotten) return forgotten.error();
  auto added = connection_.Execute(
      "INSERT INTO tickets (ticket, player_id, idempotency_key, league, state, created_at,"
      " last_seen) VALUES (?, ?, ?, ?, 'waiting', ?, ?)",
      {new_ticket, player_id, idempotency_key, std::int64_t{league}, now, now});
  if (!added) return added.error();
  return CommitJoin(transaction, new_ticket, league, now, policy);
}

// On PostgreSQL a new ticket's writes and its pair check are one statement: one round trip
// where there were four. The check reads the tickets as they were before the statement; the
// writes change none it counts (the player's own, and tickets unseen for an hour).
Result<MatchStore::Joined> MatchStore::AddTicket(Transaction& transaction,
                                                 const std::string& player_id,
                                                 const std::string& idempotency_key, int league,
                                                 const std::string& new_ticket, std::int64_t now,
                                                 const QueuePolicy& policy) {
  auto rows = connection_.Query(
      "WITH replaced AS (UPDATE tickets SET state = 'replaced' WHERE player_id = ?"
      " AND state = 'waiting' RETURNING 1),"
      " forgotten AS (DELETE FROM tickets WHERE league = ? AND state <> 'pairing'"
      " AND last_seen < ? RETURNING 1),"
      " added AS (INSERT INTO tickets (ticket, player_id, idempotency_key, league, state,"
      " created_at, last_seen) VALUES (?, ?, ?, ?, 'waiting', ?, ?) RETURNING created_at)"
      " SELECT created_at, CASE WHEN EXISTS (SELECT 1 FROM tickets o WHERE o.league = ?"
      " AND o.state = 'waiting' AND o.last_seen + 0 >= ? AND o.player_id <> ?)"
      " THEN 1 ELSE 0 END FROM added",
      {player_id, std::int64_t{league}, now - kForgetTicketsMs, new_ticket, player_id,
       idempotency_key, std::int64_t{league}, now, now, std::int64_t{league},
       now - policy.expiry_ms, player_id});
  if (!rows) return rows.error();
  const PairChance chance = ChanceOf(rows.value(), now, policy);
  if (auto committed = transaction.Commit(); !committed) return committed.error();
  return Joined{new_ticket, chance};
}

// Join's two branches as one: the live ticket refreshed, or, when there is none, AddTicket's
// writes; then the pair check of whichever ticket it is. The branches' statements are guarded
// by the live one's rows, so only one of them writes.
Statement MatchStore::JoinStatement(const std::string& player_id,
                                    const std::string& idempotency_key, int league,
                                    const std::string& new_ticket, std::int64_t now,
                                    const QueuePolicy& policy) {
  const std::int64_t fresh_since = now - policy.expiry_ms;
  const std::int64_t league_number = league;
  return Statement{
      "WITH live AS (UPDATE tickets SET last_seen = ? WHERE player_id = ?"
      " AND (state = 'waiting' OR state = 'pairing' OR state = 'matched') AND idempotency_key = ?"
      " AND league + 0 = ? AND (state <> 'waiting' OR last_seen >= ?)"
      " RETURNING ticket, state, created_at),"
      " replaced AS (UPDATE tickets SET state = 'replaced' WHERE player_id = ?"
      " AND state = 'waiting' AND NOT EXISTS (SELECT 1 FROM live) RETURNING 1),"
      " forgotten AS (DELETE FROM tickets WHERE league = ? AND state <> 'pairing'"
      " AND last_seen < ? AND NOT EXISTS (SELECT 1 FROM live) RETURNING 1),"
      " added AS (INSERT INTO tickets (ticket, player_id, idempotency_key, league, state,"
      " created_at, last_seen) SELECT ?, ?, ?, CAST(? AS INTEGER), 'waiting',"
      " CAST(? AS BIGINT), CAST(? AS BIGINT) WHERE NOT EXISTS (SELECT 1 FROM live)"
      " RETURNING ticket, state, created_at),"
      " mine AS (SELECT * FROM live UNION ALL SELECT * FROM added)"
      " SELECT ticket, created_at, CASE WHEN state <> 'waiting' THEN -1"
      " WHEN EXISTS (SELECT 1 FROM tickets o WHERE o.league = ? AND o.state = 'waiting'"
      " AND o.last_seen + 0 >= ? AND o.player_id <> ?) THEN 1 ELSE 0 END FROM mine LIMIT 1",
      {now, player_id, idempotency_key, league_number, fresh_since, player_id, league_number,
       now - kForgetTicketsMs, new_ticket, player_id, idempotency_key, league_number, now, now,
       league_number, fresh_since, player_id}};
}

std::int64_t MatchStore::JoinLock(const std::string& player_id) { return PlayerLock(player_id); }

std::optional<MatchStore::Joined> MatchStore::JoinedOf(const SqlRows& rows, std::int64_t now,
                                                       const QueuePolicy& policy) {
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows.front();
  const std::int64_t someone_waits = row.Int(2);
  return Joined{row.Text(0), someone_waits < 0 ? PairChance::NotWaiting
                                               : ChanceFor(row.Int(1), someone_waits == 1, now,
                                                           policy)};
}

// The pair check runs inside the join's transaction: on SQLite it then reads the writer's warm
// cache instead of starting a read of its own on a handle the join's write has made cold.
Result<MatchStore::Joined> MatchStore::CommitJoin(Transaction& transaction, std::string ticket,
                                                  int league, std::int64_t now,
                                                  const QueuePolicy& policy) {
  auto chance = ChanceToPair(ticket, league, now, policy);
  if (!chance) return chance.error();
  if (auto committed = transaction.Commit(); !committed) return committed.error();
  return Joined{std::move(ticket), chance.value()};
}

Statement MatchStore::ChanceStatement(const std::string& ticket, int league, std::int64_t now,
                                      const QueuePolicy& policy) {
  const std::int64_t fresh_since = now - policy.expiry_ms;
  return Statement{
      "SELECT t.created_at, CASE WHEN EXISTS (SELECT 1 FROM tickets o WHERE o.league = ?"
      " AND o.state = 'waiting' AND o.last_seen + 0 >= ? AND o.player_id <> t.player_id)"
      " THEN 1 ELSE 0 END FROM tickets t WHERE t.ticket = ? AND t.league = ? AND t.state = 'waiting'"
      " AND t.last_seen >= ?",
      {std::int64_t{league}, fresh_since, ticket, std::int64_t{league}, fresh_since}};
}

MatchStore::PairChance MatchStore::ChanceOf(const SqlRows& rows, std::int64_t now,
                                            const QueuePolicy& policy) {
  if (rows.empty()) return PairChance::NotWaiting;
  return ChanceFor(rows.front().Int(0), rows.front().Int(1) != 0, now, policy);
}

Result<MatchStore::PairChance> MatchStore::ChanceToPair(const std::string& ticket, int league,
                                                      std::int64_t now,
                                                      const QueuePolicy& policy) {
  const Statement chance = ChanceStatement(ticket, league, now, policy);
  auto rows = connection_.Query(chance.sql, chance.params);
  if (!rows) return rows.error();
  return ChanceOf(rows.value(), now, policy);
}

Result<std::optional<PairClaim>> MatchStore::TryPair(const std::string& ticket, int league,
                                                     const std::string& secret, std::int64_t now,
                                                     const QueuePolicy& policy) {
  Transaction transaction(connection_);
  if (auto begun = transaction.BeginUnflushed(); !begun) return begun.error();
  const std::int64_t fresh_since = now - policy.expiry_ms;
  const SqlDialect dialect = connection_.dialect();
  // A ticket another pairing holds is being paired already.
  auto mine = connection_.Query(
      Claiming("SELECT player_id, created_at FROM tickets WHERE ticket = ? AND league = ?"
               " AND state = 'waiting' AND last_seen >= ?",
               dialect),
      {ticket, std::int64_t{league}, fresh_since});
  if (!mine) return mine.error();
  if (mine.value().empty()) return std::optional<PairClaim>();
  const std::string me = mine.value().front().Text(0);
  const std::int64_t joined_at = mine.value().front().Int(1);
  // The queue's waiting tickets in their order (tickets_waiting), the first fresh one taken;
  // "+ 0" keeps the planner from reading every ticket of the league seen lately instead.
  auto other = connection_.Query(
      Claiming("SELECT ticket, player_id FROM tickets WHERE league = ? AND state = 'waiting'"
               " AND last_seen + 0 >= ? AND player_id <> ? ORDER BY created_at, ticket LIMIT 1",
               dialect),
      {std::int64_t{league}, fresh_since, me});
  if (!other) return other.error();
  const bool against_bot = other.value().empty();
  if (against_bot && (policy.bot_fallback_ms <= 0 || now - joined_at < policy.bot_fallback_ms)) {
    return std::optional<PairClaim>();
  }
  // Side 1 is the player who waited longer; against the bot, the player. The bot's side has no
  // player and no ticket.
  const std::string player1 = against_bot ? me : other.value().front().Text(1);
  const std::string ticket1 = against_bot ? ticket : other.value().front().Text(0);
  const std::string player2 = against_bot ? "" : me;
  const std::string ticket2 = against_bot ? "" : ticket;
  // PostgreSQL's sequence is not held until commit, as the counter's row would be: pairings of
  // all leagues would take turns on it.
  auto counter = connection_.Query(
      dialect == SqlDialect::Postgres
          ? "SELECT nextval('match_ids')"
          : "UPDATE counters SET value = value + 1 WHERE name = 'match' RETURNING value",
      {});
  if (!counter) return counter.error();
  const std::int64_t match_id = counter.value().front().Int(0);
  for (const auto& [side_ticket, role] :
       {std::pair{ticket1, "player1"}, std::pair{ticket2, "player2"}}) {
    if (side_ticket.empty()) continue;
    auto claimed = connection_.Query(
        "UPDATE tickets SET state = 'pairing', match_id = ?, role = ? WHERE ticket = ?"
        " AND state = 'waiting' RETURNING ticket",
        {match_id, std::string(role), side_ticket});
    if (!claimed) return claimed.error();
    // Withdrawn meanwhile by a join of the same player in another league.
    if (claimed.value().empty()) return std::optional<PairClaim>();
  }
  const std::string bot_side = against_bot ? "player2" : "";
  // The bot is in its loading scene from the start: its readiness is marked at once.
  const std::int64_t bot_ready = against_bot ? 1 : 0;
  auto created = connection_.Execute(
      "INSERT INTO matches (id, league, player1, player2, ticket1, ticket2, state, host, port,"
      " secret, created_at, bot_side, ready2, arrived2) VALUES (?, ?, ?, ?, ?, ?, 'launching',"
      " '', 0, ?, ?, ?, ?, ?)",
      {match_id, std::int64_t{league}, player1, player2, ticket1, ticket2, secret, now, bot_side,
       bot_ready, bot_ready});
  if (!created) return created.error();
  if (auto committed = transaction.Commit(); !committed) return committed.error();
  return std::optional<PairClaim>(PairClaim{match_id, secret, bot_side});
}

Result<void> MatchStore::FinishPairing(std::int64_t match_id, const std::string& host, int port) {
  Transaction transaction(connection_);
  if (auto begun = transaction.BeginUnflushed(); !begun) return begun;
  auto running = connection_.Execute(
      "UPDATE matches SET state = 'running', host = ?, port = ? WHERE id = ?"
      " AND state = 'launching'",
      {host, std::int64_t{port}, match_id});
  if (!running) return running;
  auto matched = UpdateMatchTickets(match_id, "UPDATE tickets SET state = 'matched'", {});
  if (!matched) return matched;
  return transaction.Commit();
}

Result<void> MatchStore::AbandonPairing(std::int64_t match_id, std::int64_t now) {
  Transaction transaction(connection_);
  if (auto begun = transaction.BeginUnflushed(); !begun) return begun;
  auto failed = connection_.Execute(
      "UPDATE matches SET state = 'failed', ended_at = ? WHERE id = ?", {now, match_id});
  if (!failed) return failed;
  if (auto requeued = Requeue(match_id, now); !requeued) return requeued;
  return transaction.Commit();
}

Result<void> MatchStore::Requeue(std::int64_t match_id, std::int64_t now) {
  return UpdateMatchTickets(
      match_id,
      "UPDATE tickets SET state = 'waiting', match_id = NULL, role = NULL, last_seen = ?", {now});
}

Result<void> MatchStore::UpdateMatchTickets(std::int64_t match_id, const std::string& update,
                                            std::vector<SqlValue> params) {
  auto tickets = connection_.Query(kMatchTickets, {match_id});
  if (!tickets) return tickets.error();
  if (tickets.value().empty()) return {};
  params.insert(params.end(), {tickets.value().front().Text(0), tickets.value().front().Text(1),
                               match_id});
  return connection_.Execute(
      update + " WHERE ticket IN (?, ?) AND match_id = ? AND state = 'pairing'", params);
}

Result<SweepCounts> MatchStore::SweepStale(std::int64_t now, const SweepPolicy& policy) {
  Transaction transaction(connection_);
  if (auto begun = transaction.Begin(); !begun) return begun.error();
  auto stuck = connection_.Query(
      "UPDATE matches SET state = 'failed', ended_at = ? WHERE state = 'launching'"
      " AND created_at < ? RETURNING id",
      {now, now - policy.launch_timeout_ms});
  if (!stuck) return stuck.error();
  for (const SqlRow& row : stuck.value()) {
    if (auto requeued = Requeue(row.Int(0), now); !requeued) return requeued.error();
  }
  auto lost = connection_.Query(
      "UPDATE matches SET state = 'lost', ended_at = ? WHERE state = 'running'"
      " AND created_at < ? RETURNING id",
      {now, now - policy.match_lifetime_ms});
  if (!lost) return lost.error();
  if (auto committed = transaction.Commit(); !committed) return committed.error();
  return SweepCounts{static_cast<int>(stuck.value().size()), static_cast<int>(lost.value().size())};
}

MatchStore::Polled MatchStore::PolledOf(const SqlRows& rows, std::int64_t now,
                                        const QueuePolicy& policy) {
  if (rows.empty()) return Polled{};
  const SqlRow& row = rows.front();
  Polled polled{true, false, ReadTicketState(row)};
  polled.needs_poll = polled.state.state == "waiting" && DueForRefresh(row.Int(1), now, policy);
  polled.stale = row.Int(1) < now - policy.expiry_ms;
  return polled;
}

Statement MatchStore::PollWriteStatement(const std::string& ticket, const Polled& polled,
                                         std::int64_t now) {
  if (polled.stale) {
    return Statement{"UPDATE tickets SET state = 'expired' WHERE ticket = ? AND state = 'waiting'",
                     {ticket}};
  }
  return Statement{"UPDATE tickets SET last_seen = ? WHERE ticket = ?", {now, ticket}};
}

Result<MatchStore::Polled> MatchStore::PollByReading(const std::string& ticket,
                                                     const std::string& player_id,
                                                     std::int64_t now, const QueuePolicy& policy) {
  auto rows = connection_.Query(kTicketRead, {ticket, player_id});
  if (!rows) return rows.error();
  return PolledOf(rows.value(), now, policy);
}

// kTicketRead with ChanceStatement's check folded in: -1 when the ticket does not wait fresh in
// that league, else whether another player does.
Statement MatchStore::WaitReadStatement(const std::string& ticket, const std::string& player_id,
                                        int league, std::int64_t now, const QueuePolicy& policy) {
  const std::int64_t fresh_since = now - policy.expiry_ms;
  return Statement{
      "SELECT t.state, t.last_seen, t.match_id, t.role, m.secret, t.created_at,"
      " CASE WHEN t.state <> 'waiting' OR t.league <> ? OR t.last_seen < ? THEN -1"
      " WHEN EXISTS (SELECT 1 FROM tickets o WHERE o.league = ? AND o.state = 'waiting'"
      " AND o.last_seen + 0 >= ? AND o.player_id <> t.player_id) THEN 1 ELSE 0 END"
      " FROM tickets t LEFT JOIN matches m ON m.id = t.match_id"
      " WHERE t.ticket = ? AND t.player_id = ?",
      {std::int64_t{league}, fresh_since, std::int64_t{league}, fresh_since, ticket, player_id}};
}

MatchStore::Polled MatchStore::WaitReadOf(const SqlRows& rows, std::int64_t now,
                                          const QueuePolicy& policy) {
  Polled polled = PolledOf(rows, now, policy);
  if (!polled.known) return polled;
  const SqlRow& row = rows.front();
  const std::int64_t someone_waits = row.Int(6);
  if (someone_waits >= 0) polled.chance = ChanceFor(row.Int(5), someone_waits == 1, now, policy);
  return polled;
}

Result<MatchStore::Polled> MatchStore::ReadForWait(const std::string& ticket,
                                                   const std::string& player_id, int league,
                                                   std::int64_t now, const QueuePolicy& policy) {
  const Statement read = WaitReadStatement(ticket, player_id, league, now, policy);
  auto rows = connection_.QueryShort(read.sql, read.params);
  if (!rows) return rows.error();
  return WaitReadOf(rows.value(), now, policy);
}

Result<std::optional<TicketState>> MatchStore::Poll(const std::string& ticket,
                                                    const std::string& player_id,
                                                    std::int64_t now, const QueuePolicy& policy) {
  auto polled = PollByReading(ticket, player_id, now, policy);
  if (!polled) return polled.error();
  if (!polled.value().known) return std::optional<TicketState>();
  TicketState state = polled.value().state;
  if (!polled.value().needs_poll) return std::optional<TicketState>(state);
  const Statement write = PollWriteStatement(ticket, polled.value(), now);
  auto updated = connection_.Execute(write.sql, write.params);
  if (!updated) return updated.error();
  if (polled.value().stale) state.state = "expired";
  return std::optional<TicketState>(state);
}

Statement MatchStore::CancelStatement(const std::string& ticket, const std::string& player_id) {
  return Statement{"UPDATE tickets SET state = 'cancelled' WHERE ticket = ? AND player_id = ?"
                   " AND state = 'waiting' RETURNING ticket",
                   {ticket, player_id}};
}

Result<bool> MatchStore::Cancel(const std::string& ticket, const std::string& player_id) {
  if (connection_.dialect() == SqlDialect::Sqlite) {
    // Without RETURNING, which costs SQLite a temporary table: its count of changed rows tells,
    // read in the same transaction so that it is the count of the same handle.
    Transaction transaction(connection_);
    if (auto begun = transaction.BeginUnflushed(); !begun) return begun.error();
    auto cancelled = connection_.Execute(
        "UPDATE tickets SET state = 'cancelled' WHERE ticket = ? AND player_id = ?"
        " AND state = 'waiting'",
        {ticket, player_id});
    if (!cancelled) return cancelled.error();
    auto changed = connection_.Query("SELECT changes()", {});
    if (!changed) return changed.error();
    if (auto committed = transaction.Commit(); !committed) return committed.error();
    return !changed.value().empty() && changed.value().front().Int(0) > 0;
  }
  const Statement cancel = CancelStatement(ticket, player_id);
  auto rows = connection_.Query(cancel.sql, cancel.params);
  if (!rows) return rows.error();
  return !rows.value().empty();
}

Statement MatchStore::FindMatchStatement(std::int64_t match_id) {
  return Statement{kFindMatch, {match_id}};
}

std::optional<MatchRecord> MatchStore::MatchOf(const SqlRows& rows) {
  if (rows.empty()) return std::nullopt;
  return ReadMatch(rows.front());
}

Result<std::optional<MatchRecord>> MatchStore::FindMatch(std::int64_t match_id) {
  auto rows = connection_.Query(kFindMatch, {match_id});
  if (!rows) return rows.error();
  return MatchOf(rows.value());
}

Result<std::optional<std::string>> MatchStore::MatchSecret(std::int64_t match_id) {
  auto rows = connection_.Query("SELECT secret FROM matches WHERE id = ?", {match_id});
  if (!rows) return rows.error();
  if (rows.value().empty()) return std::optional<std::string>();
  return std::optional<std::string>(rows.value().front().Text(0));
}

Result<std::vector<MatchRecord>> MatchStore::LiveMatches() {
  auto rows = connection_.Query(
      std::string(kMatchColumns) + " WHERE state IN ('launching', 'running') ORDER BY id", {});
  if (!rows) return rows.error();
  std::vector<MatchRecord> matches;
  for (const SqlRow& row : rows.value()) matches.push_back(ReadMatch(row));
  return matches;
}

Result<bool> MatchStore::RecordReportedEnd(std::int64_t match_id, int score1, int score2,
                                           const std::string& reason, std::int64_t now) {
  auto rows = connection_.Query(
      "UPDATE matches SET state = 'finished', ended_at = ?, score1 = ?, score2 = ?,"
      " end_reason = ? WHERE id = ? AND state IN ('launching', 'running') RETURNING id",
      {now, std::int64_t{score1}, std::int64_t{score2}, reason, match_id});
  if (!rows) return rows.error();
  return !rows.value().empty();
}

Result<std::map<int, long long>> MatchStore::WaitingTicketsByLeague() {
  auto rows = connection_.Query(
      "SELECT league, COUNT(*) FROM tickets WHERE state = 'waiting' GROUP BY league", {});
  if (!rows) return rows.error();
  std::map<int, long long> counts{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  for (const SqlRow& row : rows.value()) counts[static_cast<int>(row.Int(0))] = row.Int(1);
  return counts;
}

Result<std::map<std::string, long long>> MatchStore::MatchesByState(std::int64_t ended_since) {
  auto rows = connection_.Query(
      "SELECT state, COUNT(*) FROM matches WHERE state IN ('launching', 'running')"
      " OR ended_at >= ? GROUP BY state",
      {ended_since});
  if (!rows) return rows.error();
  std::map<std::string, long long> counts;
  for (const char* state : {"launching", "running", "finished", "exited", "died", "failed", "lost"}) {
    counts[state] = 0;
  }
  for (const SqlRow& row : rows.value()) counts[row.Text(0)] = row.Int(1);
  return counts;
}

Result<std::vector<MatchRecord>> MatchStore::RecentMatches(int ended) {
  auto live = LiveMatches();
  if (!live) return live.error();
  auto rows = connection_.Query(std::string(kMatchColumns) +
                                    " WHERE ended_at IS NOT NULL ORDER BY ended_at DESC, id DESC"
                                    " LIMIT ?",
                                {std::int64_t{ended}});
  if (!rows) return rows.error();
  for (const SqlRow& row : rows.value()) live.value().push_back(ReadMatch(row));
  return live;
}

// A reported end keeps its state and score when the server's process ends afterwards.
Result<void> MatchStore::MarkEnded(std::int64_t match_id, const std::string& state,
                                   std::int64_t now) {
  return connection_.Execute(
      "UPDATE matches SET state = ?, ended_at = ? WHERE id = ? AND state <> 'finished'",
      {state, now, match_id});
}

Statement MatchStore::ReadinessStatement(std::int64_t match_id, const std::string& ticket,
                                         const std::string& player_id) {
  return Statement{
      "SELECT CASE WHEN ticket1 = ? AND player1 = ? THEN ready1 ELSE -1 END,"
      " CASE WHEN ticket2 = ? AND player2 = ? THEN ready2 ELSE -1 END, ready1, ready2"
      " FROM matches WHERE id = ?",
      {ticket, player_id, ticket, player_id, match_id}};
}

Result<MatchStore::Readiness> MatchStore::ReadReadiness(std::int64_t match_id,
                                                       const std::string& ticket,
                                                       const std::string& player_id) {
  const Statement read = ReadinessStatement(match_id, ticket, player_id);
  auto seen = connection_.Query(read.sql, read.params);
  if (!seen) return seen.error();
  return ReadinessOf(seen.value());
}

MatchStore::Readiness MatchStore::ReadinessOf(const SqlRows& rows) {
  if (rows.empty()) return Readiness::NotASide;
  const SqlRow& row = rows.front();
  if (row.Int(0) == -1 && row.Int(1) == -1) return Readiness::NotASide;
  if (row.Int(0) != 1 && row.Int(1) != 1) return Readiness::NotYet;
  return row.Int(2) == 1 && row.Int(3) == 1 ? Readiness::BothReady : Readiness::Ready;
}

Statement MatchStore::MarkReadyStatement(std::int64_t match_id, const std::string& ticket,
                                         const std::string& player_id) {
  return Statement{
      "UPDATE matches SET ready1 = CASE WHEN ticket1 = ? THEN 1 ELSE ready1 END,"
      " ready2 = CASE WHEN ticket2 = ? THEN 1 ELSE ready2 END"
      " WHERE id = ? AND ((ticket1 = ? AND player1 = ?) OR (ticket2 = ? AND player2 = ?))"
      " RETURNING ready1, ready2",
      {ticket, ticket, match_id, ticket, player_id, ticket, player_id}};
}

std::optional<bool> MatchStore::BothSetOf(const SqlRows& rows) {
  if (rows.empty()) return std::nullopt;
  return rows.front().Int(0) == 1 && rows.front().Int(1) == 1;
}

Result<std::optional<bool>> MatchStore::MarkReady(std::int64_t match_id, const std::string& ticket,
                                                  const std::string& player_id) {
  const Statement mark = MarkReadyStatement(match_id, ticket, player_id);
  auto rows = connection_.Query(mark.sql, mark.params);
  if (!rows) return rows.error();
  return BothSetOf(rows.value());
}

Result<std::optional<bool>> MatchStore::MarkArrived(std::int64_t match_id,
                                                    const std::string& username) {
  auto rows = connection_.Query(
      "UPDATE matches SET arrived1 = CASE WHEN player1 = ? THEN 1 ELSE arrived1 END,"
      " arrived2 = CASE WHEN player2 = ? THEN 1 ELSE arrived2 END"
      " WHERE id = ? AND (player1 = ? OR player2 = ?) RETURNING arrived1, arrived2",
      {username, username, match_id, username, username});
  if (!rows) return rows.error();
  return BothSetOf(rows.value());
}

Result<std::optional<bool>> MatchStore::BothArrived(std::int64_t match_id) {
  auto rows = connection_.Query("SELECT arrived1, arrived2 FROM matches WHERE id = ?", {match_id});
  if (!rows) return rows.error();
  return BothSetOf(rows.value());
}

}  // namespace zelvaro::backend
