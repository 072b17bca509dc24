#include "backend/store/Migrations.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelvaro::backend {
namespace {

constexpr std::int64_t kMigrationLock = 0x7a656c76;  // any fixed key shared by all instances

struct Migration {
  int version;
  std::vector<const char*> statements;
  // Applied on that database alone (and recorded as applied on the other).
  std::optional<SqlDialect> only = std::nullopt;
};

// "{id}" stands for an automatically numbered primary key.
const std::vector<Migration>& AllMigrations() {
  static const std::vector<Migration> migrations = {
      {1,
       {
           "CREATE TABLE accounts (id {id}, username TEXT NOT NULL UNIQUE, phone TEXT NOT NULL,"
           " password_hash TEXT NOT NULL, renames INTEGER NOT NULL DEFAULT 0,"
           " created_at BIGINT NOT NULL)",
           "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL,"
           " created_at BIGINT NOT NULL, expires_at BIGINT NOT NULL)",
           "CREATE INDEX sessions_by_account ON sessions (account_id)",
           "CREATE TABLE profiles (account_id BIGINT PRIMARY KEY, document TEXT NOT NULL,"
           " season BIGINT NOT NULL, champ_value BIGINT NOT NULL, league INTEGER NOT NULL,"
           " updated_at BIGINT NOT NULL)",
           "CREATE INDEX profiles_by_rank ON profiles (season, champ_value)",
           "CREATE TABLE login_failures (throttle_key TEXT PRIMARY KEY,"
           " failures INTEGER NOT NULL, window_start BIGINT NOT NULL,"
           " locked_until BIGINT NOT NULL)",
           "CREATE TABLE devices (account_id BIGINT NOT NULL, device_id TEXT NOT NULL,"
           " last_seen BIGINT NOT NULL, PRIMARY KEY (account_id, device_id))",
           "CREATE TABLE invites (code TEXT PRIMARY KEY, account_id BIGINT NOT NULL,"
           " device_id TEXT NOT NULL, created_at BIGINT NOT NULL, expires_at BIGINT NOT NULL,"
           " used_by BIGINT, used_at BIGINT)",
           "CREATE TABLE friendships (low_id BIGINT NOT NULL, high_id BIGINT NOT NULL,"
           " created_at BIGINT NOT NULL, PRIMARY KEY (low_id, high_id))",
           "CREATE INDEX friendships_by_high ON friendships (high_id)",
           "CREATE TABLE tickets (ticket TEXT PRIMARY KEY, player_id TEXT NOT NULL,"
           " idempotency_key TEXT NOT NULL, league INTEGER NOT NULL, state TEXT NOT NULL,"
           " created_at BIGINT NOT NULL, last_seen BIGINT NOT NULL, match_id BIGINT,"
           " role TEXT)",
           "CREATE INDEX tickets_by_queue ON tickets (league, state, created_at)",
           "CREATE INDEX tickets_by_player ON tickets (player_id, state)",
           "CREATE TABLE matches (id BIGINT PRIMARY KEY, league INTEGER NOT NULL,"
           " player1 TEXT NOT NULL, player2 TEXT NOT NULL, ticket1 TEXT NOT NULL,"
           " ticket2 TEXT NOT NULL, state TEXT NOT NULL, host TEXT NOT NULL, port INTEGER NOT NULL,"
           " secret TEXT NOT NULL, ready1 INTEGER NOT NULL DEFAULT 0,"
           " ready2 INTEGER NOT NULL DEFAULT 0, arrived1 INTEGER NOT NULL DEFAULT 0,"
           " arrived2 INTEGER NOT NULL DEFAULT 0, created_at BIGINT NOT NULL,"
           " ended_at BIGINT)",
           "CREATE INDEX matches_by_state ON matches (state)",
           "CREATE TABLE counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
           "INSERT INTO counters (name, value) VALUES ('match', 0)",
           "CREATE TABLE service_flags (name TEXT PRIMARY KEY, value TEXT NOT NULL,"
           " updated_at BIGINT NOT NULL)",
       }},
      // Every join forgets its league's old tickets; without this it read all of them.
      {2, {"CREATE INDEX tickets_by_age ON tickets (league, last_seen)"}},
      // The final score and why the match ended, as its server reports them.
      {3,
       {"ALTER TABLE matches ADD COLUMN score1 INTEGER",
        "ALTER TABLE matches ADD COLUMN score2 INTEGER",
        "ALTER TABLE matches ADD COLUMN end_reason TEXT",
        "CREATE INDEX matches_by_end ON matches (ended_at)"}},
      // The side a lone player's match server plays itself; empty: two phones play.
      {4, {"ALTER TABLE matches ADD COLUMN bot_side TEXT NOT NULL DEFAULT ''"}},
      // The login answer's two profile parts, written once per upload so that a login copies
      // them instead of rebuilding them from the document; NULL for uploads stored before.
      {5,
       {"ALTER TABLE profiles ADD COLUMN answer_profile TEXT",
        "ALTER TABLE profiles ADD COLUMN answer_seasonal TEXT"}},
      // Match ids from a sequence, which concurrent pairings do not wait for, going on from
      // the counter.
      {6,
       {"CREATE SEQUENCE match_ids",
        "SELECT setval('match_ids', (SELECT value FROM counters WHERE name = 'match') + 1,"
        " false)"},
       SqlDialect::Postgres},
      // The queue's order holds the waiting tickets alone: a ticket that leaves the queue
      // (cancelled, paired, replaced) only loses its entry instead of moving it, so a join or
      // a cancel writes fewer pages; the pair checks read the same order.
      {7,
       {"CREATE INDEX tickets_waiting ON tickets (league, created_at, ticket)"
        " WHERE state = 'waiting'",
        "DROP INDEX tickets_by_queue"}},
      // A player's tickets still in play alone: a join reads them, and a cancelled or replaced
      // ticket leaves the index instead of staying in it for an hour. The condition is spelled
      // as the statements spell it, and without IN, which SQLite evaluates through a temporary
      // table on every write of a ticket.
      {8,
       {"CREATE INDEX tickets_live ON tickets (player_id)"
        " WHERE state = 'waiting' OR state = 'pairing' OR state = 'matched'",
        "DROP INDEX tickets_by_player"}},
  };
  return migrations;
}

std::string ForDialect(std::string text, SqlDialect dialect) {
  const std::string id = dialect == SqlDialect::Sqlite
                             ? "INTEGER PRIMARY KEY"
                             : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
  auto at = text.find("{id}");
  if (at != std::string::npos) text.replace(at, 4, id);
  return text;
}

Result<std::set<int>> AppliedVersions(Connection& connection) {
  auto created = connection.Execute(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,"
      " applied_at BIGINT NOT NULL)",
      {});
  if (!created) return created.error();
  auto rows = connection.Query("SELECT version FROM schema_migrations", {});
  if (!rows) return rows.error();
  std::set<int> versions;
  for (const SqlRow& row : rows.value()) versions.insert(static_cast<int>(row.Int(0)));
  return versions;
}

}  // namespace

Result<void> Migrate(Connection& connection) {
  Transaction transaction(connection);
  if (auto begun = transaction.Begin(); !begun) return begun;
  if (auto locked = connection.LockKey(kMigrationLock); !locked) return locked;
  auto applied = AppliedVersions(connection);
  if (!applied) return applied.error();
  for (const Migration& migration : AllMigrations()) {
    if (applied.value().count(migration.version)) continue;
    const bool applies = !migration.only || *migration.only == connection.dialect();
    for (const char* statement : applies ? migration.statements : std::vector<const char*>{}) {
      auto done = connection.Execute(ForDialect(statement, connection.dialect()), {});
      if (!done) return MakeError("migration " + std::to_string(migration.version) + ": " +
                                  done.error().message);
    }
    auto recorded = connection.Execute(
        "INSERT INTO schema_migrations (version, applied_at) VALUES (?, 0)",
        {std::int64_t{migration.version}});
    if (!recorded) return recorded;
  }
  return transaction.Commit();
}

}  // namespace zelvaro::backend
