#include "backend/store/SqliteConnection.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

namespace zelvaro::backend {
namespace {

// SQLite lets one writer in at a time, and a writer that finds the database locked waits in its
// busy handler, which sleeps a millisecond and more between tries: four workers writing at once
// spent most of their time asleep. The connections of one process to one file therefore queue
// on this lock before they write; only writers of other processes (the admin tool, say) still
// meet SQLite's lock.
std::shared_ptr<std::mutex> WriterLockFor(const std::string& path) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::weak_ptr<std::mutex>> registry;
  std::error_code ignored;
  const std::string key = std::filesystem::weakly_canonical(path, ignored).string();
  std::lock_guard guard(registry_mutex);
  std::shared_ptr<std::mutex> lock = registry[key].lock();
  if (!lock) {
    lock = std::make_shared<std::mutex>();
    registry[key] = lock;
  }
  return lock;
}

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(sqlite3* database, std::shared_ptr<std::mutex> writer_lock)
      : database_(database), writer_lock_(std::move(writer_lock)), writing_(*writer_lock_, std::defer_lock) {}
  ~SqliteConnection() override {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(database_);
  }

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }

  Result<SqlRows> Query(std::string_view sql, const std::vector<SqlValue>& params) override {
    auto prepared = Prepare(sql);
    if (!prepared) return prepared.error();
    sqlite3_stmt* statement = prepared.value();
    // A write outside a transaction takes the writer lock for itself.
    std::unique_lock<std::mutex> single_write;
    if (!writing_.owns_lock() && !sqlite3_stmt_readonly(statement)) {
      single_write = std::unique_lock(*writer_lock_);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) Bind(statement, static_cast<int>(i + 1), params[i]);
    SqlRows rows;
    for (;;) {
      int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) {
        std::string message = sqlite3_errmsg(database_);
        sqlite3_reset(statement);
        return MakeError("sqlite: " + message);
      }
      rows.push_back(ReadRow(statement));
    }
    sqlite3_reset(statement);
    return rows;
  }

  Result<void> Begin() override {
    if (writing_.owns_lock()) return MakeError("sqlite: a transaction is already open");
    writing_.lock();
    auto begun = Exec("BEGIN IMMEDIATE");
    if (!begun) writing_.unlock();
    return begun;
  }
  // A commit that fails leaves SQLite inside the transaction; it is rolled back, so the
  // connection is usable again and nothing half-done stays behind.
  Result<void> Commit() override {
    auto committed = Exec("COMMIT");
    if (!committed && !sqlite3_get_autocommit(database_)) (void)Exec("ROLLBACK");
    if (writing_.owns_lock()) writing_.unlock();
    return committed;
  }
  Result<void> Rollback() override {
    auto rolled_back = Exec("ROLLBACK");
    if (writing_.owns_lock()) writing_.unlock();
    return rolled_back;
  }
  Result<void> LockKey(std::int64_t) override { return {}; }

  Result<void> Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(database_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "unknown error";
      sqlite3_free(message);
      return MakeError("sqlite: " + text);
    }
    return {};
  }

 private:
  Result<sqlite3_stmt*> Prepare(std::string_view sql) {
    auto found = statements_.find(std::string(sql));
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(database_, sql.data(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      return MakeError(std::string("sqlite prepare: ") + sqlite3_errmsg(database_));
    }
    statements_.emplace(std::string(sql), statement);
    return statement;
  }

  static void Bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
    if (auto* number = std::get_if<std::int64_t>(&value)) {
      sqlite3_bind_int64(statement, index, *number);
    } else if (auto* real = std::get_if<double>(&value)) {
      sqlite3_bind_double(statement, index, *real);
    } else if (auto* text = std::get_if<std::string>(&value)) {
      sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                        SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(statement, index);
    }
  }

  static SqlRow ReadRow(sqlite3_stmt* statement) {
    SqlRow row;
    int count = sqlite3_column_count(statement);
    row.columns.reserve(count);
    for (int c = 0; c < count; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER: row.columns.emplace_back(sqlite3_column_int64(statement, c)); break;
        case SQLITE_FLOAT: row.columns.emplace_back(sqlite3_column_double(statement, c)); break;
        case SQLITE_NULL: row.columns.emplace_back(nullptr); break;
        default: {
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.columns.emplace_back(std::string(text, sqlite3_column_bytes(statement, c)));
        }
      }
    }
    return row;
  }

  sqlite3* database_;
  std::shared_ptr<std::mutex> writer_lock_;
  std::unique_lock<std::mutex> writing_;  // held from Begin until Commit or Rollback
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

Result<std::unique_ptr<Connection>> OpenSqlite(const std::string& path) {
  sqlite3* database = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &database, flags, nullptr) != SQLITE_OK) {
    std::string message = database ? sqlite3_errmsg(database) : "out of memory";
    sqlite3_close(database);
    return MakeError("cannot open sqlite database " + path + ": " + message);
  }
  sqlite3_busy_timeout(database, 10000);
  auto connection = std::make_unique<SqliteConnection>(database, WriterLockFor(path));
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                             "PRAGMA foreign_keys=ON"}) {
    auto done = connection->Exec(pragma);
    if (!done) return done.error();
  }
  return std::unique_ptr<Connection>(std::move(connection));
}

}  // namespace zelvaro::backend
