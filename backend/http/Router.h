#pragma once

#include "backend/http/HttpMessage.h"
#include "backend/http/RequestContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvaro::backend {

using Handler = std::function<HttpResponse(const HttpRequest&, RequestContext&)>;
// The write a request comes down to once it has been read and checked: `run` makes a few short
// statements on the connection it is given and returns the answer; an answer of 500 or more
// undoes them. `tag` names the routes' log lines, should the commit fail. An empty `run`: the
// request needs more than a short write and goes to the route's handler on a worker.
struct WriteJob {
  const char* tag;
  std::function<HttpResponse(Connection&)> run;
  // When set, gets the answer once the write is committed, in place of the client, and gives
  // the client its answer (from any thread): for a request with more to do after its write.
  std::function<void(HttpResponse, const Reply&)> after = {};
};
// Reads and checks the request: the answer when that settles it, otherwise its write.
using ShortWriteHandler =
    std::function<OrRefusal<WriteJob>(const HttpRequest&, RequestContext&)>;
// A request whose database work comes down to single statements, each run as a transaction of
// its own: the first statement and what its rows lead to (see StatementStep). An empty `sql`:
// the request needs the route's handler on a worker from the start. `tag` names the routes' log
// lines, should a statement fail.
struct StatementJob;
// What a statement's rows lead to: the answer; or the next statement; or, with neither, the
// route's handler on a worker (rows that do not settle the request alone).
struct StatementStep {
  StatementStep() = default;
  StatementStep(HttpResponse given) : answer(std::move(given)) {}                 // NOLINT: implicit
  StatementStep(std::optional<HttpResponse> given) : answer(std::move(given)) {}  // NOLINT: implicit
  explicit StatementStep(StatementJob then);
  std::optional<HttpResponse> answer;
  std::shared_ptr<const StatementJob> next;
};
struct StatementJob {
  const char* tag = "";
  Statement statement;
  std::function<StatementStep(SqlRows)> answer;
  // What it writes is stored for good (a profile): a crash of the database must not lose it
  // once answered.
  bool durable = false;
  // When set, the statement runs in a transaction that takes this key's lock first
  // (Connection::LockKey): statements of one key take turns.
  std::optional<std::int64_t> lock_key = std::nullopt;
};
inline StatementStep::StatementStep(StatementJob then)
    : next(std::make_shared<const StatementJob>(std::move(then))) {}
using StatementHandler =
    std::function<OrRefusal<StatementJob>(const HttpRequest&, RequestContext&)>;
// Runs the job's statements on `db` and gives their answer; empty when the route's handler must
// take the request (also for an empty job).
std::optional<HttpResponse> RunStatement(const StatementJob& job, Connection& db);

// Table of routes by path, query selector and method. An unknown path or selector is 404, a
// known one asked with another method 405.
class Router {
 public:
  // Reads: the handler only reads a few rows, so it is answered on an I/O thread that has a
  // connection of its own.
  enum class Needs { Database, Reads, Nothing };

  void Add(std::string method, std::string path, std::string selector, Handler handler,
           Needs needs = Needs::Database);
  // A route whose database work is a few short writes. Where the context has a connection of
  // its own, the request is read and checked on the I/O thread and its write handed to the
  // database's writer, which answers once it has committed it with others; elsewhere the whole
  // route runs on a worker.
  void AddShortWrite(std::string method, std::string path, std::string selector,
                     ShortWriteHandler prepare);
  // The same, with the handler that a worker runs instead (where there is no connection of its
  // own, or `prepare` gives no write).
  void AddShortWrite(std::string method, std::string path, std::string selector,
                     ShortWriteHandler prepare, Handler on_worker);
  // A route whose database work is one statement (a few reads folded into one, or one write).
  // Where the context has a connection of its own, it runs there; where it has a statement
  // channel, it is sent there and answered when its rows come, without a hand-off to a worker;
  // elsewhere, and when the rows do not settle the request, `handler` runs on a worker.
  void AddStatement(std::string method, std::string path, std::string selector, Handler handler,
                    StatementHandler statement);
  // The same where the statements settle every request: the worker runs them too.
  void AddStatement(std::string method, std::string path, std::string selector,
                    StatementHandler statement);
  // A short write (see above) that also comes down to one statement where the context has a
  // statement channel instead of a connection of its own.
  void AddShortWriteOrStatement(std::string method, std::string path, std::string selector,
                                ShortWriteHandler prepare, StatementHandler statement);
  // The same with the handler that a worker runs instead.
  void AddShortWriteOrStatement(std::string method, std::string path, std::string selector,
                                ShortWriteHandler prepare, Handler on_worker,
                                StatementHandler statement);
  // route, when given, receives the index of the route that answered in labels(), or -1 when
  // no route serves the request.
  HttpResponse Dispatch(const HttpRequest& request, RequestContext& context,
                        int* route = nullptr) const;
  // The answer when it needs no database (refusals, the probe, the clock), or only reads and
  // the context has a connection of its own, so that it can be given at once on the I/O
  // thread; the later answer of a short write there, or of statements sent on the context's
  // channel; empty when the request goes on to a worker.
  QuickAnswer DispatchOnIoThread(const HttpRequest& request, RequestContext& context,
                                 int* route = nullptr) const;
  // Each route's path, with "?selector" for routes told apart by their query: a bounded set of
  // names for the metrics.
  std::vector<std::string> labels() const;

 private:
  struct Route {
    std::string method;
    std::string path;
    std::string selector;
    Handler handler;
    Needs needs;
    ShortWriteHandler short_write;  // empty for most routes
    StatementHandler statement;  // likewise
  };
  // The route for the request, or the refusal when there is none.
  OrRefusal<const Route*> Find(const HttpRequest& request) const;

  std::vector<Route> routes_;
};

}  // namespace zelvaro::backend
