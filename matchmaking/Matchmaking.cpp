/*
 * Runs the opponent search as a chain of coroutines: a delayed start, an endless round over the
 * leagues, one join per league, then polling with the ticket that join returned. `isSearching` is
 * the shared stop signal, tested again after each request of the search, because a cancel may come
 * while a coroutine is suspended. `currentLeague` and `currentLeagueTicket` name the queue place
 * to withdraw, and `_inflight` holds the requests a cancel must abort. Awake has to run before a
 * search, since it composes the addresses.
 */
#include "matchmaking/Matchmaking.h"

#include <algorithm>

#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/base/Random.h"
#include "common/base/Uuid.h"
#include "common/http/HttpRequest.h"
#include "common/wire/Endpoints.h"
#include "common/wire/MatchRecords.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/http/HttpAwait.h"
#include "matchmaking/MatchEntry.h"
#include "matchmaking/SceneActivator.h"
#include "matchmaking/SearchOrder.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

constexpr float kStartDelaySeconds = 1.2f;
constexpr int kJoinTimeoutSeconds = 10;
constexpr int kCancelTimeoutSeconds = 8;

std::string Tag(int league) { return "[MM-L" + std::to_string(league) + "] "; }

std::shared_ptr<HttpRequest> QueueRequest(const std::string& url, FormFields fields,
                                          int timeoutSeconds) {
  auto request = HttpRequest::PostForm(url, fields);
  request->SetTimeoutSeconds(timeoutSeconds);
  return request;
}

std::shared_ptr<HttpRequest> CancelRequest(const std::string& url, int league,
                                           const std::string& playerId,
                                           const std::string& ticket) {
  return QueueRequest(
      url, {{"player_id", playerId}, {"ticket", ticket}, {"league", std::to_string(league)}},
      kCancelTimeoutSeconds);
}

void LogCancelOutcome(const HttpRequest& answer, int league) {
  if (answer.outcome() == HttpOutcome::Success) {
    (void)FromJsonText<wire::CancelResp>(answer.response_body());
    LogInfo(Tag(league) + "cancel ok");
  } else {
    LogWarning(Tag(league) + "cancel failed: " + answer.error());
  }
}

// A withdrawal that outlives the component that started it (cancel on leaving the menu).
Routine WithdrawDetached(std::shared_ptr<HttpRequest> request, int league) {
  // The request is a by-value parameter, so this coroutine's frame keeps it alive until the
  // outcome is logged, whatever happens to the component.
  HttpRequest& answer = co_await SendHttp(request);
  LogCancelOutcome(answer, league);
}

}  // namespace

// The addresses are composed here once; a later change of `baseHost` does not reach them.
void Matchmaking::Awake() {
  joinUrl = baseHost + endpoints::kMatchmakingJoin;
  waitUrl = baseHost + endpoints::kMatchmakingWait;
  cancelUrl = baseHost + endpoints::kMatchmakingCancel;
}

void Matchmaking::StartMatchmaking() { StartCoroutine(open_matching_takhir()); }

Routine Matchmaking::open_matching_takhir() {
  co_await WaitForSecondsRealtime(kStartDelaySeconds);
  // Tested after the delay, not before it: if two starts overlap, the first to wake sets the flag
  // and the second leaves here.
  if (isSearching) co_return;
  Result<std::string> key = NewUuid();
  if (!key) {
    LogError("[MM] no idempotency key: " + key.error().message);
    co_return;
  }
  isSearching = true;
  currentTicket.clear();
  // One key serves the whole search: the joins for all leagues and all passes send this same
  // value.
  currentIdemp = key.value();
  currentLeague = 0;
  currentLeagueTicket.clear();
  StartCoroutine(RunMultiLeagueMatchmaking());
}

// Takes the highest league that has an entry for the current season; whether the entry exists
// counts, not its value. With entries for leagues 2 and 3 the result is 3, with none it is 1.
int Matchmaking::ResolveLeague() {
  const std::int32_t season = SecurePlayerPrefs::Get(saved_state::SeasonNumber());
  for (int league = 4; league >= 2; --league) {
    if (SecurePlayerPrefs::Has(saved_state::League(league, season))) return league;
  }
  return 1;
}

Routine Matchmaking::RunMultiLeagueMatchmaking() {
  const std::string playerId = SecurePlayerPrefs::Get(saved_state::Username());
  if (playerId.empty()) {
    LogError("[MM] username is empty in the saved-state store.");
    isSearching = false;
    co_return;
  }
  const std::array<int, 4> order = rules::LeagueSearchOrder(ResolveLeague());
  bool matched = false;
  // `matched` lives in this coroutine's frame, which stays suspended while the awaited attempt
  // runs, so the captured reference is valid whenever the callback is called.
  auto onDone = [&matched](bool result) { matched = result; };
  // Passes repeat until a match or a cancel. With the default windows, four leagues get 5 seconds
  // each in the first pass, about 20 in all, and 2 seconds each later, about 8 a pass, plus the
  // time the joins and withdrawals take.
  for (float window = firstPassWindowSeconds; isSearching; window = nextPassWindowSeconds) {
    for (int league : order) {
      if (!isSearching) co_return;
      co_await AttemptLeagueWindow(playerId, league, window, onDone);
      if (matched || !isSearching) co_return;
    }
  }
}

Routine Matchmaking::AttemptLeagueWindow(std::string playerId, int league, float windowSeconds,
                                         std::function<void(bool)> onDone) {
  // Reports "no match" first, so that each early exit below leaves the caller with the right
  // answer.
  onDone(false);
  if (!isSearching) co_return;
  // Gives up a ticket still recorded for another league before joining this one. PollWindow
  // withdraws its own ticket when its window runs out, which leaves this field empty.
  if (currentLeague >= 1 && !currentLeagueTicket.empty() && currentLeague != league) {
    co_await CancelOnServerExact(currentLeague, playerId, currentLeagueTicket);
  }
  // Both fields change before the join suspends. A cancel during the join therefore finds no
  // ticket, and aborts the request without sending a withdrawal for the previous league.
  currentLeagueTicket.clear();
  currentLeague = league;
  auto join = QueueRequest(joinUrl,
                           {{"player_id", playerId},
                            {"idempotency_key", currentIdemp},
                            {"league", std::to_string(league)}},
                           kJoinTimeoutSeconds);
  _inflight.push_back(join);
  co_await SendHttp(join);
  // After a cancel the list has already been emptied, and this erases nothing.
  std::erase(_inflight, join);
  if (!isSearching) co_return;
  // A failed or unreadable join is not retried here; the search moves on to the next league, and
  // this one gets its turn again in the next pass.
  if (join->outcome() != HttpOutcome::Success) {
    LogWarning(Tag(league) + "join failed: " + join->error());
    co_return;
  }
  Result<wire::JoinResp> joined = FromJsonText<wire::JoinResp>(join->response_body());
  if (!joined || joined.value().ticket.empty()) {
    LogWarning(Tag(league) + "join bad response: " + join->response_body());
    co_return;
  }
  const std::string ticket = joined.value().ticket;
  // From here on a cancel has a ticket to withdraw.
  currentLeagueTicket = currentTicket = ticket;
  SecurePlayerPrefs::Set(saved_state::MmTicket(), ticket);
  SecurePlayerPrefs::Set(saved_state::MmLeague(), league);
  SecurePlayerPrefs::Save();
  // The log shows at most the first eight characters of the ticket.
  LogInfo(Tag(league) + "join ok → ticket=" + ticket.substr(0, 8) + "...");
  co_await PollWindow(std::move(playerId), league, windowSeconds, ticket, std::move(onDone));
}

Routine Matchmaking::PollWindow(std::string playerId, int league, float windowSeconds,
                                std::string ticket, std::function<void(bool)> onDone) {
  const float started = Time::realtimeSinceStartup();
  const int pollTimeout = rules::PollTimeoutSeconds(waitRequestTimeoutCap, windowSeconds);
  // The window is checked only before a poll starts. With a 5 second window, a poll sent at 4.9
  // seconds may still run up to its own timeout, and a match it brings is accepted.
  while (isSearching && Time::realtimeSinceStartup() - started < windowSeconds) {
    auto poll = QueueRequest(
        waitUrl, {{"player_id", playerId}, {"ticket", ticket}, {"league", std::to_string(league)}},
        pollTimeout);
    _inflight.push_back(poll);
    co_await SendHttp(poll);
    std::erase(_inflight, poll);
    if (!isSearching) co_return;
    // A failed poll, an unreadable answer and any status other than matched end the same way: a
    // short pause, then another poll while the window lasts.
    if (poll->outcome() != HttpOutcome::Success) {
      LogWarning(Tag(league) + "wait network: " + poll->error());
    } else if (Result<wire::WaitResp> wait = FromJsonText<wire::WaitResp>(poll->response_body());
               wait && wait.value().matchStatus == wire::kMatched) {
      OnMatched(wait.value().playerRole, wait.value().matchId, wait.value().joinToken, ticket,
                league);
      onDone(true);
      co_return;
    }
    // The random pause counts towards the window and keeps clients from polling in step.
    co_await WaitForSeconds(Random::Range(backoffMin, backoffMax));
  }
  // Reached with `isSearching` still set only when the window ran out; after a cancel,
  // CancelMatchmaking has seen to the withdrawal itself.
  if (isSearching && !ticket.empty()) co_await CancelOnServerExact(league, playerId, ticket);
  onDone(false);
}

void Matchmaking::OnMatched(const std::string& role, long long matchId,
                            const std::string& joinToken, const std::string& ticket, int league) {
  if (load != nullptr) load->SetActive(true);
  // Both stores are written and saved, and the join token handed to MatchEntry, before the scene
  // switch is started, so the next scenes find them in place.
  PlayerPrefs::Set(plain_settings::ChoisePlOnline(), role);
  PlayerPrefs::Set(plain_settings::MatchIdOnline(), static_cast<int>(matchId));
  SecurePlayerPrefs::Set(saved_state::MmTicket(), ticket);
  SecurePlayerPrefs::Set(saved_state::MmLeague(), league);
  SecurePlayerPrefs::Delete(saved_state::InGameOnline());
  SecurePlayerPrefs::Save();
  PlayerPrefs::Save();
  gameObject().app().Service<MatchEntry>().joinToken = joinToken;
  LogInfo(Tag(league) + "matched → role=" + role + ", match_id=" + std::to_string(matchId));
  if (sceneActivator != nullptr) {
    sceneActivator->ActivateLoadedScene();
  } else {
    LogError("SceneActivator reference missing.");
  }
  // Ends the search without a withdrawal. When the menu is unloaded later, OnDisable and OnDestroy
  // call CancelMatchmaking, which returns at once because of this flag, so the matched ticket is
  // not cancelled.
  isSearching = false;
}

// League, player and ticket come by value because callers pass `currentLeagueTicket` itself, which
// a cancel may clear while this coroutine waits for its answer.
Routine Matchmaking::CancelOnServerExact(int league, std::string playerId, std::string ticket) {
  if (ticket.empty()) co_return;
  auto cancel = CancelRequest(cancelUrl, league, playerId, ticket);
  _inflight.push_back(cancel);
  co_await SendHttp(cancel);
  std::erase(_inflight, cancel);
  LogCancelOutcome(*cancel, league);
  // Clears the record whether or not the server accepted the withdrawal, but only if it still
  // names this league and ticket; a newer ticket is left alone.
  if (currentLeague == league && currentLeagueTicket == ticket) currentLeagueTicket.clear();
}

void Matchmaking::CancelMatchmaking() {
  if (!isSearching) return;
  // Cleared before the aborts, so that a coroutine woken by one sees that the search is over and
  // leaves.
  isSearching = false;
  std::vector<std::shared_ptr<HttpRequest>> inflight;
  // The list is swapped out first: a woken coroutine erases its request from `_inflight`, which
  // must not change the vector being walked here.
  inflight.swap(_inflight);
  for (const auto& request : inflight) request->Abort();
  if (currentLeagueTicket.empty()) return;
  const std::string playerId = SecurePlayerPrefs::Get(saved_state::Username());
  if (playerId.empty()) return;
  // Not waited for: the search has ended, and the component may be going away.
  gameObject().app().StartRoutine(
      WithdrawDetached(CancelRequest(cancelUrl, currentLeague, playerId, currentLeagueTicket),
                       currentLeague));
  currentLeagueTicket.clear();
}

// Several of these hooks may run for one departure; the first ends the search and the others find
// `isSearching` false.
void Matchmaking::OnDisable() { CancelMatchmaking(); }
void Matchmaking::OnDestroy() { CancelMatchmaking(); }
void Matchmaking::OnApplicationQuit() { CancelMatchmaking(); }

}  // namespace zelvaro
