#include "backend/store/Connection.h"
#include "backend/store/MatchStore.h"
#include "backend/store/Migrations.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

namespace zelvaro::backend::testing {
namespace {

class Migrations : public BackendTest {};

std::vector<std::int64_t> Versions(Connection& db) {
  auto rows = db.Query("SELECT version FROM schema_migrations ORDER BY version", {});
  std::vector<std::int64_t> versions;
  if (rows) {
    for (const SqlRow& row : rows.value()) versions.push_back(row.Int(0));
  }
  return versions;
}

// A database made before the latest schema step (here: that step undone) is brought up to date
// at the next start, keeps its rows, and a start on an up-to-date database changes nothing.
TEST_P(Migrations, an_older_database_is_brought_up_to_date_and_keeps_its_rows) {
  auto opened = OpenConnection(database_->url());
  ASSERT_TRUE(opened.ok());
  Connection& db = *opened.value();
  ASSERT_TRUE(Migrate(db).ok());
  const std::vector<std::int64_t> latest = Versions(db);
  ASSERT_GE(latest.size(), 2u);
  ASSERT_TRUE(db.Execute("INSERT INTO tickets (ticket, player_id, idempotency_key, league, state,"
                         " created_at, last_seen) VALUES ('t', 'ava', 'k', 1, 'waiting', 1, 1)",
                         {}).ok());
  ASSERT_TRUE(db.Execute("DROP INDEX tickets_by_age", {}).ok());
  ASSERT_TRUE(db.Execute("DELETE FROM schema_migrations WHERE version = 2", {}).ok());

  ASSERT_TRUE(Migrate(db).ok());
  EXPECT_EQ(Versions(db), latest);
  EXPECT_FALSE(db.Execute("CREATE INDEX tickets_by_age ON tickets (league)", {}).ok())
      << "the index is back";
  auto kept = db.Query("SELECT player_id FROM tickets WHERE ticket = 't'", {});
  ASSERT_TRUE(kept.ok());
  ASSERT_EQ(kept.value().size(), 1u);
  EXPECT_EQ(kept.value().front().Text(0), "ava");
  EXPECT_TRUE(Migrate(db).ok());
  EXPECT_EQ(Versions(db), latest);
}

// Match ids of a database made before they came from a sequence (PostgreSQL) go on from the
// counter: a new match never takes an id an older one has.
TEST_P(Migrations, match_ids_go_on_from_the_counter_of_an_older_database) {
  auto opened = OpenConnection(database_->url());
  ASSERT_TRUE(opened.ok());
  Connection& db = *opened.value();
  ASSERT_TRUE(Migrate(db).ok());
  if (db.dialect() == SqlDialect::Postgres) {
    ASSERT_TRUE(db.Execute("DROP SEQUENCE match_ids", {}).ok());
  }
  ASSERT_TRUE(db.Execute("DELETE FROM schema_migrations WHERE version = 6", {}).ok());
  ASSERT_TRUE(db.Execute("UPDATE counters SET value = 41 WHERE name = 'match'", {}).ok());
  ASSERT_TRUE(Migrate(db).ok());

  MatchStore store(db);
  for (const char* player : {"ava", "ben"}) {
    ASSERT_TRUE(store.Join(player, "key", 1, std::string(32, player[0]), 1000, {}).ok());
  }
  auto claim = store.TryPair(std::string(32, 'b'), 1, "secret", 1000, {});
  ASSERT_TRUE(claim.ok() && claim.value()) << (claim.ok() ? "" : claim.error().message);
  EXPECT_EQ(claim.value()->match_id, 42);
}

ZELVARO_BOTH_STORAGES(Migrations);

}  // namespace
}  // namespace zelvaro::backend::testing
