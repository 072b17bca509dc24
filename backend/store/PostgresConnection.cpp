#include "backend/store/PostgresConnection.h"

#include "backend/store/PostgresValues.h"

#include <chrono>
#include <thread>
#include <unordered_map>

namespace zelvaro::backend {
namespace {

void IgnoreNotice(void*, const char*) {}

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(PGconn* connection) : connection_(connection) {
    PQsetNoticeProcessor(connection_, IgnoreNotice, nullptr);
  }
  ~PostgresConnection() override { PQfinish(connection_); }

  SqlDialect dialect() const override { return SqlDialect::Postgres; }

  // A server restart leaves every pooled connection dead, and libpq notices only when a
  // statement fails. Outside a transaction nothing has been done yet on the connection, so one
  // fresh connection and one more try are safe; inside one, the transaction is lost and the
  // request fails as before.
  Result<SqlRows> Query(std::string_view sql, const std::vector<SqlValue>& params) override {
    auto rows = QueryOnce(sql, params);
    if (!rows && !in_transaction_ && Reconnected()) rows = QueryOnce(sql, params);
    return rows;
  }

  Result<void> Begin() override { return BeginWith("BEGIN"); }
  // One round trip: both statements go in one simple query.
  Result<void> BeginUnflushed() override {
    return BeginWith("BEGIN; SET LOCAL synchronous_commit TO OFF");
  }
  // The key is a number, written into the text as one.
  Result<void> BeginUnflushedLocked(std::int64_t key) override {
    return BeginWith("BEGIN; SET LOCAL synchronous_commit TO OFF; SELECT pg_advisory_xact_lock(" +
                     std::to_string(key) + ")");
  }
  Result<void> Commit() override {
    in_transaction_ = false;
    return Simple("COMMIT");
  }
  Result<void> Rollback() override {
    in_transaction_ = false;
    return Simple("ROLLBACK");
  }
  Result<void> LockKey(std::int64_t key) override {
    return Execute("SELECT pg_advisory_xact_lock(CAST(? AS BIGINT))", {key});
  }

 private:
  // True when the connection had been lost and is good again. A restarting server refuses
  // connections for a moment: the request waits up to about three seconds for it instead of
  // failing.
  bool Reconnected() {
    if (PQstatus(connection_) == CONNECTION_OK) return false;
    statements_.clear();
    for (int attempt = 0; attempt < 30; ++attempt) {
      PQreset(connection_);
      if (PQstatus(connection_) == CONNECTION_OK) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  Result<SqlRows> QueryOnce(std::string_view sql, const std::vector<SqlValue>& params) {
    auto name = Prepare(sql);
    if (!name) return name.error();
    const ParamTexts texts(params);
    PGresult* result = PQexecPrepared(connection_, name.value().c_str(), texts.count(),
                                      texts.values(), nullptr, nullptr, 0);
    return Collect(result);
  }

  Result<std::string> Prepare(std::string_view sql) {
    if (PQstatus(connection_) != CONNECTION_OK) {
      PQreset(connection_);
      statements_.clear();
      if (PQstatus(connection_) != CONNECTION_OK) return MakeError("postgresql: connection lost");
    }
    auto found = statements_.find(std::string(sql));
    if (found != statements_.end()) return found->second;
    std::string name = "s" + std::to_string(statements_.size() + 1);
    std::string text = NumberPlaceholders(sql);
    PGresult* result = PQprepare(connection_, name.c_str(), text.c_str(), 0, nullptr);
    auto prepared = Collect(result);
    if (!prepared) return prepared.error();
    statements_.emplace(std::string(sql), name);
    return name;
  }

  // A failure after the BEGIN leaves its transaction open: it is rolled back at once.
  Result<void> BeginWith(const std::string& sql) {
    auto begun = Simple(sql);
    if (!begun && Reconnected()) begun = Simple(sql);
    if (!begun && PQstatus(connection_) == CONNECTION_OK) (void)Simple("ROLLBACK");
    in_transaction_ = begun.ok();
    return begun;
  }

  Result<void> Simple(const std::string& sql) {
    auto rows = Collect(PQexec(connection_, sql.c_str()));
    if (!rows) return rows.error();
    return {};
  }

  Result<SqlRows> Collect(PGresult* result) {
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection_);
      PQclear(result);
      return MakeError("postgresql: " + message);
    }
    SqlRows rows = RowsOf(result);
    PQclear(result);
    return rows;
  }

  PGconn* connection_;
  std::unordered_map<std::string, std::string> statements_;
  bool in_transaction_ = false;
};

}  // namespace

Result<std::unique_ptr<Connection>> OpenPostgres(const std::string& uri) {
  PGconn* connection = PQconnectdb(uri.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    std::string message = PQerrorMessage(connection);
    PQfinish(connection);
    return MakeError("cannot connect to postgresql: " + message);
  }
  return std::unique_ptr<Connection>(std::make_unique<PostgresConnection>(connection));
}

}  // namespace zelvaro::backend
