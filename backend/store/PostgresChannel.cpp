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

constexpr auto kReconnectEvery = std::chrono::seconds(1);

void IgnoreNotice(void*, const char*) {}

// Writes without blocking and takes statements while earlier ones still run.
bool MakePipelined(PGconn* connection) {
  PQsetNoticeProcessor(connection, IgnoreNotice, nullptr);
  return PQsetnonblocking(connection, 1) == 0 && PQenterPipelineMode(connection) == 1;
}

Error LostError() { return MakeError("postgresql: connection lost"); }

class PostgresChannel final : public StatementChannel {
 public:
  PostgresChannel(std::string uri, asio::io_context& io, PGconn* connection)
      : uri_(std::move(uri)), socket_(io) {
    Adopt(connection);
  }
  ~PostgresChannel() override { Close(); }

  bool Send(std::string_view sql, const std::vector<SqlValue>& params, Done done) override {
    if (closed_) return false;
    if (!connection_) {
      Reconnect();
      return false;
    }
    std::string key(sql);
    auto found = statements_.find(key);
    const bool prepare = found == statements_.end();
    const std::string name = prepare ? "c" + std::to_string(++prepared_) : found->second;
    const ParamTexts texts(params);
    const bool sent =
        (!prepare || PQsendPrepare(connection_, name.c_str(), NumberPlaceholders(sql).c_str(), 0,
                                   nullptr)) &&
        PQsendQueryPrepared(connection_, name.c_str(), texts.count(), texts.values(), nullptr,
                            nullptr, 0) &&
        PQpipelineSync(connection_);
    if (!sent) {
      Lost();
      return false;
    }
    if (prepare) statements_.emplace(key, name);
    pending_.push_back(Pending{prepare ? std::move(key) : std::string(), prepare, std::move(done)});
    Flush();
    AwaitResults();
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
  // One statement sent: its prepare (the first time the text is sent), the statement itself and
  // the sync that ends its transaction, answered in that order.
  struct Pending {
    std::string prepared_key;  // the text prepared with it, forgotten if the prepare fails
    bool awaiting_prepare;
    Done done;
    SqlRows rows = {};
    std::optional<Error> error = std::nullopt;
  };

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
      Pending& front = pending_.front();
      if (!result) {
        // The end of one command's results: the prepare's, then the statement's.
        front.awaiting_prepare = false;
        if (++ends_in_a_row > 2) break;
        continue;
      }
      ends_in_a_row = 0;
      const ExecStatusType status = PQresultStatus(result);
      if (status == PGRES_PIPELINE_SYNC) {
        PQclear(result);
        Pending done = std::move(front);
        pending_.pop_front();
        if (done.error) {
          done.done(std::move(*done.error));
        } else {
          done.done(std::move(done.rows));
        }
        continue;
      }
      if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        if (!front.awaiting_prepare) front.rows = RowsOf(result);
      } else {
        if (front.awaiting_prepare) statements_.erase(front.prepared_key);
        if (!front.error) {
          front.error = MakeError(status == PGRES_PIPELINE_ABORTED
                                      ? std::string("postgresql: the statement was not run")
                                      : "postgresql: " + std::string(PQresultErrorMessage(result)));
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
    if (connection_) {
      if (socket_.is_open()) socket_.release();
      PQfinish(connection_);
      connection_ = nullptr;
      lost_at_ = std::chrono::steady_clock::now();
    }
    statements_.clear();
    for (Pending& pending : failed) pending.done(LostError());
  }

  // libpq's non-blocking connect, one step each time the socket is ready as it asks.
  void Reconnect() {
    const auto now = std::chrono::steady_clock::now();
    if (closed_ || connecting_ || now - lost_at_ < kReconnectEvery) return;
    lost_at_ = now;
    connecting_ = PQconnectStart(uri_.c_str());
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
  PGconn* connection_ = nullptr;
  PGconn* connecting_ = nullptr;
  std::unordered_map<std::string, std::string> statements_;  // text -> prepared name
  std::uint64_t prepared_ = 0;
  std::deque<Pending> pending_;
  bool reading_ = false;
  bool writing_ = false;
  bool closed_ = false;
  std::chrono::steady_clock::time_point lost_at_{};
};

}  // namespace

Result<std::unique_ptr<StatementChannel>> OpenPostgresChannel(const std::string& uri,
                                                               asio::io_context& io) {
  PGconn* connection = PQconnectdb(uri.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    std::string message = PQerrorMessage(connection);
    PQfinish(connection);
    return MakeError("cannot connect to postgresql: " + message);
  }
  return std::unique_ptr<StatementChannel>(
      std::make_unique<PostgresChannel>(uri, io, connection));
}

}  // namespace zelvaro::backend
