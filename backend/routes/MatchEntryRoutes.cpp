/*
 * Answers the calls around one match: the lookup of its server's port, the marks the sides set as
 * their scene loads, and the server's signed report of the end. A handler checks its input, asks
 * MatchStore, which holds the match state between calls, and turns the result into a JSON answer.
 * An empty optional from the store becomes a 404. Scene ready exists both as a write job and as a
 * chain of statements, built on the same parsing and answer helpers.
 */
#include "backend/auth/Random.h"
#include "common/base/Log.h"
#include "backend/http/Answers.h"
#include "backend/routes/Routes.h"
#include "backend/routes/Validation.h"
#include "backend/store/MatchStore.h"
#include "common/wire/Endpoints.h"
#include "common/wire/MatchEndReport.h"
#include "common/wire/MatchRecords.h"

namespace zelvaro::backend {
namespace {

constexpr const char* kTag = "[MatchEntry]";
// 9007199254740992, inclusive. Up to here a double holds every whole number exactly, so an id
// survives JSON readers that keep numbers as doubles.
constexpr long long kMaxMatchId = 1LL << 53;

// The match id as the lookup sends it (a decimal string) or as a JSON number.
std::optional<std::int64_t> MatchIdMember(const Json& body, const char* name) {
  auto found = body.find(name);
  if (found == body.end()) return std::nullopt;
  if (found->is_string()) return ParseInteger(found->get_ref<const std::string&>(), 1, kMaxMatchId);
  // is_number_integer is also true for unsigned values, so those are excluded here and left to the
  // branch below.
  if (found->is_number_integer() && !found->is_number_unsigned()) {
    auto id = found->get<long long>();
    if (id >= 1 && id <= kMaxMatchId) return id;
  }
  // The upper bound is checked while the value is still unsigned: a number of 2^63 or more would
  // not fit the signed type. 0 passes this test and is refused by the next one; 5.0 is a float and
  // matches no branch.
  if (found->is_number_unsigned() && found->get<unsigned long long>() <= kMaxMatchId) {
    auto id = static_cast<std::int64_t>(found->get<unsigned long long>());
    if (id >= 1) return id;
  }
  return std::nullopt;
}

HttpResponse PortAnswer(int status, int port, const std::string& error, const std::string& message) {
  return JsonAnswer(wire::MatchPortResult{port, error, message}, status);
}

// The port lookup's answer for the match it names.
HttpResponse PortOf(const std::optional<MatchRecord>& match) {
  if (!match) return PortAnswer(404, 0, "not_found", "no such match");
  const std::string& state = match->state;
  // The only state that gives out a port; the other answers carry 0.
  if (state == "running") return PortAnswer(200, match->port, "", "");
  if (state == "launching") {
    // Starting is temporary, so the caller gets a 503 and is told to ask again in one second,
    // unlike the final 410 answers below.
    HttpResponse answer = PortAnswer(503, 0, "starting", "the match server is starting");
    answer.headers.emplace_back("Retry-After", "1");
    return answer;
  }
  if (state == "exited" || state == "finished") {
    return PortAnswer(410, 0, "match_over", "the match has ended");
  }
  // Any other state ends up here with its name in the error code: a state "x" gives "server_x".
  return PortAnswer(410, 0, "server_" + state, "the match server is gone");
}

// One read: answered where the request was read (on SQLite's own handle, or sent on the
// I/O thread's channel).
OrRefusal<StatementJob> MatchPortStatement(const HttpRequest& request, RequestContext& context) {
  // Checked before the body is parsed, so a caller with a wrong token gets 401 whatever it sent.
  // An empty setting turns the check off.
  const std::string& required = context.settings().port_lookup_token;
  if (!required.empty() && !SameSecret(request.Header("x-auth-token"), required)) {
    return PortAnswer(401, 0, "unauthorized", "a valid X-Auth-Token is needed");
  }
  ZELVARO_TRY(body, ReadJsonObject(request));
  auto match_id = MatchIdMember(body, "match_id");
  if (!match_id) return PortAnswer(400, 0, "bad_request", "match_id is needed");
  return StatementJob{kTag, MatchStore::FindMatchStatement(*match_id), [](SqlRows rows) {
                        return StatementStep(PortOf(MatchStore::MatchOf(rows)));
                      }};
}

// Owns its strings, so the jobs below can capture a copy instead of referring to the request.
struct SceneReadyFields {
  std::string ticket;
  std::string player_id;
  std::int64_t match_id = 0;
};

OrRefusal<SceneReadyFields> ReadSceneReady(const HttpRequest& request) {
  ZELVARO_TRY(fields, ReadForm(request.body));
  auto match_id = ParseInteger(fields["match_id"], 1, kMaxMatchId);
  if (!ValidUsername(fields["player_id"]) || !Token(fields["ticket"], 64) || !match_id) {
    return JsonAnswer(wire::ReadyResp{false, 0, "player_id, ticket and match_id are needed"}, 400);
  }
  return SceneReadyFields{fields["ticket"], fields["player_id"], *match_id};
}

// Empty means the caller has no side in the match. Otherwise the mark counts as accepted, and the
// bool tells whether both sides are ready: false gives {false, 1, ""}, still a success.
HttpResponse SceneReadyAnswer(std::optional<bool> both_ready) {
  if (!both_ready) {
    return JsonAnswer(wire::ReadyResp{false, 0, "the ticket holds no side of that match"}, 404);
  }
  return JsonAnswer(wire::ReadyResp{*both_ready, 1, ""});
}

// The answer a read of the readiness gives; empty while the side is not marked yet.
std::optional<HttpResponse> AnswerFromReadiness(MatchStore::Readiness known) {
  using Readiness = MatchStore::Readiness;
  if (known == Readiness::NotASide) return SceneReadyAnswer(std::nullopt);
  // Any value besides NotASide and NotYet counts as marked, and only BothReady reports true. A new
  // Readiness value would therefore be answered as "marked, still waiting for the other side".
  if (known != Readiness::NotYet) return SceneReadyAnswer(known == Readiness::BothReady);
  return std::nullopt;
}

// The loading scene's calls after its first find their side marked already: a read answers
// them, and only the first writes.
OrRefusal<WriteJob> SceneReady(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(fields, ReadSceneReady(request));
  auto known =
      MatchStore(context.db()).ReadReadiness(fields.match_id, fields.ticket, fields.player_id);
  // A failed read is not reported here: the request falls through to the write, which gives its
  // own storage failure if the trouble lasts.
  if (known) {
    if (auto answer = AnswerFromReadiness(known.value())) return std::move(*answer);
  }
  // Uses the connection handed to the job, not the context's. The answer comes from MarkReady's
  // own result, so a change since the read above is reflected in it.
  return WriteJob{kTag, [fields](Connection& db) -> HttpResponse {
                    ZELVARO_TRY(ready, OrStorageFailure(kTag, MatchStore(db).MarkReady(
                                                                  fields.match_id, fields.ticket,
                                                                  fields.player_id)));
                    return SceneReadyAnswer(ready);
                  }};
}

// The same on a statement channel: the read, and the write when the side is not marked yet.
OrRefusal<StatementJob> SceneReadyStatement(const HttpRequest& request, RequestContext&) {
  ZELVARO_TRY(fields, ReadSceneReady(request));
  return StatementJob{
      kTag, MatchStore::ReadinessStatement(fields.match_id, fields.ticket, fields.player_id),
      [fields](SqlRows rows) -> StatementStep {
        if (auto answer = AnswerFromReadiness(MatchStore::ReadinessOf(rows))) return answer;
        // Returning another job instead of an answer continues the chain: the mark is sent next,
        // and its rows decide the final answer.
        return StatementStep(StatementJob{
            kTag, MatchStore::MarkReadyStatement(fields.match_id, fields.ticket, fields.player_id),
            [](SqlRows marked) { return StatementStep(SceneReadyAnswer(MatchStore::BothSetOf(marked))); }});
      }};
}

HttpResponse SceneArrived(const Json& body, RequestContext& context) {
  auto match_id = MatchIdMember(body, "matchId");
  auto username = body.find("username");
  // The order matters: get_ref throws on a value that is not a string, so is_string has to come
  // first. The name is validated trimmed, the same form that is stored below.
  if (!match_id || username == body.end() || !username->is_string() ||
      !ValidUsername(Trim(username->get_ref<const std::string&>()))) {
    return JsonAnswer(wire::SceneArrivedResponse{false, false, "username and matchId are needed"}, 400);
  }
  const std::string name = Trim(username->get_ref<const std::string&>());
  ZELVARO_TRY(both, OrStorageFailure(kTag, MatchStore(context.db()).MarkArrived(*match_id, name)));
  if (!both) return JsonAnswer(wire::SceneArrivedResponse{false, false, "not_in_match"}, 404);
  // The first flag says the arrival was recorded, the second that both sides are there; the first
  // side to arrive gets true, false.
  return JsonAnswer(wire::SceneArrivedResponse{true, *both, ""});
}

HttpResponse ScenePoll(const Json& body, RequestContext& context) {
  auto match_id = MatchIdMember(body, "matchId");
  if (!match_id) return JsonAnswer(wire::ScenePollResponse{false, false, "", "matchId is needed"}, 400);
  ZELVARO_TRY(both, OrStorageFailure(kTag, MatchStore(context.db()).BothArrived(*match_id)));
  if (!both) return JsonAnswer(wire::ScenePollResponse{false, false, "", "unknown_match"}, 404);
  // Reads without marking anything, so polling does not count as arriving.
  const bool ready = *both;
  return JsonAnswer(wire::ScenePollResponse{true, ready, ready ? "ready" : "waiting", ""});
}

HttpResponse MatchingApi(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(body, ReadJsonObject(request));
  auto found = body.find("action");
  // A missing or non-string action becomes empty and ends as unknown_action instead of throwing.
  const std::string action =
      found != body.end() && found->is_string() ? found->get<std::string>() : "";
  if (action == "scene_arrived") return SceneArrived(body, context);
  if (action == "poll_scene") return ScenePoll(body, context);
  return JsonAnswer(wire::SceneArrivedResponse{false, false, "unknown_action"}, 400);
}

// A match server's own report of its end, signed under the match's secret: the match is over at
// once, with its score, on whichever instance the report reaches. Unknown matches, bad
// signatures and reports for a match already ended change nothing.
HttpResponse MatchEnd(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(report, ReadJsonBody<wire::MatchEndReport>(request));
  auto match_id = ParseInteger(report.match_id, 1, kMaxMatchId);
  if (!match_id) return ErrorAnswer(400, "bad_request", "match_id is needed");
  MatchStore matches(context.db());
  // The signature is keyed per match, so the secret has to be loaded by the claimed id before the
  // report can be verified. Nothing is written until that succeeds.
  ZELVARO_TRY(secret, OrStorageFailure(kTag, matches.MatchSecret(*match_id)));
  if (!secret) return ErrorAnswer(404, "not_found", "no such match");
  // now() is in milliseconds and the check takes seconds: 1700000000500 becomes 1700000000.
  if (auto verified = wire::VerifyMatchEndReport(report, *secret, context.now() / 1000);
      !verified) {
    // The exact reason goes to the log only; the sender gets a general message.
    LogWarning(std::string(kTag) + " refused the end report of match " + report.match_id + ": " +
               verified.error().message);
    return ErrorAnswer(403, "bad_signature", "the report is not signed for this match");
  }
  ZELVARO_TRY(recorded, OrStorageFailure(kTag, matches.RecordReportedEnd(
                                                   *match_id, report.score1, report.score2,
                                                   report.reason, context.now())));
  // The store decides whether this report is the one that ends the match, so a repeated report
  // gets 409 and is not logged as a result.
  if (!recorded) return ErrorAnswer(409, "already_ended", "the match has already ended");
  LogInfo(std::string(kTag) + " match " + report.match_id + " " + report.reason + " " +
          std::to_string(report.score1) + ":" + std::to_string(report.score2));
  return JsonAnswer(wire::MatchEndAnswer{"success"}, 200);
}

}  // namespace

void AddMatchEntryRoutes(Router& router) {
  router.Add("POST", wire::kMatchEndPath, "", MatchEnd);
  router.AddStatement("POST", endpoints::kMatchPort, "", MatchPortStatement);
  // Both forms must keep giving the same answers; change a rule in ReadSceneReady,
  // AnswerFromReadiness or SceneReadyAnswer, not in one form alone.
  router.AddShortWriteOrStatement("POST", endpoints::kSceneReady, "", SceneReady,
                                  SceneReadyStatement);
  router.Add("POST", endpoints::kMatchingApi, "", MatchingApi);
}

}  // namespace zelvaro::backend
