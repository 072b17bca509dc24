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
OrRefusal<QueueFields> ReadQueueForm(const HttpRequest& request, bool needs_ticket,
                                     bool needs_key) {
  ZELVARO_TRY(fields, ReadForm(request.body));
  QueueFields out{std::move(fields["player_id"]), std::move(fields["ticket"]),
                  std::move(fields["idempotency_key"]), 0};
  auto league = ParseInteger(fields["league"], 1, 4);
  if (!ValidUsername(out.player_id) || !league || (needs_ticket && !Token(out.ticket, 64)) ||
      (needs_key && !Token(out.idempotency_key, 64))) {
    return ErrorAnswer(400, "bad_request",
                       "player_id, league 1-4 and a valid ticket or key are needed");
  }
  out.league = static_cast<int>(*league);
  return out;
}

HttpResponse Queued(const std::string& ticket) {
  return JsonAnswer(wire::JoinResp{"queued", ticket, 1, ""});
}

HttpResponse UnknownTicket() {
  return JsonAnswer(wire::WaitResp{"unknown", "", 0, 0, "unknown ticket", ""}, 404);
}

HttpResponse Join(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(fields, ReadQueueForm(request, false, true));
  MatchStore matches(context.db());
  ZELVARO_TRY(joined,
              OrStorageFailure(kTag, matches.Join(fields.player_id, fields.idempotency_key,
                                                  fields.league, RandomHex(16), context.now(),
                                                  QueuePolicyOf(context.settings()))));
  ZELVARO_TRY_VOID(OrStorageFailure(
      kTag, PairAndLaunch(context, joined.ticket, fields.league, joined.chance)));
  return Queued(joined.ticket);
}

// The join is written on the writer; when an opponent may wait, the pairing, which may start a
// match server, follows on a worker before the answer goes out.
OrRefusal<WriteJob> JoinByWriting(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(fields, ReadQueueForm(request, false, true));
  Services& services = context.services();
  if (!services.run_on_worker) return WriteJob{kTag, {}};
  auto joined = std::make_shared<MatchStore::Joined>();
  return WriteJob{
      kTag,
      [fields, joined, ticket = RandomHex(16), now = context.now(),
       policy = QueuePolicyOf(context.settings())](Connection& db) -> HttpResponse {
        ZELVARO_TRY(written, OrStorageFailure(kTag, MatchStore(db).Join(
                                                        fields.player_id, fields.idempotency_key,
                                                        fields.league, ticket, now, policy)));
        *joined = written;
        return Queued(written.ticket);
      },
      [&services, fields, joined](HttpResponse answer, const Reply& reply) {
        if (joined->chance == MatchStore::PairChance::NobodyToPair) return reply(std::move(answer));
        services.run_on_worker([&services, fields, joined, answer = std::move(answer), reply] {
          RequestContext pairing(services);
          auto paired = PairAndLaunch(pairing, joined->ticket, fields.league, joined->chance);
          reply(paired ? answer : StorageFailure(kTag, paired.error()));
        });
      }};
}

// On a statement channel (PostgreSQL): the join as one statement under the player's lock,
// answered where it was read when nobody waits to be paired with it; otherwise the join runs
// again on a worker, finds the ticket just written and pairs it.
OrRefusal<StatementJob> JoinStatement(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(fields, ReadQueueForm(request, false, true));
  if (!context.channel()) return StatementJob{};
  const QueuePolicy policy = QueuePolicyOf(context.settings());
  const std::int64_t now = context.now();
  StatementJob job{kTag,
                   MatchStore::JoinStatement(fields.player_id, fields.idempotency_key,
                                             fields.league, RandomHex(16), now, policy),
                   [policy, now](SqlRows rows) -> StatementStep {
                     auto joined = MatchStore::JoinedOf(rows, now, policy);
                     if (!joined || joined->chance != MatchStore::PairChance::NobodyToPair) {
                       return StatementStep();
                     }
                     return Queued(joined->ticket);
                   }};
  job.lock_key = MatchStore::JoinLock(fields.player_id);
  return job;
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

// Pairs the waiting ticket when an opponent waits, then reads its state again; `waiting` is its
// state when nothing changed.
OrRefusal<TicketState> PairAndPoll(RequestContext& context, MatchStore& matches,
                                   const QueueFields& fields, const QueuePolicy& policy,
                                   TicketState waiting, MatchStore::PairChance chance) {
  ZELVARO_TRY(changed, OrStorageFailure(
                           kTag, PairAndLaunch(context, fields.ticket, fields.league, chance)));
  if (!changed) return waiting;
  auto state = matches.Poll(fields.ticket, fields.player_id, context.now(), policy);
  if (!state || !state.value()) return StorageFailure(kTag, MakeError("ticket vanished"));
  return std::move(*state.value());
}

HttpResponse Wait(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(fields, ReadQueueForm(request, true, false));
  MatchStore matches(context.db());
  const QueuePolicy policy = QueuePolicyOf(context.settings());
  // The poll's refresh and the pair check as one group; pairing, which may start a match
  // server, comes after it.
  StatementGroup group(context.db());
  ZELVARO_TRY_VOID(OrStorageFailure(kTag, group.Begin()));
  ZELVARO_TRY(state, OrStorageFailure(kTag, matches.Poll(fields.ticket, fields.player_id,
                                                         context.now(), policy)));
  auto chance = MatchStore::PairChance::NotWaiting;
  if (state && state->state == "waiting") {
    ZELVARO_TRY(checked, OrStorageFailure(kTag, matches.ChanceToPair(fields.ticket, fields.league,
                                                                     context.now(), policy)));
    chance = checked;
  }
  ZELVARO_TRY_VOID(OrStorageFailure(kTag, group.Commit()));
  if (!state) return UnknownTicket();
  if (state->state == "waiting") {
    ZELVARO_TRY(polled, PairAndPoll(context, matches, fields, policy, *state, chance));
    state = std::move(polled);
  }
  return JsonAnswer(WaitAnswer(*state, fields.player_id, context.now()));
}

// A phone polls two or three times a second: the poll that finds its ticket matched, gone, or
// waiting with nobody to pair it with and refreshed less than a second ago is answered from
// reads where it was read; one due for a refresh writes it on the writer; one that may pair
// goes to the whole handler on a worker, which can start a match server.
// The answer a poll's read of its ticket gives alone: unknown, or no longer waiting.
std::optional<HttpResponse> AnswerFromTicket(const MatchStore::Polled& polled,
                                             const QueueFields& fields, std::int64_t now) {
  if (!polled.known) return UnknownTicket();
  if (polled.state.state != "waiting") {
    return JsonAnswer(WaitAnswer(polled.state, fields.player_id, now));
  }
  return std::nullopt;
}

OrRefusal<WriteJob> WaitByReading(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(fields, ReadQueueForm(request, true, false));
  MatchStore matches(context.db());
  const QueuePolicy policy = QueuePolicyOf(context.settings());
  const std::int64_t now = context.now();
  auto polled = matches.ReadForWait(fields.ticket, fields.player_id, fields.league, now, policy);
  if (!polled) return WriteJob{kTag, {}};
  if (auto answer = AnswerFromTicket(polled.value(), fields, now)) return std::move(*answer);
  const TicketState& state = polled.value().state;
  if (polled.value().chance != MatchStore::PairChance::NobodyToPair) return WriteJob{kTag, {}};
  if (!polled.value().needs_poll) return JsonAnswer(WaitAnswer(state, fields.player_id, now));
  return WriteJob{kTag, [fields, policy, now](Connection& db) -> HttpResponse {
                    ZELVARO_TRY(refreshed, OrStorageFailure(kTag, MatchStore(db).Poll(
                                                                      fields.ticket,
                                                                      fields.player_id, now,
                                                                      policy)));
                    if (!refreshed) return UnknownTicket();
                    return JsonAnswer(WaitAnswer(*refreshed, fields.player_id, now));
                  }};
}

OrRefusal<WriteJob> Cancel(const HttpRequest& request, RequestContext&) {
  ZELVARO_TRY(fields, ReadQueueForm(request, true, false));
  return WriteJob{kTag, [fields](Connection& db) -> HttpResponse {
                    ZELVARO_TRY(removed, OrStorageFailure(kTag, MatchStore(db).Cancel(
                                                                    fields.ticket, fields.player_id)));
                    return JsonAnswer(wire::CancelResp{"success", "", removed ? 1 : 0});
                  }};
}

// On a statement channel: the ticket's read with the pair check and, when due, the refresh; a
// poll that may pair goes to a worker.
OrRefusal<StatementJob> WaitStatement(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(fields, ReadQueueForm(request, true, false));
  const QueuePolicy policy = QueuePolicyOf(context.settings());
  const std::int64_t now = context.now();
  auto refresh = [fields, now](MatchStore::Polled polled) {
    return StatementJob{kTag, MatchStore::PollWriteStatement(fields.ticket, polled, now),
                        [fields, now, polled](SqlRows) {
                          TicketState state = polled.state;
                          if (polled.stale) state.state = "expired";
                          return StatementStep(JsonAnswer(WaitAnswer(state, fields.player_id, now)));
                        }};
  };
  return StatementJob{
      kTag,
      MatchStore::WaitReadStatement(fields.ticket, fields.player_id, fields.league, now, policy),
      [fields, policy, now, refresh](SqlRows rows) -> StatementStep {
        const MatchStore::Polled polled = MatchStore::WaitReadOf(rows, now, policy);
        if (auto answer = AnswerFromTicket(polled, fields, now)) return answer;
        if (polled.chance != MatchStore::PairChance::NobodyToPair) return StatementStep();
        if (!polled.needs_poll) return JsonAnswer(WaitAnswer(polled.state, fields.player_id, now));
        return StatementStep(refresh(polled));
      }};
}

OrRefusal<StatementJob> CancelStatement(const HttpRequest& request, RequestContext&) {
  ZELVARO_TRY(fields, ReadQueueForm(request, true, false));
  return StatementJob{kTag, MatchStore::CancelStatement(fields.ticket, fields.player_id),
                      [](SqlRows rows) {
                        return StatementStep(
                            JsonAnswer(wire::CancelResp{"success", "", rows.empty() ? 0 : 1}));
                      }};
}

}  // namespace

void AddMatchmakingRoutes(Router& router) {
  router.AddShortWriteOrStatement("POST", endpoints::kMatchmakingJoin, "", JoinByWriting, Join,
                                  JoinStatement);
  router.AddShortWriteOrStatement("POST", endpoints::kMatchmakingWait, "", WaitByReading, Wait,
                                  WaitStatement);
  router.AddShortWriteOrStatement("POST", endpoints::kMatchmakingCancel, "", Cancel,
                                  CancelStatement);
}

}  // namespace zelvaro::backend
