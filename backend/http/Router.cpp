/*
 * Keeps the route table and decides where each request's database work runs. Registration stores
 * up to three ways to serve a route: a whole handler, a short write and a chain of statements; the
 * shorter overloads build the whole handler out of the other parts. DispatchOnIoThread picks the
 * cheapest way the context's connection or channels allow, and an empty answer from it sends the
 * request to a worker, where the whole handler runs. Both dispatchers look routes up through Find,
 * which also produces the refusals.
 */
#include "backend/http/Router.h"

#include "backend/http/Answers.h"
#include "common/base/Log.h"
#include "common/base/UrlEncoding.h"

#include <memory>

namespace zelvaro::backend {

void Router::Add(std::string method, std::string path, std::string selector, Handler handler,
                 Needs needs) {
  routes_.push_back({std::move(method), std::move(path), std::move(selector), std::move(handler),
                     needs, {}, {}});
}

void Router::AddStatement(std::string method, std::string path, std::string selector,
                          Handler handler, StatementHandler statement) {
  routes_.push_back({std::move(method), std::move(path), std::move(selector), std::move(handler),
                     Needs::Database, {}, std::move(statement)});
}

void Router::AddStatement(std::string method, std::string path, std::string selector,
                          StatementHandler statement) {
  // The lambda copies `statement`, because the original is moved into the route below.
  Handler whole = [statement](const HttpRequest& request, RequestContext& context) {
    auto job = statement(request, context);
    if (!job) return std::move(job).error();
    if (auto answer = RunStatement(job.value(), context.db())) return std::move(*answer);
    // This route has no other handler to fall back on, so a chain that ends without an answer, or
    // an empty first statement, becomes a 500 here.
    return ErrorAnswer(500, "internal_error", "the request failed");
  };
  AddStatement(std::move(method), std::move(path), std::move(selector), std::move(whole),
               std::move(statement));
}

void Router::AddShortWriteOrStatement(std::string method, std::string path,
                                      std::string selector, ShortWriteHandler prepare,
                                      StatementHandler statement) {
  AddShortWrite(std::move(method), std::move(path), std::move(selector), std::move(prepare));
  // Relies on AddShortWrite having just appended its route, so that back() is the new one.
  routes_.back().statement = std::move(statement);
}

void Router::AddShortWriteOrStatement(std::string method, std::string path,
                                      std::string selector, ShortWriteHandler prepare,
                                      Handler on_worker, StatementHandler statement) {
  AddShortWrite(std::move(method), std::move(path), std::move(selector), std::move(prepare),
                std::move(on_worker));
  routes_.back().statement = std::move(statement);
}

void Router::AddShortWrite(std::string method, std::string path, std::string selector,
                           ShortWriteHandler prepare) {
  Handler whole = [prepare](const HttpRequest& request, RequestContext& context) {
    auto job = prepare(request, context);
    if (!job) return std::move(job).error();
    // A `prepare` registered without its own worker handler must give an answer or a write:
    // calling an empty `run` would throw std::bad_function_call.
    return job.value().run(context.db());
  };
  AddShortWrite(std::move(method), std::move(path), std::move(selector), prepare,
                std::move(whole));
}

void Router::AddShortWrite(std::string method, std::string path, std::string selector,
                           ShortWriteHandler prepare, Handler on_worker) {
  routes_.push_back({std::move(method), std::move(path), std::move(selector),
                     std::move(on_worker), Needs::Database, std::move(prepare), {}});
}

namespace {

// Begins, takes the key's lock, queries and commits, in that order, so the next statement of the
// same key waits until this one's effects are committed.
Result<SqlRows> QueryLocked(const StatementJob& job, Connection& db) {
  Transaction transaction(db);
  if (auto begun = transaction.Begin(); !begun) return begun.error();
  if (auto locked = db.LockKey(*job.lock_key); !locked) return locked.error();
  auto rows = db.Query(job.statement.sql, job.statement.params);
  if (!rows) return rows;
  // Rows are handed back only after the commit succeeded; otherwise an answer could report a write
  // that was lost.
  if (auto committed = transaction.Commit(); !committed) return committed.error();
  return rows;
}

}  // namespace

std::optional<HttpResponse> RunStatement(const StatementJob& first, Connection& db) {
  std::shared_ptr<const StatementJob> held;
  // `job` points at the caller's statement first and then at the one `held` owns. A step without a
  // successor leaves `held` null, which ends the loop just as an empty `sql` does.
  for (const StatementJob* job = &first; job && !job->statement.sql.empty(); job = held.get()) {
    auto rows = job->lock_key ? QueryLocked(*job, db)
                              : db.Query(job->statement.sql, job->statement.params);
    if (!rows) return StorageFailure(job->tag, rows.error());
    StatementStep step = job->answer(std::move(rows).value());
    if (step.answer) return std::move(step.answer);
    // Releases the job that just ran, so this must come after its `answer` has returned; `job` is
    // set anew before it is read again.
    held = std::move(step.next);
  }
  return std::nullopt;
}

namespace {

// Hands the write to the writer of the context's own connection; its answer comes once the
// write is committed, or is the storage failure that lost it.
QuickAnswer AnswerAfterWrite(WriteJob job, Connection& own) {
  // `own` is captured by reference and must outlive the pending write. `answer` is shared by the
  // two callbacks: the first fills it, the second sends it after the commit.
  return QuickAnswer(LaterAnswer([job = std::move(job), &own](Reply reply) {
    auto answer = std::make_shared<HttpResponse>();
    const auto run = job.run;
    const bool handed = own.Submit(
        [run, answer](Connection& writer) {
          // An exception becomes a 500, so it also takes the path below that undoes the write.
          try {
            *answer = run(writer);
          } catch (const std::exception& exception) {
            LogError(std::string("[HttpServer] handler failed: ") + exception.what());
            *answer = ErrorAnswer(500, "internal_error", "the request failed");
          }
          // False makes the writer undo the statements: a 409 still commits what `run` wrote, a
          // 500 does not.
          return answer->status < 500;
        },
        [answer, reply, tag = job.tag, after = job.after](Result<void> committed) {
          if (!committed) return reply(StorageFailure(tag, committed.error()));
          if (after && answer->status < 500) return after(std::move(*answer), reply);
          reply(std::move(*answer));
        });
    if (!handed) reply(run(own));
  }));
}

// Sends the job's statement on the channel, and the next one its rows lead to, and so on; the
// answer goes out with the last rows. A lost connection or rows that do not settle the request
// leave it to the route's handler on a worker, which has its own ways to wait for the database.
struct Channels {
  // Taken out of the context as references, since the context may be gone by the time rows arrive.
  StatementChannel& unflushed;
  StatementChannel& flushed;
};

void SendStatements(std::shared_ptr<const StatementJob> job, Channels channels,
                    const HttpRequest& request, Services& services, Reply reply) {
  StatementChannel& channel = job->durable ? channels.flushed : channels.unflushed;
  // Capturing `job` keeps its parameters and `answer` alive until the rows come. `request` is only
  // referenced, so it must stay valid until the reply is called.
  auto answered = [job, channels, &request, &services, reply](Result<SqlRows> rows) {
    if (rows) {
      StatementStep step = job->answer(std::move(rows).value());
      if (step.answer) return reply(std::move(*step.answer));
      if (step.next && !step.next->statement.sql.empty()) {
        return SendStatements(std::move(step.next), channels, request, services, reply);
      }
    }
    // Reached on a failed statement, a step with neither answer nor successor, or an empty next
    // `sql`. The handler starts from the beginning, so it must cope with earlier statements of the
    // chain being committed already.
    services.answer_on_worker(request, reply);
  };
  const Statement& statement = job->statement;
  const bool sent =
      job->lock_key
          ? channel.SendLocked(*job->lock_key, statement.sql, statement.params, std::move(answered))
          : channel.Send(statement.sql, statement.params, std::move(answered));
  // The callback holds its own copy of `reply`, so this one is still usable after `answered` was
  // moved away.
  if (!sent) services.answer_on_worker(request, std::move(reply));
}

// Needs both of the context's channels, as both are dereferenced here.
QuickAnswer AnswerAfterStatements(StatementJob job, const HttpRequest& request,
                                  RequestContext& context) {
  return QuickAnswer(LaterAnswer(
      [job = std::make_shared<const StatementJob>(std::move(job)), &request,
       &services = context.services(),
       channels = Channels{*context.channel(), *context.durable_channel()}](Reply reply) {
        SendStatements(job, channels, request, services, std::move(reply));
      }));
}

}  // namespace

// Same order as `routes_`, so the index a dispatcher reports fits this list. Path "/a" with
// selector "b" gives "/a?b"; routes that differ only in method share a label.
std::vector<std::string> Router::labels() const {
  std::vector<std::string> labels;
  for (const Route& route : routes_) {
    labels.push_back(route.selector.empty() ? route.path : route.path + "?" + route.selector);
  }
  return labels;
}

HttpResponse Router::Dispatch(const HttpRequest& request, RequestContext& context,
                              int* route_index) const {
  auto route = Find(request);
  // The route's position by pointer distance: the third one added gives 2. Adding a route may move
  // the vector's storage, so routes must not be added while requests are dispatched.
  if (route_index) *route_index = route ? static_cast<int>(route.value() - routes_.data()) : -1;
  if (!route) return std::move(route).error();
  return route.value()->handler(request, context);
}

QuickAnswer Router::DispatchOnIoThread(const HttpRequest& request, RequestContext& context,
                                       int* route_index) const {
  auto route = Find(request);
  if (route_index) *route_index = route ? static_cast<int>(route.value() - routes_.data()) : -1;
  if (!route) return std::optional<HttpResponse>(std::move(route).error());
  const Needs needs = route.value()->needs;
  if (needs == Needs::Nothing || (needs == Needs::Reads && context.has_own_connection())) {
    return std::optional<HttpResponse>(route.value()->handler(request, context));
  }
  // Tried before the statement: a route with both uses its write on an own connection and its
  // statement only on a channel.
  if (route.value()->short_write && context.has_own_connection()) {
    auto job = route.value()->short_write(request, context);
    if (!job) return std::optional<HttpResponse>(std::move(job).error());
    if (!job.value().run) return QuickAnswer();
    return AnswerAfterWrite(std::move(job).value(), context.db());
  }
  const StatementHandler& statement = route.value()->statement;
  if (statement && (context.has_own_connection() || context.channel())) {
    auto job = statement(request, context);
    if (!job) return std::optional<HttpResponse>(std::move(job).error());
    if (job.value().statement.sql.empty()) return QuickAnswer();
    // An empty result means the rows did not settle the request, which then goes to a worker.
    if (context.has_own_connection()) return RunStatement(job.value(), context.db());
    return AnswerAfterStatements(std::move(job).value(), request, context);
  }
  return QuickAnswer();
}

OrRefusal<const Router::Route*> Router::Find(const HttpRequest& request) const {
  const std::string selector = QuerySelector(request.query);
  std::string allowed;
  bool path_known = false;
  for (const Route& route : routes_) {
    if (route.path != request.path) continue;
    path_known = true;
    // A route without a selector accepts every query, so for the same path and method whichever
    // was added first wins.
    if (!route.selector.empty() && route.selector != selector) continue;
    if (route.method == request.method) return &route;
    allowed += (allowed.empty() ? "" : ", ") + route.method;
  }
  // Nothing collected means no route fits path and selector. With GET and POST routes, a DELETE
  // collects "GET, POST" and gets the 405 below instead.
  if (allowed.empty()) {
    return ErrorAnswer(404, "not_found", path_known ? "unknown operation" : "unknown path");
  }
  HttpResponse response = ErrorAnswer(405, "method_not_allowed", "use " + allowed);
  response.headers.emplace_back("Allow", allowed);
  return response;
}

}  // namespace zelvaro::backend
