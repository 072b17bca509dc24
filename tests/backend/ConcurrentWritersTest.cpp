#include "backend/http/Answers.h"
#include "backend/http/Router.h"
#include "backend/store/Connection.h"
#include "tests/backend/TestBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace zelvaro::backend::testing {
namespace {

// Several connections of one process write at once, as the workers of one instance do: every
// transaction and every single write must land exactly once, none may fail on a locked
// database, and each connection reads what the others committed.
class ConcurrentWriters : public BackendTest {
 protected:
  // Runs `statements` on a connection of their own.
  void Prepare(std::initializer_list<const char*> statements) {
    auto setup = OpenConnection(database_->url());
    ASSERT_TRUE(setup.ok());
    for (const char* statement : statements) ASSERT_TRUE(setup.value()->Execute(statement, {}).ok());
  }

  // `rounds` rounds on each of `threads` threads, each thread on a connection of its own; a round
  // returns what went wrong in words ("" when nothing did), which ends its thread. Expects no
  // thread to have failed.
  void WriteFromThreads(int threads, int rounds,
                        const std::function<std::string(Connection&, int thread, int round)>& round) {
    std::vector<std::thread> running;
    std::vector<std::string> failures(threads);
    for (int t = 0; t < threads; ++t) {
      running.emplace_back([&, t] {
        auto connection = OpenConnection(database_->url());
        if (!connection) {
          failures[t] = connection.error().message;
          return;
        }
        for (int r = 0; r < rounds && failures[t].empty(); ++r) {
          failures[t] = round(*connection.value(), t, r);
        }
      });
    }
    for (auto& thread : running) thread.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  }

  SqlRows ReadBack(const std::string& sql) {
    auto reader = OpenConnection(database_->url());
    EXPECT_TRUE(reader.ok());
    if (!reader) return {};
    auto rows = reader.value()->Query(sql, {});
    EXPECT_TRUE(rows.ok());
    return rows ? std::move(rows).value() : SqlRows{};
  }
};

TEST_P(ConcurrentWriters, transactions_and_single_writes_of_many_connections_all_land) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 150;
  Prepare({"CREATE TABLE tally (name TEXT PRIMARY KEY, n BIGINT)",
           "INSERT INTO tally VALUES ('read_modify_write', 0), ('increment', 0)"});
  WriteFromThreads(kThreads, kRounds, [](Connection& db, int, int) -> std::string {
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
    return step ? "" : step.error().message;
  });
  SqlRows rows = ReadBack("SELECT name, n FROM tally ORDER BY name");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Int(1), kThreads * kRounds);
  EXPECT_EQ(rows[1].Int(1), kThreads * kRounds);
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

// A short read (QueryShort, which SQLite may run on its writer) sees what was committed before
// it, whether the writer is free or another connection's transaction holds it, never that
// transaction's writes, and does not wait for it.
TEST_P(ConcurrentWriters, a_short_read_sees_each_commit_and_never_an_open_transactions_writes) {
  Prepare({"CREATE TABLE notes (text TEXT)"});
  auto writer = OpenConnection(database_->url());
  auto reader = OpenConnection(database_->url());
  ASSERT_TRUE(writer.ok() && reader.ok());
  auto notes = [&] {
    auto read = std::async(std::launch::async, [&] {
      return reader.value()->QueryShort("SELECT text FROM notes ORDER BY text", {});
    });
    EXPECT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the read waited for the open transaction";
    auto rows = read.get();
    EXPECT_TRUE(rows.ok());
    std::vector<std::string> texts;
    if (rows) {
      for (const SqlRow& row : rows.value()) texts.push_back(row.Text(0));
    }
    return texts;
  };
  ASSERT_TRUE(writer.value()->Execute("INSERT INTO notes VALUES ('a first')", {}).ok());
  EXPECT_EQ(notes(), std::vector<std::string>{"a first"});
  Transaction open(*writer.value());
  ASSERT_TRUE(open.Begin().ok());
  ASSERT_TRUE(writer.value()->Execute("INSERT INTO notes VALUES ('b open')", {}).ok());
  EXPECT_EQ(notes(), std::vector<std::string>{"a first"});
  ASSERT_TRUE(open.Commit().ok());
  EXPECT_EQ(notes(), (std::vector<std::string>{"a first", "b open"}));
}

// Writes that fail or are undone in between the others' change nothing of theirs, and a write
// that returned is there for the next read of the same connection.
TEST_P(ConcurrentWriters, failed_and_undone_writes_among_the_others_leave_the_others_whole) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 100;
  constexpr std::int64_t kUndone = 1'000'000;
  Prepare({"CREATE TABLE items (id BIGINT PRIMARY KEY)", "INSERT INTO items VALUES (0)"});
  WriteFromThreads(kThreads, kRounds, [](Connection& db, int t, int round) -> std::string {
    const std::int64_t id = t * 1000 + round + 1;
    if (auto added = db.Execute("INSERT INTO items VALUES (?)", {id}); !added) {
      return added.error().message;
    }
    auto seen = db.Query("SELECT COUNT(*) FROM items WHERE id = ?", {id});
    if (!seen || seen.value().front().Int(0) != 1) return "a returned write was not there";
    if (db.Execute("INSERT INTO items VALUES (0)", {}).ok()) return "a duplicate landed";
    Transaction undone(db);
    if (!undone.Begin().ok() || !db.Execute("INSERT INTO items VALUES (?)", {kUndone + id}).ok()) {
      return "the undone transaction could not write";
    }
    return "";
  });
  SqlRows rows = ReadBack("SELECT COUNT(*), COALESCE(MAX(id), 0) FROM items");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().Int(0), 1 + kThreads * kRounds);
  EXPECT_LT(rows.front().Int(1), kUndone);
}

// The matchmaking queue's transactions skip the wait for the log's flush; they commit like any
// other, and the connection goes back to flushing for whatever it runs next.
TEST_P(ConcurrentWriters, an_unflushed_transaction_is_committed_and_leaves_the_connection_flushing) {
  auto connection = OpenConnection(database_->url());
  ASSERT_TRUE(connection.ok());
  Connection& db = *connection.value();
  ASSERT_TRUE(db.Execute("CREATE TABLE notes (text TEXT)", {}).ok());
  const bool postgres = db.dialect() == SqlDialect::Postgres;
  auto setting = [&db] {
    auto rows = db.Query("SELECT current_setting('synchronous_commit')", {});
    return rows && !rows.value().empty() ? rows.value().front().Text(0) : "";
  };
  // The test cluster runs without flushing at all; a deployment flushes.
  if (postgres) {
    ASSERT_TRUE(db.Execute("SET synchronous_commit TO on", {}).ok());
  }
  Transaction transaction(db);
  ASSERT_TRUE(transaction.BeginUnflushed().ok());
  ASSERT_TRUE(db.Execute("INSERT INTO notes VALUES ('queued')", {}).ok());
  if (postgres) {
    EXPECT_EQ(setting(), "off");
  }
  ASSERT_TRUE(transaction.Commit().ok());
  if (postgres) {
    EXPECT_EQ(setting(), "on");
  }
  SqlRows rows = ReadBack("SELECT text FROM notes");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.front().Text(0), "queued");
}

// The same with a key locked in the same step: another connection cannot take the key until
// the commit, and the connection is usable after a step that failed half way.
TEST_P(ConcurrentWriters, an_unflushed_locked_transaction_holds_its_key_until_it_commits) {
  auto connection = OpenConnection(database_->url());
  auto other = OpenConnection(database_->url());
  ASSERT_TRUE(connection.ok() && other.ok());
  Connection& db = *connection.value();
  if (db.dialect() != SqlDialect::Postgres) GTEST_SKIP() << "SQLite's writer excludes the others";
  auto other_takes = [&other] {
    auto rows = other.value()->Query("SELECT CASE WHEN pg_try_advisory_lock(77) THEN 1 ELSE 0 END",
                                     {});
    const bool taken = rows && rows.value().front().Int(0) == 1;
    if (taken) (void)other.value()->Execute("SELECT pg_advisory_unlock(77)", {});
    return taken;
  };
  {
    Transaction transaction(db);
    ASSERT_TRUE(transaction.BeginUnflushedLocked(77).ok());
    EXPECT_FALSE(other_takes()) << "held inside the transaction";
    ASSERT_TRUE(transaction.Commit().ok());
  }
  EXPECT_TRUE(other_takes()) << "let go at the commit";

  // A lock that cannot be had ends the step with an error; its transaction is gone with it.
  ASSERT_TRUE(other.value()->Execute("SET lock_timeout TO 0", {}).ok());
  ASSERT_TRUE(db.Execute("SET lock_timeout TO '50ms'", {}).ok());
  ASSERT_TRUE(other.value()->Execute("SELECT pg_advisory_lock(77)", {}).ok());
  {
    Transaction transaction(db);
    EXPECT_FALSE(transaction.BeginUnflushedLocked(77).ok());
  }
  ASSERT_TRUE(other.value()->Execute("SELECT pg_advisory_unlock(77)", {}).ok());
  auto after = db.Query("SELECT 1", {});
  ASSERT_TRUE(after.ok()) << after.error().message;
  Transaction again(db);
  EXPECT_TRUE(again.BeginUnflushedLocked(77).ok());
  EXPECT_TRUE(again.Commit().ok());
}

// A statement job under a key, run on a connection, waits for the key and lets it go with its
// commit, as it does on a channel.
TEST_P(ConcurrentWriters, a_locked_statement_job_takes_its_key_for_its_transaction) {
  auto connection = OpenConnection(database_->url());
  auto other = OpenConnection(database_->url());
  ASSERT_TRUE(connection.ok() && other.ok());
  if (connection.value()->dialect() != SqlDialect::Postgres) {
    GTEST_SKIP() << "SQLite's writer excludes the others";
  }
  StatementJob job{"[Test]", Statement{"SELECT 1", {}},
                   [](SqlRows rows) { return StatementStep(JsonAnswer(Json(rows.size()))); }};
  job.lock_key = 78;
  ASSERT_TRUE(other.value()->Execute("SELECT pg_advisory_lock(78)", {}).ok());
  auto run = std::async(std::launch::async, [&] { return RunStatement(job, *connection.value()); });
  bool waits = false;
  for (int attempt = 0; attempt < 3000 && !waits; ++attempt) {
    auto waiting = other.value()->Query(
        "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted", {});
    ASSERT_TRUE(waiting.ok());
    waits = waiting.value().front().Int(0) == 1;
  }
  EXPECT_TRUE(waits) << "the job did not wait for its key";
  ASSERT_TRUE(other.value()->Execute("SELECT pg_advisory_unlock(78)", {}).ok());
  auto answer = run.get();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
  auto free = other.value()->Query("SELECT CASE WHEN pg_try_advisory_lock(78) THEN 1 ELSE 0 END", {});
  ASSERT_TRUE(free.ok());
  EXPECT_EQ(free.value().front().Int(0), 1) << "the key was kept after the commit";
}

ZELVARO_BOTH_STORAGES(ConcurrentWriters);

TEST(SqliteStorage, an_in_memory_database_is_refused_because_the_pool_could_not_share_it) {
  auto opened = OpenConnection("sqlite::memory:");
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("file path"), std::string::npos);
}

}  // namespace
}  // namespace zelvaro::backend::testing
