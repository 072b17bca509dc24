#include "backend/store/Connection.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zelvaro::backend::testing {
namespace {

// Several connections of one process write at once, as the workers of one instance do: every
// transaction and every single write must land exactly once, none may fail on a locked
// database, and each connection reads what the others committed.
class ConcurrentWriters : public BackendTest {};

TEST_P(ConcurrentWriters, transactions_and_single_writes_of_many_connections_all_land) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 150;
  {
    auto setup = OpenConnection(database_->url());
    ASSERT_TRUE(setup.ok());
    ASSERT_TRUE(setup.value()->Execute("CREATE TABLE tally (name TEXT PRIMARY KEY, n BIGINT)", {}).ok());
    ASSERT_TRUE(setup.value()->Execute("INSERT INTO tally VALUES ('read_modify_write', 0), ('increment', 0)", {}).ok());
  }
  std::vector<std::thread> threads;
  std::vector<std::string> failures(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto connection = OpenConnection(database_->url());
      if (!connection) {
        failures[t] = connection.error().message;
        return;
      }
      Connection& db = *connection.value();
      for (int round = 0; round < kRounds && failures[t].empty(); ++round) {
        // Read, then write what was read plus one, under the key lock competing writers take:
        // lost updates show as a short total.
        Transaction transaction(db);
        auto step = [&]() -> Result<void> {
          if (auto begun = transaction.Begin(); !begun) return begun;
          if (auto locked = db.LockKey(42); !locked) return locked;
          auto rows = db.Query("SELECT n FROM tally WHERE name = 'read_modify_write'", {});
          if (!rows) return rows.error();
          auto written = db.Execute("UPDATE tally SET n = ? WHERE name = 'read_modify_write'",
                                    {rows.value().front().Int(0) + 1});
          if (!written) return written;
          if (auto committed = transaction.Commit(); !committed) return committed;
          return db.Execute("UPDATE tally SET n = n + 1 WHERE name = 'increment'", {});
        }();
        if (!step) failures[t] = step.error().message;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  auto reader = OpenConnection(database_->url());
  ASSERT_TRUE(reader.ok());
  auto rows = reader.value()->Query("SELECT name, n FROM tally ORDER BY name", {});
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows.value().size(), 2u);
  EXPECT_EQ(rows.value()[0].Int(1), kThreads * kRounds);
  EXPECT_EQ(rows.value()[1].Int(1), kThreads * kRounds);
}

TEST_P(ConcurrentWriters, a_transaction_dropped_uncommitted_rolls_back_and_frees_the_writer) {
  auto connection = OpenConnection(database_->url());
  ASSERT_TRUE(connection.ok());
  Connection& db = *connection.value();
  ASSERT_TRUE(db.Execute("CREATE TABLE notes (text TEXT)", {}).ok());
  {
    Transaction transaction(db);
    ASSERT_TRUE(transaction.Begin().ok());
    ASSERT_TRUE(db.Execute("INSERT INTO notes VALUES ('never committed')", {}).ok());
  }
  auto other = OpenConnection(database_->url());
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(other.value()->Execute("INSERT INTO notes VALUES ('kept')", {}).ok())
      << "the rolled-back transaction released the writer";
  auto rows = db.Query("SELECT text FROM notes", {});
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows.value().size(), 1u);
  EXPECT_EQ(rows.value().front().Text(0), "kept");
}

// Writes that fail or are undone in between the others' change nothing of theirs, and a write
// that returned is there for the next read of the same connection.
TEST_P(ConcurrentWriters, failed_and_undone_writes_among_the_others_leave_the_others_whole) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 100;
  constexpr std::int64_t kUndone = 1'000'000;
  {
    auto setup = OpenConnection(database_->url());
    ASSERT_TRUE(setup.ok());
    ASSERT_TRUE(setup.value()->Execute("CREATE TABLE items (id BIGINT PRIMARY KEY)", {}).ok());
    ASSERT_TRUE(setup.value()->Execute("INSERT INTO items VALUES (0)", {}).ok());
  }
  std::vector<std::thread> threads;
  std::vector<std::string> failures(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto connection = OpenConnection(database_->url());
      if (!connection) {
        failures[t] = connection.error().message;
        return;
      }
      Connection& db = *connection.value();
      for (int round = 0; round < kRounds && failures[t].empty(); ++round) {
        const std::int64_t id = t * 1000 + round + 1;
        if (auto added = db.Execute("INSERT INTO items VALUES (?)", {id}); !added) {
          failures[t] = added.error().message;
          break;
        }
        auto seen = db.Query("SELECT COUNT(*) FROM items WHERE id = ?", {id});
        if (!seen || seen.value().front().Int(0) != 1) failures[t] = "a returned write was not there";
        if (db.Execute("INSERT INTO items VALUES (0)", {}).ok()) failures[t] = "a duplicate landed";
        Transaction undone(db);
        if (!undone.Begin().ok() || !db.Execute("INSERT INTO items VALUES (?)", {kUndone + id}).ok()) {
          failures[t] = "the undone transaction could not write";
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  auto reader = OpenConnection(database_->url());
  ASSERT_TRUE(reader.ok());
  auto rows = reader.value()->Query(
      "SELECT COUNT(*), COALESCE(MAX(id), 0) FROM items", {});
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(rows.value().front().Int(0), 1 + kThreads * kRounds);
  EXPECT_LT(rows.value().front().Int(1), kUndone);
}

ZELVARO_BOTH_STORAGES(ConcurrentWriters);

TEST(SqliteStorage, an_in_memory_database_is_refused_because_the_pool_could_not_share_it) {
  auto opened = OpenConnection("sqlite::memory:");
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("file path"), std::string::npos);
}

}  // namespace
}  // namespace zelvaro::backend::testing
