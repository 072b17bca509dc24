#include "backend/store/PostgresChannel.h"

#include "backend/store/PostgresValues.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include <chrono>
#include <deque>
#include <optional>
#include <unordered_map>

namespace zelvaro::backend {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;
using Descriptor = asio::posix::stream_descriptor;

void IgnoreNotice(void*, const char*) {}

// Writes without blocking and takes statements while earlier ones still run.
bool MakePipelined(PGconn* connection) {
  PQsetNoticeProcessor(connection, IgnoreNotice, nullptr);
  return PQsetnonblocking(connection, 1) == 0 && PQenterPipelineMode(connection) == 1;
}

// The URI's connection with, unflushed, the commits that do not wait for the disk; at once
// (blocking) or started for PQconnectPoll.
PGconn* Connect(const std::string& uri, const ChannelOptions& options, bool at_once) {
  const char* keys[] = {"dbname", options.flush ? nullptr : "options", nullptr};
  const char* values[] = {uri.c_str(), "-c synchronous_commit=off", nullptr};
  return at_once ? PQconnectdbParams(keys, values, 1) : PQconnectStartParams(keys, values, 1);
}

Error LostError() { return MakeError("postgresql: connection lost"); }

class PostgresChannel final : public StatementChannel {
 public:
  PostgresChannel(std::string uri, asio::io_context& io, PGconn* connection,
                  ChannelOptions options)
      : uri_(std::move(uri)), socket_(io), options_(options) {
    Adopt(connection);
  }
  ~PostgresChannel() override { Close(); }

  bool Send(std::string_view sql, const std::vector<SqlValue>& params, Done done) override {
    if (!Ready() || !Write(sql, params, std::move(done))) return false;
    EndTransaction();
    return true;
  }

  // The lock and the statement between two syncs: one transaction, whose end frees the lock.
  bool SendLocked(std::int64_t key, std::string_view sql, const std::vector<SqlValue>& params,
                  Done done) override {
    if (!Ready() || !Write("SELECT pg_advisory_xact_lock(?)", {key}, nullptr) ||
        !Write(sql, params, std::move(done))) {
      return false;
    }
    EndTransaction();
    return true;
  }

  void Close() override {
    closed_ = true;
    Lost();
    if (connecting_) {
      if (socket_.is_open()) socket_.release();
      PQfinish(connecting_);
      connecting_ = nullptr;
    }
  }

 private:
  // One statement sent: its prepare (the first time the text is sent) and the statement, answered
  // in that order, and answered for good by the sync that ends its transaction.
  struct Pending {
    std::string prepared_key;  // the text prepared with it, forgotten if the prepare fails
    bool awaiting_prepare;
    Done done;  // empty for a statement whose rows nobody waits for (a lock)
    SqlRows rows = {};
    std::optional<Error> error = std::nullopt;
  };

  // Whether statements can be written now; starts connecting again when not.
  bool Ready() {
    if (closed_) return false;
    if (!connection_) Reconnect();
    return connection_ != nullptr;
  }

  // Writes one statement (and its prepare the first time its text is sent); `done`, when set,
  // gets its rows. False when the connection was lost on the way (what waited has failed).
  bool Write(std::string_view sql, const std::vector<SqlValue>& params, Done done) {
    std::string key(sql);
    auto found = statements_.find(key);
    const bool prepare = found == statements_.end();
    const std::string name = prepare ? "c" + std::to_string(++prepared_) : found->second;
    const ParamTexts texts(params);
    const bool sent =
        (!prepare || PQsendPrepare(connection_, name.c_str(), NumberPlaceholders(sql).c_str(), 0,
                                   nullptr)) &&
        PQsendQueryPrepared(connection_, name.c_str(), texts.count(), texts.values(), nullptr,
                            nullptr, 0);
    if (!sent) {
      Lost();
      return false;
    }
    if (prepare) statements_.emplace(key, name);
    pending_.push_back(Pending{prepare ? std::move(key) : std::string(), prepare, std::move(done)});
    ++unsynced_;
    return true;
  }

  // After the statements of one transaction: ends it (or, grouping, leaves it to the sync
  // that ends the commit on its way) and sends what was written.
  void EndTransaction() {
    if (!options_.group_commits || syncs_.empty()) Sync();
    if (connection_) Flush();
    AwaitResults();
  }

  void Adopt(PGconn* connection) {
    if (!MakePipelined(connection)) {
      PQfinish(connection);
      lost_at_ = std::chrono::steady_clock::now();
      return;
    }
    connection_ = connection;
    error_code ignored;
    socket_.assign(PQsocket(connection_), ignored);
  }

  // Ends the transaction of the statements sent since the last sync. Grouping, the statements
  // sent while it commits are run at once but wait for its end to be ended in turn, all in one
  // commit: under load one disk flush stands for many writes, as the database's own group
  // commit does for many connections.
  void Sync() {
    if (!PQpipelineSync(connection_)) return Lost();
    syncs_.push_back(unsynced_);
    unsynced_ = 0;
  }

  // The statements of the transaction that has just ended: the rows of each when it was
  // committed, the error for every one of them when it was not (one failed statement undoes
  // them all: each is then run again elsewhere, on its own).
  void Settle() {
    std::vector<Pending> settled;
    const std::size_t count = syncs_.empty() ? 0 : syncs_.front();
    if (!syncs_.empty()) syncs_.pop_front();
    for (std::size_t i = 0; i < count && !pending_.empty(); ++i) {
      settled.push_back(std::move(pending_.front()));
      pending_.pop_front();
    }
    std::optional<Error> failure;
    for (const Pending& pending : settled) {
      if (pending.error && !failure) failure = pending.error;
    }
    if (unsynced_ > 0 && syncs_.empty()) Sync();
    if (connection_) Flush();
    for (Pending& pending : settled) {
      if (!pending.done) continue;
      if (failure) {
        pending.done(*failure);
      } else {
        pending.done(std::move(pending.rows));
      }
    }
  }

  // Writes what libpq still holds, waiting for the socket to take it.
  void Flush() {
    const int left = PQflush(connection_);
    if (left < 0) return Lost();
    if (left == 0 || writing_) return;
    writing_ = true;
    socket_.async_wait(Descriptor::wait_write, [this](error_code error) {
      writing_ = false;
      if (!error && connection_) Flush();
    });
  }

  void AwaitResults() {
    if (reading_ || pending_.empty() || !connection_) return;
    reading_ = true;
    socket_.async_wait(Descriptor::wait_read, [this](error_code error) {
      reading_ = false;
      if (!error && connection_) ReadResults();
    });
  }

  void ReadResults() {
    if (!PQconsumeInput(connection_)) return Lost();
    int ends_in_a_row = 0;
    while (connection_ && !pending_.empty() && !PQisBusy(connection_)) {
      PGresult* result = PQgetResult(connection_);
      if (!result) {
        // The end of one command's results (a prepare's, then its statement's; aborted ones
        // too). A sync's result has none.
        if (reading_at_ < pending_.size()) {
          Pending& current = pending_[reading_at_];
          if (current.awaiting_prepare) {
            current.awaiting_prepare = false;
          } else {
            ++reading_at_;
          }
        }
        if (++ends_in_a_row > 2) break;
        continue;
      }
      ends_in_a_row = 0;
      const ExecStatusType status = PQresultStatus(result);
      if (status == PGRES_PIPELINE_SYNC) {
        PQclear(result);
        reading_at_ = 0;
        Settle();
        continue;
      }
      if (reading_at_ < pending_.size()) {
        Pending& current = pending_[reading_at_];
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
          if (!current.awaiting_prepare) current.rows = RowsOf(result);
        } else {
          if (current.awaiting_prepare) statements_.erase(current.prepared_key);
          if (!current.error) {
            current.error = MakeError(
                status == PGRES_PIPELINE_ABORTED
                    ? std::string("postgresql: undone with a failed statement")
                    : "postgresql: " + std::string(PQresultErrorMessage(result)));
          }
        }
      }
      PQclear(result);
    }
    if (connection_ && PQstatus(connection_) == CONNECTION_BAD) return Lost();
    AwaitResults();
  }

  // Fails what waits and drops the connection; a later Send starts connecting again.
  void Lost() {
    std::deque<Pending> failed;
    failed.swap(pending_);
    reading_at_ = 0;
    syncs_.clear();
    unsynced_ = 0;
    if (connection_) {
      if (socket_.is_open()) socket_.release();
      PQfinish(connection_);
      connection_ = nullptr;
      lost_at_ = std::chrono::steady_clock::now();
    }
    statements_.clear();
    for (Pending& pending : failed) {
      if (pending.done) pending.done(LostError());
    }
  }

  // libpq's non-blocking connect, one step each time the socket is ready as it asks.
  void Reconnect() {
    const auto now = std::chrono::steady_clock::now();
    if (closed_ || connecting_ || now - lost_at_ < options_.reconnect_every) return;
    lost_at_ = now;
    connecting_ = Connect(uri_, options_, false);
    if (!connecting_ || PQstatus(connecting_) == CONNECTION_BAD) return GiveUpConnecting();
    ConnectStep(PGRES_POLLING_WRITING);
  }

  void ConnectStep(PostgresPollingStatusType wanted) {
    error_code error;
    socket_.assign(PQsocket(connecting_), error);
    if (error) return GiveUpConnecting();
    const auto wait = wanted == PGRES_POLLING_READING ? Descriptor::wait_read
                                                      : Descriptor::wait_write;
    socket_.async_wait(wait, [this](error_code waited) {
      if (!connecting_) return;
      // libpq may close and open another socket in the next step.
      socket_.release();
      if (waited) return GiveUpConnecting();
      const PostgresPollingStatusType status = PQconnectPoll(connecting_);
      if (status == PGRES_POLLING_FAILED) return GiveUpConnecting();
      if (status != PGRES_POLLING_OK) return ConnectStep(status);
      PGconn* connected = connecting_;
      connecting_ = nullptr;
      Adopt(connected);
    });
  }

  void GiveUpConnecting() {
    if (socket_.is_open()) socket_.release();
    PQfinish(connecting_);
    connecting_ = nullptr;
  }

  std::string uri_;
  Descriptor socket_;
  const ChannelOptions options_;
  PGconn* connection_ = nullptr;
  PGconn* connecting_ = nullptr;
  std::unordered_map<std::string, std::string> statements_;  // text -> prepared name
  std::uint64_t prepared_ = 0;
  std::deque<Pending> pending_;
  std::size_t reading_at_ = 0;  // the pending statement whose results come next
  std::deque<std::size_t> syncs_;  // the statements of each sync sent, not yet read, in order
  std::size_t unsynced_ = 0;       // the statements after them
  bool reading_ = false;
  bool writing_ = false;
  bool closed_ = false;
  std::chrono::steady_clock::time_point lost_at_{};
};

}  // namespace

Result<std::unique_ptr<StatementChannel>> OpenPostgresChannel(const std::string& uri,
                                                               asio::io_context& io,
                                                               ChannelOptions options) {
  PGconn* connection = Connect(uri, options, true);
  if (PQstatus(connection) != CONNECTION_OK) {
    std::string message = PQerrorMessage(connection);
    PQfinish(connection);
    return MakeError("cannot connect to postgresql: " + message);
  }
  return std::unique_ptr<StatementChannel>(
      std::make_unique<PostgresChannel>(uri, io, connection, options));
}

}  // namespace zelvaro::backend
