#pragma once

#include "common/base/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelvaro::backend {

// A bound parameter or a column value. PostgreSQL columns arrive as text; the accessors of
// SqlRow convert, so callers read the same way from both databases.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct SqlRow {
  std::vector<SqlValue> columns;

  bool IsNull(std::size_t index) const;
  std::int64_t Int(std::size_t index) const;
  double Real(std::size_t index) const;
  std::string Text(std::size_t index) const;
};

using SqlRows = std::vector<SqlRow>;

// A statement with its parameters, to run now on a connection or to send on a channel.
struct Statement {
  std::string_view sql;  // a literal: it outlives the statement
  std::vector<SqlValue> params;
};

enum class SqlDialect { Sqlite, Postgres };

// One database connection, used by one thread at a time. Statements are written once with "?"
// placeholders and are always prepared (and cached per connection); values travel only as bound
// parameters, never inside the statement text.
class Connection {
 public:
  virtual ~Connection() = default;

  virtual SqlDialect dialect() const = 0;
  virtual Result<SqlRows> Query(std::string_view sql, const std::vector<SqlValue>& params) = 0;
  // A read of a few rows that usually follows writes (a queue poll). SQLite runs it on its
  // writer's handle when the writer is free: a reading handle drops its cache at every commit,
  // the writer's stays warm. Only for reads short enough to hold the writer up for.
  virtual Result<SqlRows> QueryShort(std::string_view sql, const std::vector<SqlValue>& params) {
    return Query(sql, params);
  }
  // Starts a transaction that will write: SQLite takes its write lock at once, so that two
  // writers never deadlock upgrading a read lock.
  virtual Result<void> Begin() = 0;
  // A transaction of state a crash may lose without harm (the matchmaking queue: its players
  // just search again), whose commit does not wait for the database's log to reach the disk.
  // A crash of the database loses at most its last fraction of a second, never a part of one
  // transaction: what SQLite's commits (log written, not flushed) already give every write.
  virtual Result<void> BeginUnflushed() { return Begin(); }
  // BeginUnflushed, then LockKey(key): one round trip on PostgreSQL.
  virtual Result<void> BeginUnflushedLocked(std::int64_t key) {
    if (auto begun = BeginUnflushed(); !begun) return begun;
    return LockKey(key);
  }
  virtual Result<void> Commit() = 0;
  virtual Result<void> Rollback() = 0;
  // Inside a transaction: waits until no other connection holds the same key, until commit or
  // rollback. Serialises competing writers across back-end instances (PostgreSQL); SQLite's
  // write transaction already excludes every other writer.
  virtual Result<void> LockKey(std::int64_t key) = 0;

  // Hands `work` to the database's writer, which runs it among other callers' writes (each
  // undone alone when its work returns false) and calls `done` once the commit that holds them
  // is made, with its outcome (at once, and fine, for work that returned false). Neither waits
  // for the other: `done` runs on the writer's thread (or on the caller's, before Submit returns,
  // when the writer was free) and must not block; `work` gets a
  // connection that runs on the writer and must make only a few short statements. False when
  // the database has no such writer (the caller then runs `work` itself).
  using WriteWork = std::function<bool(Connection&)>;
  using WriteDone = std::function<void(Result<void>)>;
  virtual bool Submit(WriteWork work, WriteDone done) {
    (void)work;
    (void)done;
    return false;
  }

  // With `defer` on, Commit and a single write return before the commit that holds them is
  // made (where the database groups commits); a later read of this connection waits for it, and
  // AfterCommits hands the wait over. For a caller that answers only once its writes are stored.
  virtual void DeferCommits(bool defer) { (void)defer; }
  // Calls `done`, as Submit does, once the writes this connection deferred are committed, and
  // returns true; false, without calling it, when none is waiting.
  virtual bool AfterCommits(WriteDone done) {
    (void)done;
    return false;
  }

  Result<void> Execute(std::string_view sql, const std::vector<SqlValue>& params) {
    auto rows = Query(sql, params);
    if (!rows) return rows.error();
    return {};
  }
};

// Rolls back on destruction unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& connection) : connection_(connection) {}
  ~Transaction() {
    if (active_) (void)connection_.Rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  Result<void> Begin() {
    auto begun = connection_.Begin();
    active_ = begun.ok();
    return begun;
  }
  Result<void> BeginUnflushed() {
    auto begun = connection_.BeginUnflushed();
    active_ = begun.ok();
    return begun;
  }
  Result<void> BeginUnflushedLocked(std::int64_t key) {
    auto begun = connection_.BeginUnflushedLocked(key);
    active_ = begun.ok();
    return begun;
  }
  Result<void> Commit() {
    active_ = false;
    return connection_.Commit();
  }

 private:
  Connection& connection_;
  bool active_ = false;
};

// Runs the statements between Begin and Commit as one transaction where that costs less than
// running each alone. On SQLite that is one lock and one commit on the writer, whose page cache
// stays warm, instead of a read transaction for each read on a handle whose cache every write
// empties. On PostgreSQL each statement stays a transaction of its own, which spares the round
// trips of BEGIN and COMMIT. Callers group statements that are correct one at a time and never
// hold a group across slow work: on SQLite it keeps every other writer out.
class StatementGroup {
 public:
  explicit StatementGroup(Connection& connection)
      : transaction_(connection), grouped_(connection.dialect() == SqlDialect::Sqlite) {}

  Result<void> Begin() { return grouped_ ? transaction_.Begin() : Result<void>(); }
  Result<void> Commit() { return grouped_ ? transaction_.Commit() : Result<void>(); }

 private:
  Transaction transaction_;
  bool grouped_;
};

// "sqlite:<path>" or "postgresql://..." (a libpq connection URI).
Result<std::unique_ptr<Connection>> OpenConnection(const std::string& url);

}  // namespace zelvaro::backend
