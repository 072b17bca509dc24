/*
 * Runs one back-end instance and ties its database pool, HTTP server, optional metrics server and
 * sweeper thread into one life cycle. A request is first offered to the router on its I/O thread;
 * the work meant for a worker goes through Handle, which replies once the request's writes are
 * committed. What an I/O thread uses to reach the database depends on the dialect: SQLite handles
 * are opened before the HTTP server is made, PostgreSQL channels after it, because they run on its
 * event loops.
 */
#include "backend/BackendServer.h"

#include "backend/http/Answers.h"
#include "backend/match/Matchmaker.h"
#include "backend/routes/Routes.h"
#include "backend/store/MatchStore.h"
#include "backend/store/PostgresChannel.h"
#include "backend/store/WaitForDatabase.h"
#include "common/base/Log.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <future>

namespace zelvaro::backend {

BackendServer::BackendServer(BackendSettings settings, const Clock& clock, MatchLauncher& launcher)
    : settings_(std::move(settings)), clock_(clock), launcher_(launcher), router_(BuildRouter()) {}

BackendServer::~BackendServer() { Stop(); }

Result<void> BackendServer::Start() {
  if (auto valid = CheckSettings(settings_); !valid) return valid;
  const int workers = WorkerCount(settings_);
  // One connection more than there are workers, so 8 workers get a pool of 9: the sweeper, the
  // metrics scrape and RecordEnded lease from the same pool.
  auto pool = OpenPoolWaiting(settings_.database, workers + 1,
                              std::chrono::seconds(settings_.database_wait_seconds));
  if (!pool) return pool.error();
  pool_ = std::move(pool).value();
  // An empty metrics_listen turns metrics off: metrics_ stays null, and the code below tests that
  // pointer before it counts.
  if (!settings_.metrics_listen.empty()) {
    metrics_ = std::make_unique<BackendMetrics>(router_.labels());
  }
  services_ = std::make_unique<Services>(
      Services{settings_, *pool_, clock_, launcher_, metrics_.get(), season_});
  if (auto opened = OpenIoConnections(); !opened) return opened;
  // The callback holds this, which is why Stop takes it back from the launcher, an object this
  // class does not own.
  launcher_.SetEndedCallback(
      [this](std::int64_t match_id, const std::string& state) { RecordEnded(match_id, state); });
  HttpServerOptions options;
  options.address = settings_.listen_address;
  options.ports = {settings_.port};
  options.ports.insert(options.ports.end(), settings_.extra_ports.begin(), settings_.extra_ports.end());
  options.io_threads = settings_.io_threads;
  options.worker_threads = workers;
  options.max_body_bytes = settings_.max_body_bytes;
  options.idle_timeout = std::chrono::seconds(settings_.idle_timeout_seconds);
  http_ = std::make_unique<HttpServer>(
      options,
      [this](const HttpRequest& request, std::size_t io_thread) {
        // Only one kind is filled, connections for SQLite or the two channel lists for PostgreSQL,
        // and the other is passed as null. Indexing by io_thread keeps each handle on its own
        // thread, so no lock is needed.
        RequestContext context(
            *services_, io_connections_.empty() ? nullptr : io_connections_[io_thread].get(),
            io_channels_.empty() ? nullptr : io_channels_[io_thread].get(),
            io_durable_channels_.empty() ? nullptr : io_durable_channels_[io_thread].get());
        int route = -1;
        QuickAnswer answer = router_.DispatchOnIoThread(request, context, metrics_ ? &route : nullptr);
        if (!metrics_) return answer;
        // An immediate answer is counted here, a later one when its reply is given, so its time
        // includes the wait for the database. With neither set nothing is counted yet; Handle does
        // it for requests that reach a worker.
        if (answer.now) Record(route, answer.now->status, request.received_at);
        if (answer.later) {
          answer.later = [this, route, received_at = request.received_at,
                          start = std::move(answer.later)](Reply reply) {
            start([this, route, received_at, reply](HttpResponse given) {
              Record(route, given.status, received_at);
              reply(std::move(given));
            });
          };
        }
        return answer;
      },
      HttpServer::ReplyingHandler(
          [this](const HttpRequest& request, const Reply& reply) { Handle(request, reply); }));
  // Both hooks use http_, so they are set once it exists, and before Start lets requests in.
  services_->run_on_worker = [this](std::function<void()> work) {
    http_->RunOnWorker(std::move(work));
  };
  services_->answer_on_worker = [this](const HttpRequest& request, Reply reply) {
    // The request is held by reference, so whoever calls this must keep it alive until the reply
    // has been given.
    http_->RunOnWorker([this, &request, reply = std::move(reply)] { Handle(request, reply); });
  };
  // Needs the event loops of http_, yet must be done before Start, so that the I/O threads find
  // the channel lists complete.
  if (auto opened = OpenIoChannels(); !opened) return opened;
  if (auto started = http_->Start(); !started) return started;
  serving_ = true;
  if (auto started = StartMetrics(); !started) return started;
  if (settings_.sweep_interval_seconds > 0) sweeper_ = std::thread([this] { RunSweeper(); });
  return {};
}

// SQLite in write-ahead-log mode reads on any handle without waiting for writers, so each I/O
// thread reads on a handle of its own and a request of a few short reads is answered without a
// hand-off to a worker and back. PostgreSQL's I/O threads send statements on connections of
// their own instead (OpenIoChannels).
Result<void> BackendServer::OpenIoConnections() {
  const int count = std::max(settings_.io_threads, 1);
  for (int i = 0; i < count; ++i) {
    auto connection = OpenConnection(settings_.database);
    if (!connection) return connection.error();
    // The first connection tells the dialect. For another database it is dropped and the list
    // stays empty, which is what makes OpenIoChannels open channels later.
    if (connection.value()->dialect() != SqlDialect::Sqlite) return {};
    io_connections_.push_back(std::move(connection).value());
  }
  return {};
}

// PostgreSQL: each I/O thread sends the requests that come down to one statement on a
// connection of its own, pipelined, and answers them as their rows arrive.
Result<void> BackendServer::OpenIoChannels() {
  if (!io_connections_.empty()) return {};
  ChannelOptions unflushed;
  unflushed.flush = false;
  ChannelOptions flushed;
  flushed.group_commits = true;
  for (int i = 0; i < std::max(settings_.io_threads, 1); ++i) {
    auto channel = OpenPostgresChannel(settings_.database, http_->IoContext(i), unflushed);
    if (!channel) return channel.error();
    io_channels_.push_back(std::move(channel).value());
    auto durable = OpenPostgresChannel(settings_.database, http_->IoContext(i), flushed);
    if (!durable) return durable.error();
    io_durable_channels_.push_back(std::move(durable).value());
  }
  return {};
}

// On their own threads, while those still run: the statements still waiting go to the
// workers, and Stop then waits for their answers.
void BackendServer::CloseIoChannels() {
  // Without running I/O threads nothing would carry out the posted work, and the wait below would
  // not end.
  if (!serving_) return;
  for (std::size_t i = 0; i < io_channels_.size(); ++i) {
    std::promise<void> closed;
    // Posted to the thread that drives these channels. The lambda borrows i and closed from this
    // turn of the loop, so the turn must wait for it before going on.
    boost::asio::post(http_->IoContext(i), [&] {
      io_channels_[i]->Close();
      io_durable_channels_[i]->Close();
      closed.set_value();
    });
    closed.get_future().wait();
  }
}

// The sweeper goes first, so no sweep starts during the drain. A server that never got as far as
// its HTTP server counts as drained.
bool BackendServer::Drain() {
  StopSweeper();
  return !http_ || http_->Drain(std::chrono::seconds(settings_.drain_seconds));
}

void BackendServer::StopSweeper() {
  {
    // Setting the flag under the mutex keeps the wake-up from falling between the sweeper's check
    // and its sleep, where it would be lost for a whole interval. The joinable test lets Drain and
    // Stop both come through here.
    std::lock_guard lock(sweeper_mutex_);
    sweeper_stopping_ = true;
  }
  sweeper_wake_.notify_all();
  if (sweeper_.joinable()) sweeper_.join();
}

// The channels close while the I/O threads still run, and only then do the servers stop. The
// launcher's callback goes last, so a match that ends meanwhile can still be recorded.
void BackendServer::Stop() {
  StopSweeper();
  CloseIoChannels();
  serving_ = false;
  if (http_) http_->Stop();
  if (metrics_http_) metrics_http_->Stop();
  launcher_.SetEndedCallback({});
}

void BackendServer::RunSweeper() {
  const auto interval = std::chrono::seconds(settings_.sweep_interval_seconds);
  std::unique_lock lock(sweeper_mutex_);
  // Returns false when the interval has passed, which means sweep, and true once stopping, so the
  // first sweep comes one interval after the start. The lock is let go during a sweep so that
  // StopSweeper can set its flag at once; its join still waits for the sweep to finish.
  while (!sweeper_wake_.wait_for(lock, interval, [this] { return sweeper_stopping_; })) {
    lock.unlock();
    SweepStaleMatches();
    lock.lock();
  }
}

void BackendServer::SweepStaleMatches() {
  auto lease = pool_->Acquire();
  auto swept = MatchStore(*lease).SweepStale(clock_.NowMilliseconds(), SweepPolicyOf(settings_));
  if (!swept) {
    // A failed sweep is only logged; the thread carries on and tries again after the next
    // interval.
    LogError("[Matchmaker] sweep failed: " + swept.error().message);
    return;
  }
  if (swept.value().failed > 0 || swept.value().lost > 0) {
    LogWarning("[Matchmaker] swept " + std::to_string(swept.value().failed) +
               " matches stuck launching and " + std::to_string(swept.value().lost) +
               " running past their lifetime");
  }
}

std::vector<int> BackendServer::Ports() const { return http_ ? http_->BoundPorts() : std::vector<int>{}; }

// The worker does not wait for the commit of the request's writes: the answer goes out from
// whoever makes that commit (see Connection::DeferCommits), and the worker takes the next
// request meanwhile.
void BackendServer::Handle(const HttpRequest& request, const Reply& reply) {
  RequestContext context(*services_);
  context.DeferCommits();
  int route = -1;
  // Shared because the answer may outlive this call: either the commit callback gives it later or
  // the last line gives it now.
  auto answer = std::make_shared<HttpResponse>(
      router_.Dispatch(request, context, metrics_ ? &route : nullptr));
  auto give = [this, route, received_at = request.received_at, reply](HttpResponse given) {
    if (metrics_) Record(route, given.status, received_at);
    reply(std::move(given));
  };
  // When the commit fails, the prepared answer is dropped for a storage failure, so the client is
  // not told of a success that was not stored, and the metrics count the status really sent. False
  // means there was no commit to wait for.
  const bool later = context.AfterCommits([answer, give](Result<void> committed) {
    give(committed ? std::move(*answer) : StorageFailure("[Backend]", committed.error()));
  });
  if (!later) give(std::move(*answer));
}

void BackendServer::Record(int route, int status,
                           std::chrono::steady_clock::time_point received_at) {
  metrics_->RecordRequest(route, status, std::chrono::steady_clock::now() - received_at);
}

// "/metrics" on an address of its own (loopback by default), so the public port never shows
// the counters and a scrape never waits behind players' requests.
Result<void> BackendServer::StartMetrics() {
  if (!metrics_) return {};
  const std::string& listen = settings_.metrics_listen;
  // Split at the last colon, so colons within the host stay there: "localhost:9100" gives
  // localhost and 9100. No colon, or text that stoi refuses, leaves -1 and ends in the error
  // below. Port 0 passes; MetricsPort then tells which port was bound.
  auto colon = listen.rfind(':');
  int port = -1;
  if (colon != std::string::npos) {
    try {
      port = std::stoi(listen.substr(colon + 1));
    } catch (const std::exception&) {
      port = -1;
    }
  }
  if (port < 0 || port > 65535) return MakeError("metrics_listen needs HOST:PORT, not \"" + listen + "\"");
  metrics_->SetSnapshotSource([this] { return MetricsSnapshot(); });
  HttpServerOptions options;
  options.address = listen.substr(0, colon);
  options.ports = {port};
  options.io_threads = 1;
  options.worker_threads = 1;
  // The I/O handler answers nothing itself, which leaves the request to the worker handler: a
  // scrape queries the database and should not hold up the event loop.
  metrics_http_ = std::make_unique<HttpServer>(
      options, [](const HttpRequest&, std::size_t) { return std::optional<HttpResponse>(); },
      [this](const HttpRequest& request) {
        HttpResponse answer;
        if (request.path != "/metrics") {
          answer.status = 404;
          answer.content_type = "text/plain";
          answer.body = "only /metrics here\n";
          return answer;
        }
        answer.content_type = "text/plain; version=0.0.4";
        answer.body = metrics_->Scrape();
        return answer;
      });
  return metrics_http_->Start();
}

BackendMetrics::Snapshot BackendServer::MetricsSnapshot() {
  BackendMetrics::Snapshot snapshot;
  // Read before this function leases a connection of its own, so the scrape does not count itself
  // as a user of the pool.
  snapshot.pool_in_use = pool_->InUse();
  snapshot.pool_waits_total = pool_->WaitCount();
  auto lease = pool_->Acquire();
  MatchStore matches(*lease);
  // A query that fails leaves its part of the snapshot empty, and the rest is still reported.
  if (auto tickets = matches.WaitingTicketsByLeague()) snapshot.tickets_waiting_by_league = tickets.value();
  constexpr std::int64_t kHourMs = 3600 * 1000;
  // Passes the moment one hour back as the limit: at 10,000,000 ms the argument is 6,400,000.
  if (auto states = matches.MatchesByState(clock_.NowMilliseconds() - kHourMs)) {
    snapshot.matches_by_state = states.value();
  }
  return snapshot;
}

int BackendServer::MetricsPort() const {
  return metrics_http_ ? metrics_http_->BoundPorts().front() : 0;
}

// Called by way of the launcher's callback, with nobody to hand an error to, so a failed write is
// logged with the match's number.
void BackendServer::RecordEnded(std::int64_t match_id, const std::string& state) {
  auto lease = pool_->Acquire();
  auto marked = MatchStore(*lease).MarkEnded(match_id, state, clock_.NowMilliseconds());
  if (!marked) LogError("[Matchmaker] cannot record the end of match " + std::to_string(match_id) +
                        ": " + marked.error().message);
}

}  // namespace zelvaro::backend
