#include "backend/http/HttpServer.h"

#include "backend/http/Gathering.h"
#include "backend/http/WorkerPool.h"

#include "common/base/Log.h"

// Asio's awaitable.hpp uses std::exchange without including <utility> in Boost 1.74.
#include <utility>

#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <limits>
#include <list>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace zelvaro::backend {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr std::size_t kHeaderLimit = 16 * 1024;

// Connections the server keeps open at most: the descriptor limit less a reserve for the
// database, the logs and the match launcher's own connections.
int ConnectionLimit(int configured) {
  if (configured > 0) return configured;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
  const int descriptors = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
  return std::max(descriptors - std::clamp(descriptors / 10, 16, 1024), 1);
}

std::string ErrorJson(const std::string& code, const std::string& message) {
  return R"({"status":"error","error_code":")" + code + R"(","message":")" + message + "\"}";
}

// Takes the body: the parser is done with it.
HttpRequest ToRequest(http::request<http::string_body>& request, const std::string& remote,
                      std::chrono::steady_clock::time_point received_at) {
  HttpRequest out;
  out.method = std::string(request.method_string());
  std::string_view target(request.target().data(), request.target().size());
  auto question = target.find('?');
  out.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) out.query = std::string(target.substr(question + 1));
  for (const auto& field : request) {
    std::string name(field.name_string());
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    out.headers.emplace(std::move(name), std::string(field.value()));
  }
  out.body = std::move(request.body());
  out.remote_address = remote;
  out.received_at = received_at;
  return out;
}

http::response<http::string_body> ToResponse(HttpResponse answer, unsigned version,
                                             bool keep_alive) {
  http::response<http::string_body> response{static_cast<http::status>(answer.status), version};
  response.set(http::field::server, "zelvaro-backend");
  response.set(http::field::content_type, answer.content_type);
  response.set(http::field::cache_control, "no-store");
  for (const auto& [name, value] : answer.headers) response.set(name, value);
  response.body() = std::move(answer.body);
  response.keep_alive(keep_alive);
  response.prepare_payload();
  return response;
}

// The status for a request that could not be read, or 0 when the peer simply went away.
int StatusForReadError(const error_code& error) {
  if (error == http::error::body_limit) return 413;
  if (error == http::error::header_limit) return 431;
  if (error.category() == make_error_code(http::error::bad_target).category() &&
      error != http::error::end_of_stream &&
      error != http::error::partial_message) {
    return 400;
  }
  return 0;
}

}  // namespace

// One io_context per I/O thread, each connection on one of them for its whole life: a single
// io_context shared by all threads serialises them on its one queue and needs a strand per
// connection, which costs more than the requests that "/ping.txt" answers at once.
class HttpServer::Impl {
 public:
  Impl(HttpServerOptions options, QuickHandler quick, ReplyingHandler handler)
      : options_(std::move(options)),
        quick_(std::move(quick)),
        handler_(std::move(handler)),
        loads_(std::make_unique<ContextLoad[]>(std::max(options_.io_threads, 1))),
        workers_(std::max(options_.worker_threads, 1)),
        max_connections_(ConnectionLimit(options_.max_connections)),
        // Shedding a twentieth at a time keeps it from running on every accept at the limit.
        shed_to_(std::max(max_connections_ - std::max(max_connections_ / 20, 1), 0)),
        active_(std::max(options_.io_threads, 1)) {
    for (int i = 0; i < std::max(options_.io_threads, 1); ++i) {
      // Hint 1: one thread runs each context; workers still post back to it safely.
      contexts_.push_back(std::make_unique<asio::io_context>(1));
      idle_.emplace_back();
      open_.emplace_back();
      guards_.emplace_back(contexts_.back()->get_executor());
    }
  }

  ~Impl() { Stop(); }

  Result<void> Start() {
    for (int port : options_.ports) {
      auto bound = Bind(port);
      if (!bound) return bound;
    }
    for (auto& acceptor : acceptors_) {
      asio::co_spawn(acceptor->get_executor(), Accept(*acceptor), asio::detached);
    }
    for (std::size_t i = 0; i < contexts_.size(); ++i) {
      asio::co_spawn(*contexts_[i], Sweep(i), asio::detached);
      io_threads_.emplace_back([this, i] {
        loads_[i].thread_id = static_cast<pid_t>(syscall(SYS_gettid));
        contexts_[i]->run();
      });
    }
    if (contexts_.size() > 1 && options_.gather_every.count() > 0) {
      asio::co_spawn(*contexts_.front(), Gather(), asio::detached);
    }
    return {};
  }

  asio::io_context& IoContext(std::size_t io_thread) { return *contexts_.at(io_thread); }

  std::vector<int> BoundPorts() const {
    std::vector<int> ports;
    for (const auto& acceptor : acceptors_) {
      error_code ignored;
      ports.push_back(acceptor->local_endpoint(ignored).port());
    }
    return ports;
  }

  // Closes the listening sockets and the connections waiting for a request, lets every request
  // already read be answered (with "Connection: close"), and returns when none is left or the
  // limit has passed. Stop then ends whatever remains.
  bool Drain(std::chrono::milliseconds limit) {
    draining_ = true;
    for (auto& acceptor : acceptors_) {
      asio::post(acceptor->get_executor(), [&acceptor = *acceptor] {
        error_code ignored;
        acceptor.close(ignored);
      });
    }
    for (std::size_t i = 0; i < contexts_.size(); ++i) {
      asio::post(*contexts_[i], [this, i] {
        for (Connection* connection : idle_[i]) connection->socket->cancel();
      });
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (open_connections_ > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return open_connections_ == 0;
  }

  void RunOnWorker(std::function<void()> work) {
    workers_.Post([work = std::move(work)] {
      try {
        work();
      } catch (const std::exception& exception) {
        LogError(std::string("[HttpServer] worker task failed: ") + exception.what());
      }
    });
  }

  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    guards_.clear();
    for (auto& context : contexts_) context->stop();
    for (auto& thread : io_threads_) thread.join();
    io_threads_.clear();
    // Answers that come after their handler returned (once a write is stored, and the work on a
    // worker that may follow it) are posted to their connection's context, which must still be
    // there; they come within milliseconds.
    while (answers_to_come_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    workers_.Join();
  }

 private:
  Result<void> Bind(int port) {
    error_code error;
    auto address = asio::ip::make_address(options_.address, error);
    if (error) return MakeError("bad listen address " + options_.address);
    auto acceptor = std::make_unique<tcp::acceptor>(*contexts_.front());
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    acceptor->open(endpoint.protocol(), error);
    if (!error) acceptor->set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor->bind(endpoint, error);
    if (!error) acceptor->listen(asio::socket_base::max_listen_connections, error);
    if (error) {
      return MakeError("cannot listen on " + options_.address + ":" + std::to_string(port) + ": " +
                       error.message());
    }
    acceptors_.push_back(std::move(acceptor));
    return {};
  }

  // Runs on the first context's thread only, so the round-robin counter needs no lock. New
  // connections go to the threads the connections gather on.
  asio::awaitable<void> Accept(tcp::acceptor& acceptor) {
    for (;;) {
      const std::size_t context =
          next_context_++ % static_cast<std::size_t>(active_.load(std::memory_order_relaxed));
      tcp::socket socket(*contexts_[context]);
      error_code error;
      co_await acceptor.async_accept(socket, asio::redirect_error(asio::use_awaitable, error));
      if (error == asio::error::operation_aborted || draining_) co_return;
      if (error) {
        // Out of descriptors or similar: make room and pause instead of spinning.
        ShedIdle();
        asio::steady_timer pause(acceptor.get_executor(), std::chrono::milliseconds(50));
        co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, error));
        continue;
      }
      if (open_connections_ >= max_connections_) ShedIdle();
      auto executor = socket.get_executor();
      asio::co_spawn(executor, Serve(std::move(socket), context, false), asio::detached);
    }
  }

  // What Drain, shedding and the sweep need of a connection; only its own context's thread
  // touches it. An idle connection waits for its next request on its context's idle list,
  // oldest first.
  struct Connection {
    tcp::socket* socket = nullptr;
    bool idle = false;
    bool answered = false;  // a new connection's first request may still be on its way
    std::list<Connection*>::iterator idle_at;
    std::list<Connection*>::iterator open_at;
    // While the connection reads a request or writes its answer: when that must be done by.
    std::optional<std::chrono::steady_clock::time_point> deadline;
  };

  void MarkIdle(std::size_t context, Connection& connection) {
    if (connection.idle) return;
    connection.idle_at = idle_[context].insert(idle_[context].end(), &connection);
    connection.idle = true;
  }

  void MarkBusy(std::size_t context, Connection& connection) {
    if (!connection.idle) return;
    idle_[context].erase(connection.idle_at);
    connection.idle = false;
  }

  // On the accepting thread: asks every context to close its longest idle connections until
  // the server is back a little below its limit. Requests already arriving are not touched.
  void ShedIdle() {
    if (shedding_.exchange(true)) return;
    const int excess = open_connections_ - shed_to_;
    if (excess <= 0) {
      shedding_ = false;
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - last_shed_log_ >= std::chrono::minutes(1)) {
      last_shed_log_ = now;
      LogWarning("[HttpServer] " + std::to_string(open_connections_.load()) +
                 " connections open, at the limit of " + std::to_string(max_connections_) +
                 ": closing the longest idle keep-alive connections (" +
                 std::to_string(shed_total_.load()) + " closed so far)");
    }
    const int contexts = static_cast<int>(contexts_.size());
    const int each = (excess + contexts - 1) / contexts;
    shed_pending_ = static_cast<int>(contexts_.size());
    for (std::size_t i = 0; i < contexts_.size(); ++i) {
      asio::post(*contexts_[i], [this, i, each] {
        int closed = 0;
        for (auto at = idle_[i].begin(); at != idle_[i].end() && closed < each;) {
          Connection* oldest = *at++;
          if (!oldest->answered) continue;
          MarkBusy(i, *oldest);
          oldest->socket->cancel();
          ++closed;
          ++shed_total_;
        }
        if (--shed_pending_ == 0) shedding_ = false;
      });
    }
  }

  // Registers a connection with its context for the coroutine's lifetime.
  class Registration {
   public:
    Registration(Impl& server, std::size_t context, Connection& connection)
        : server_(server), context_(context), connection_(connection) {
      ++server_.open_connections_;
      ++server_.loads_[context_].open;
      auto& open = server_.open_[context_];
      connection_.open_at = open.insert(open.end(), &connection_);
      server_.MarkIdle(context_, connection_);
    }
    ~Registration() {
      server_.MarkBusy(context_, connection_);
      server_.open_[context_].erase(connection_.open_at);
      --server_.loads_[context_].open;
      --server_.open_connections_;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

   private:
    Impl& server_;
    std::size_t context_;
    Connection& connection_;
  };

  // Waits `interval` on the timer: false once the context stops.
  static asio::awaitable<bool> Tick(asio::steady_timer& timer,
                                    std::chrono::steady_clock::duration interval) {
    timer.expires_after(interval);
    error_code error;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
    co_return !error;
  }

  // Closes, on each context, the connections whose read or write has passed its deadline. One
  // timer per context instead of one per connection: a connection's own timer was set again,
  // and the context's timer descriptor with it, for every read and every write.
  asio::awaitable<void> Sweep(std::size_t context) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    const auto interval =
        std::clamp<std::chrono::steady_clock::duration>(options_.idle_timeout / 4,
                                                        std::chrono::milliseconds(50),
                                                        std::chrono::seconds(1));
    while (co_await Tick(timer, interval)) {
      const auto now = std::chrono::steady_clock::now();
      for (Connection* connection : open_[context]) {
        if (!connection->deadline || *connection->deadline > now) continue;
        connection->deadline.reset();
        connection->socket->cancel();
      }
    }
  }

  // How long the I/O thread has run and how long it waited, ready, for a core: the kernel's
  // scheduler statistics; where it keeps none, the thread's CPU clock and no waiting.
  struct ThreadTimes {
    std::chrono::nanoseconds ran{0};
    std::chrono::nanoseconds waited{0};
  };
  std::optional<ThreadTimes> TimesOf(std::size_t context) {
    const pid_t thread = loads_[context].thread_id.load();
    if (thread == 0) return std::nullopt;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", static_cast<int>(thread));
    if (const int file = ::open(path, O_RDONLY | O_CLOEXEC); file >= 0) {
      char text[96];
      const ssize_t got = ::read(file, text, sizeof text - 1);
      ::close(file);
      long long running = 0;
      long long waiting = 0;
      if (got > 0) {
        text[got] = '\0';
        if (std::sscanf(text, "%lld %lld", &running, &waiting) == 2) {
          return ThreadTimes{std::chrono::nanoseconds(running), std::chrono::nanoseconds(waiting)};
        }
      }
    }
    clockid_t clock;
    timespec spent{};
    if (pthread_getcpuclockid(io_threads_[context].native_handle(), &clock) != 0 ||
        clock_gettime(clock, &spent) != 0) {
      return std::nullopt;
    }
    return ThreadTimes{std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec),
                       std::chrono::nanoseconds(0)};
  }

  // Every gather_every, on the first context: measures how busy each I/O thread was, decides
  // how many the connections gather on, and asks the threads outside them (or, spreading, the
  // crowded ones) to send connections over.
  asio::awaitable<void> Gather() {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    const std::size_t threads = contexts_.size();
    std::vector<ThreadTimes> last(threads);
    auto measured_at = std::chrono::steady_clock::now();
    bool measured = false;  // `last` holds the previous reading of every thread
    Gathering gathering{static_cast<int>(threads), 0};
    std::vector<double> busy(threads);
    std::vector<double> waiting(threads);
    auto share = [](std::chrono::nanoseconds part, double wall) {
      return wall > 0 ? std::clamp(std::chrono::duration<double>(part).count() / wall, 0.0, 1.0)
                      : 0.0;
    };
    while (co_await Tick(timer, options_.gather_every) && !draining_) {
      const auto now = std::chrono::steady_clock::now();
      const double wall = std::chrono::duration<double>(now - measured_at).count();
      measured_at = now;
      bool read_all = true;
      for (std::size_t i = 0; i < threads; ++i) {
        const auto times = TimesOf(i);
        if (!times) {
          read_all = false;
          continue;
        }
        busy[i] = share(times->ran - last[i].ran, wall);
        waiting[i] = share(times->waited - last[i].waited, wall);
        last[i] = *times;
      }
      // The first reading, or a thread not running yet, measures nothing.
      if (!std::exchange(measured, read_all) || !read_all) continue;
      const Gathering next = NextGathering(gathering, busy, waiting, open_connections_.load());
      AskMoves(gathering.active, next.active);
      active_.store(next.active, std::memory_order_relaxed);
      gathering = next;
    }
  }

  // For the period to come, how many connections each thread sends over: the threads outside
  // the active ones all of theirs (idle ones, and those accepted just before a change, leave
  // once they have been answered); on spreading, each of the threads so far what it holds
  // beyond an even share; otherwise none, so that moves asked for once do not go on later.
  void AskMoves(int from, int to) {
    const int threads = static_cast<int>(contexts_.size());
    int share = std::numeric_limits<int>::max();
    if (to > from) {
      int total = 0;
      for (int i = 0; i < threads; ++i) total += loads_[i].open.load(std::memory_order_relaxed);
      share = (total + to - 1) / to;
    }
    for (int i = 0; i < threads; ++i) {
      const int open = loads_[i].open.load(std::memory_order_relaxed);
      const int leave = i >= to ? open : i < from ? std::max(open - share, 0) : 0;
      loads_[i].leave.store(leave, std::memory_order_relaxed);
    }
  }

  // On the connection's thread: claims one of the moves its thread was asked for and picks
  // the active thread holding the fewest connections (those on their way there counted).
  std::optional<std::size_t> TakeMove(std::size_t context) {
    if (draining_) return std::nullopt;
    const int active = active_.load(std::memory_order_relaxed);
    std::optional<std::size_t> target;
    int fewest = 0;
    for (int i = 0; i < active; ++i) {
      if (static_cast<std::size_t>(i) == context) continue;
      const int held = loads_[i].open.load(std::memory_order_relaxed) +
                       loads_[i].arriving.load(std::memory_order_relaxed);
      if (!target || held < fewest) {
        target = static_cast<std::size_t>(i);
        fewest = held;
      }
    }
    if (!target) return std::nullopt;
    int leave = loads_[context].leave.load(std::memory_order_relaxed);
    while (leave > 0 && !loads_[context].leave.compare_exchange_weak(leave, leave - 1)) {
    }
    if (leave <= 0) return std::nullopt;
    return target;
  }

  // Hands the connection's socket to another thread, which goes on serving it; this
  // coroutine ends without closing it.
  void Move(tcp::socket& socket, std::size_t to) {
    error_code error;
    const tcp::endpoint local = socket.local_endpoint(error);
    if (error) return;
    const tcp::socket::native_handle_type descriptor = socket.release(error);
    if (error) return;
    tcp::socket moved(*contexts_[to]);
    moved.assign(local.protocol(), descriptor, error);
    if (error) {
      ::close(descriptor);
      return;
    }
    ++loads_[to].arriving;
    asio::co_spawn(*contexts_[to], Serve(std::move(moved), to, true), asio::detached);
  }

  // `answered`: the connection has had an answer before (on another thread it moved from).
  // GCC 12 takes the frame of the coroutine a moving connection starts (Serve within Serve)
  // for one allocated elsewhere and warns of a mismatched delete; both come from the
  // coroutine's own allocator.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
  asio::awaitable<void> Serve(tcp::socket socket, std::size_t context, bool answered) {
    error_code error;
    std::string remote = socket.remote_endpoint(error).address().to_string();
    Connection connection;
    connection.socket = &socket;
    connection.answered = answered;
    Registration registration(*this, context, connection);
    if (answered) --loads_[context].arriving;
    beast::flat_buffer buffer;
    while (!draining_) {
      http::request_parser<http::string_body> parser;
      parser.header_limit(kHeaderLimit);
      parser.body_limit(options_.max_body_bytes);
      // The request, from its first byte to its last, within the idle time.
      connection.deadline = std::chrono::steady_clock::now() + options_.idle_timeout;
      co_await http::async_read_header(socket, buffer, parser,
                                       asio::redirect_error(asio::use_awaitable, error));
      // From its first line on, a request is answered even when a drain begins.
      if (!error) MarkBusy(context, connection);
      const auto received_at = std::chrono::steady_clock::now();
      if (!error && parser.get()[http::field::expect] == "100-continue") {
        http::response<http::empty_body> proceed{http::status::continue_, parser.get().version()};
        co_await http::async_write(socket, proceed, asio::redirect_error(asio::use_awaitable, error));
      }
      if (!error && !parser.is_done()) {
        co_await http::async_read(socket, buffer, parser,
                                  asio::redirect_error(asio::use_awaitable, error));
      }
      if (error) {
        co_await RefuseUnreadable(socket, error);
        break;
      }
      connection.deadline.reset();
      auto& request = parser.get();
      HttpRequest ours = ToRequest(request, remote, received_at);
      // Not a conditional expression: GCC 12 destroys temporaries of a co_await inside "?:"
      // twice.
      QuickAnswer quick = quick_(ours, context);
      std::optional<HttpResponse> answer = std::move(quick.now);
      if (!answer && quick.later) answer = co_await AwaitReply(std::move(quick.later));
      if (!answer) answer = co_await RunHandler(std::move(ours));
      const bool keep_alive = request.keep_alive() && !draining_;
      auto response = ToResponse(std::move(*answer), request.version(), keep_alive);
      // The answer within the idle time of its own.
      connection.deadline = std::chrono::steady_clock::now() + options_.idle_timeout;
      co_await http::async_write(socket, response, asio::redirect_error(asio::use_awaitable, error));
      if (error || !keep_alive) break;
      connection.answered = true;
      MarkIdle(context, connection);
      // Between two requests, with nothing of the next one read yet: the one moment a
      // connection can change threads.
      if (buffer.size() == 0 && loads_[context].leave.load(std::memory_order_relaxed) > 0) {
        if (auto target = TakeMove(context)) {
          Move(socket, *target);
          break;
        }
      }
    }
    if (socket.is_open()) socket.shutdown(tcp::socket::shutdown_send, error);
  }
#pragma GCC diagnostic pop

  asio::awaitable<void> RefuseUnreadable(tcp::socket& socket, const error_code& cause) {
    int status = StatusForReadError(cause);
    if (status == 0) co_return;
    HttpResponse answer;
    answer.status = status;
    answer.body = ErrorJson(status == 413   ? "body_too_large"
                            : status == 431 ? "headers_too_large"
                                            : "bad_request",
                            "the request could not be read");
    auto response = ToResponse(answer, 11, false);
    error_code ignored;
    co_await http::async_write(socket, response, asio::redirect_error(asio::use_awaitable, ignored));
  }

  // Runs the handler on a worker and resumes the connection's coroutine on its own thread with
  // the answer, which the handler may give after it returned (from another thread). Plain
  // posts: a coroutine spawned on the pool for each request cost more than the hand-off itself.
  asio::awaitable<HttpResponse> RunHandler(HttpRequest request) {
    return AwaitReply([this, request = std::move(request)](Reply reply) mutable {
      workers_.Post([this, request = std::move(request), reply = std::move(reply)] {
        Handle(request, reply);
      });
    });
  }

  // Calls `start` with the Reply that resumes the connection's coroutine on its own thread
  // with the answer, from whichever thread it comes.
  template <typename Start>
  asio::awaitable<HttpResponse> AwaitReply(Start start) {
    return asio::async_initiate<const asio::use_awaitable_t<>&, void(HttpResponse)>(
        [this](auto resume, Start taken) {
          using Resume = decltype(resume);
          auto io = asio::get_associated_executor(resume);
          auto held = std::make_shared<Resume>(std::move(resume));
          ++answers_to_come_;
          taken([this, io, held](HttpResponse answer) {
            asio::post(io, [held, answer = std::move(answer)]() mutable {
              std::move(*held)(std::move(answer));
            });
            --answers_to_come_;
          });
        },
        asio::use_awaitable, std::move(start));
  }

  void Handle(const HttpRequest& request, const Reply& reply) {
    try {
      handler_(request, reply);
      return;
    } catch (const std::exception& exception) {
      LogError(std::string("[HttpServer] handler failed: ") + exception.what());
    }
    HttpResponse failure;
    failure.status = 500;
    failure.body = ErrorJson("internal_error", "the request failed");
    reply(std::move(failure));
  }

  HttpServerOptions options_;
  QuickHandler quick_;
  ReplyingHandler handler_;
  // Before the contexts: destroying a context destroys its connections' coroutines, whose
  // registrations still reach these.
  std::vector<std::list<Connection*>> idle_;  // per context, longest idle first
  std::vector<std::list<Connection*>> open_;  // per context, every connection
  // What other threads need to know of a context's connections.
  struct ContextLoad {
    std::atomic<int> open{0};      // registered on it
    std::atomic<int> arriving{0};  // moving to it, not registered yet
    std::atomic<int> leave{0};     // asked to move to another thread after their next answer
    std::atomic<pid_t> thread_id{0};  // of the I/O thread running it, once it runs
  };
  std::unique_ptr<ContextLoad[]> loads_;
  std::atomic<int> open_connections_{0};
  std::atomic<int> answers_to_come_{0};  // of requests read, not yet given to their connection
  std::vector<std::unique_ptr<asio::io_context>> contexts_;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
  std::size_t next_context_ = 0;
  WorkerPool workers_;
  std::vector<std::unique_ptr<tcp::acceptor>> acceptors_;
  std::vector<std::thread> io_threads_;
  std::atomic<bool> draining_{false};
  bool stopped_ = false;
  const int max_connections_;
  const int shed_to_;
  std::atomic<bool> shedding_{false};
  std::atomic<int> shed_pending_{0};
  std::atomic<long long> shed_total_{0};
  std::atomic<int> active_;  // the contexts connections gather on: 0 .. active_-1
  std::chrono::steady_clock::time_point last_shed_log_{};  // the accepting thread's
};

HttpServer::HttpServer(HttpServerOptions options, QuickHandler quick, Handler handler)
    : HttpServer(std::move(options), std::move(quick),
                 ReplyingHandler([handler = std::move(handler)](const HttpRequest& request,
                                                                 const Reply& reply) {
                   reply(handler(request));
                 })) {}

HttpServer::HttpServer(HttpServerOptions options, QuickHandler quick, ReplyingHandler handler)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(quick), std::move(handler))) {}

HttpServer::~HttpServer() = default;

Result<void> HttpServer::Start() { return impl_->Start(); }

void HttpServer::RunOnWorker(std::function<void()> work) { impl_->RunOnWorker(std::move(work)); }

boost::asio::io_context& HttpServer::IoContext(std::size_t io_thread) {
  return impl_->IoContext(io_thread);
}

std::vector<int> HttpServer::BoundPorts() const { return impl_->BoundPorts(); }

bool HttpServer::Drain(std::chrono::milliseconds limit) { return impl_->Drain(limit); }

void HttpServer::Stop() { impl_->Stop(); }

}  // namespace zelvaro::backend
