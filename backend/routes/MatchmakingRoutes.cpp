#include "backend/auth/Random.h"
#include "backend/http/Answers.h"
#include "backend/match/Matchmaker.h"
#include "backend/routes/Routes.h"
#include "backend/routes/Validation.h"
#include "common/wire/Endpoints.h"
#include "common/wire/JoinToken.h"
#include "common/wire/MatchRecords.h"

namespace zelvaro::backend {
namespace {

constexpr const char* kTag = "[Matchmaking]";

struct QueueFields {
  std::string player_id;
  std::string ticket;
  std::string idempotency_key;
  int league = 0;
};

// Reads the form; `needs` names the fields beyond player_id and league.
std::optional<QueueFields> ReadQueueForm(const HttpRequest& request, bool needs_ticket,
                                         bool needs_key, HttpResponse& refusal) {
  auto form = ParseFormBody(request.body);
  if (!form.fields) {
    refusal = form.refusal;
    return std::nullopt;
  }
  auto& fields = *form.fields;
  QueueFields out{fields["player_id"], fields["ticket"], fields["idempotency_key"], 0};
  auto league = ParseInteger(fields["league"], 1, 4);
  if (!ValidUsername(out.player_id) || !league || (needs_ticket && !Token(out.ticket, 64)) ||
      (needs_key && !Token(out.idempotency_key, 64))) {
    refusal = ErrorAnswer(400, "bad_request", "player_id, league 1-4 and a valid ticket or key are needed");
    return std::nullopt;
  }
  out.league = static_cast<int>(*league);
  return out;
}

HttpResponse Join(const HttpRequest& request, RequestContext& context) {
  HttpResponse refusal;
  auto fields = ReadQueueForm(request, false, true, refusal);
  if (!fields) return refusal;
  auto ticket = MatchStore(context.db()).Join(fields->player_id, fields->idempotency_key,
                                              fields->league, RandomHex(16), context.now(),
                                              QueuePolicyOf(context.settings()));
  if (!ticket) return StorageFailure(kTag, ticket.error());
  if (auto paired = PairAndLaunch(context, ticket.value(), fields->league); !paired) {
    return StorageFailure(kTag, paired.error());
  }
  return JsonAnswer(wire::JoinResp{"queued", ticket.value(), 1, ""});
}

// Long enough to pass the loading scene and the match server's pre-match wait.
constexpr std::int64_t kJoinTokenSeconds = 5 * 60;

wire::WaitResp WaitAnswer(const TicketState& state, const std::string& player_id,
                          std::int64_t now_ms) {
  wire::WaitResp answer{state.state == "pairing" ? "waiting" : state.state, "", 0, 1, "", ""};
  if (state.state == wire::kMatched) {
    answer.playerRole = state.role;
    answer.matchId = state.match_id;
    JoinClaims claims{std::to_string(state.match_id), player_id, state.role,
                      now_ms / 1000 + kJoinTokenSeconds};
    answer.joinToken = IssueJoinToken(claims, state.match_secret);
  }
  return answer;
}

HttpResponse Wait(const HttpRequest& request, RequestContext& context) {
  HttpResponse refusal;
  auto fields = ReadQueueForm(request, true, false, refusal);
  if (!fields) return refusal;
  MatchStore matches(context.db());
  const QueuePolicy policy = QueuePolicyOf(context.settings());
  auto state = matches.Poll(fields->ticket, fields->player_id, context.now(), policy);
  if (!state) return StorageFailure(kTag, state.error());
  if (!state.value()) {
    return JsonAnswer(wire::WaitResp{"unknown", "", 0, 0, "unknown ticket", ""}, 404);
  }
  if (state.value()->state == "waiting") {
    if (auto paired = PairAndLaunch(context, fields->ticket, fields->league); !paired) {
      return StorageFailure(kTag, paired.error());
    }
    state = matches.Poll(fields->ticket, fields->player_id, context.now(), policy);
    if (!state || !state.value()) return StorageFailure(kTag, MakeError("ticket vanished"));
  }
  return JsonAnswer(WaitAnswer(*state.value(), fields->player_id, context.now()));
}

HttpResponse Cancel(const HttpRequest& request, RequestContext& context) {
  HttpResponse refusal;
  auto fields = ReadQueueForm(request, true, false, refusal);
  if (!fields) return refusal;
  auto removed = MatchStore(context.db()).Cancel(fields->ticket, fields->player_id);
  if (!removed) return StorageFailure(kTag, removed.error());
  return JsonAnswer(wire::CancelResp{"success", "", removed.value() ? 1 : 0});
}

}  // namespace

void AddMatchmakingRoutes(Router& router) {
  router.Add("POST", endpoints::kMatchmakingJoin, "", Join);
  router.Add("POST", endpoints::kMatchmakingWait, "", Wait);
  router.Add("POST", endpoints::kMatchmakingCancel, "", Cancel);
}

}  // namespace zelvaro::backend
