/*
 * Runs two readiness handshakes that let an online match begin once both players have reached the
 * loading scene. The first checks the stored identity, waits briefly for a ticket, then repeats
 * its form post until a reply reports both players ready; the result is passed on through saved
 * preferences and ends the loop through done. The second sends one JSON arrival message and then
 * polls with a limit on the waiting; its result is passed on through bothPresent_ and an event. In
 * both, the match id and user name must already be stored when Start runs.
 */
#include "matchmaking/SceneSyncClient.h"

#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/base/Random.h"
#include "common/http/HttpRequest.h"
#include "common/wire/MatchRecords.h"
#include "engine/http/HttpAwait.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

constexpr int kSceneReadyTimeoutSeconds = 30;
constexpr int kMatchingApiTimeoutSeconds = 8;
// Four rereads at 0.25 seconds each give a ticket that is saved late about one second to appear.
constexpr int kTicketRereads = 4;
constexpr float kTicketRereadSeconds = 0.25f;

// Strips blanks from both ends and keeps inner ones. For "  ali \n" the first kept index is 2 and
// the last is 4, so 4 - 2 + 1 = 3 characters remain. Text made up of blanks gives an empty string,
// which the caller's empty check then catches.
std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::shared_ptr<HttpRequest> MatchingApiCall(const std::string& url, const Json& body) {
  auto request = HttpRequest::Post(url, DumpJson(body), "application/json; charset=utf-8");
  request->SetTimeoutSeconds(kMatchingApiTimeoutSeconds);
  return request;
}

// The call succeeded only with a transfer and status 200; else "HTTP {code} - {error}".
bool Succeeded(const HttpRequest& answer) {
  return answer.outcome() == HttpOutcome::Success && answer.status_code() == 200;
}

std::string ErrorText(const HttpRequest& answer) {
  return "HTTP " + std::to_string(answer.status_code()) + " - " + answer.error();
}

}  // namespace

void SceneSyncClient::Start() { StartCoroutine(HandshakeRoutine()); }

// Ends early, with an error logged, when the identity or ticket is missing, because every request
// carries them. The values are read once here, so a later change in the stored settings does not
// reach the repeated calls.
Routine SceneSyncClient::HandshakeRoutine() {
  const std::string playerId = SecurePlayerPrefs::Get(saved_state::Username());
  const int matchId = PlayerPrefs::Get(plain_settings::MatchIdOnline());
  const int league = SecurePlayerPrefs::Get(saved_state::MmLeague());
  if (playerId.empty() || matchId <= 0) {
    LogError("[SceneSync] missing username or match_id_online");
    co_return;
  }
  std::string ticket = SecurePlayerPrefs::Get(saved_state::MmTicket());
  for (int reread = 0; ticket.empty() && reread < kTicketRereads; ++reread) {
    co_await WaitForSeconds(kTicketRereadSeconds);
    ticket = SecurePlayerPrefs::Get(saved_state::MmTicket());
  }
  if (ticket.empty()) {
    LogError("[SceneSync] mm_ticket not found in SecurePlayerPrefs");
    co_return;
  }
  LogInfo("[SceneSync] start → L" + std::to_string(league) + " user=" + playerId +
          ", match_id=" + std::to_string(matchId) + ", ticket=" + ticket.substr(0, 8) + "...");
  co_await CallSceneReady(playerId, ticket, matchId, league);
  if (done) co_return;
  // The second try follows at once; the random pause starts with the third, so two clients that
  // began together need not keep calling in step.
  co_await CallSceneReady(playerId, ticket, matchId, league);
  // No try limit applies here: network errors and unreadable replies leave done false and lead to
  // another round.
  while (!done) {
    co_await WaitForSeconds(Random::Range(backoffMin, backoffMax));
    co_await CallSceneReady(playerId, ticket, matchId, league);
  }
}

// One attempt, whose result the caller reads from done. The strings are taken by value, so the
// coroutine frame holds its own copies across the await.
Routine SceneSyncClient::CallSceneReady(std::string playerId, std::string ticket, int matchId,
                                        int league) {
  auto request = HttpRequest::PostForm(sceneReadyUrl, {{"player_id", playerId},
                                                       {"ticket", ticket},
                                                       {"match_id", std::to_string(matchId)},
                                                       {"league", std::to_string(league)}});
  request->SetTimeoutSeconds(kSceneReadyTimeoutSeconds);
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    LogWarning("[SceneSync] network error: " + answer.error());
    co_return;
  }
  Result<wire::ReadyResp> ready = FromJsonText<wire::ReadyResp>(answer.response_body());
  if (!ready) {
    LogWarning("[SceneSync] bad json: " + answer.response_body());
  } else if (!ready.value().bothReady) {
    LogInfo("[SceneSync] waiting for opponent to enter scene...");
  } else {
    // The mark is set and saved before done becomes true, so the handshake cannot end as complete
    // with the mark still unset. In mode 1, manager_load_game2 polls this mark to learn that both
    // players are ready.
    SecurePlayerPrefs::Mark(saved_state::InGameOnline());
    PlayerPrefs::Save();
    SecurePlayerPrefs::Save();
    LogInfo("[SceneSync] BOTH READY → in_game_online=ok saved");
    done = true;
  }
}

// Reads the stored name afresh on each call; a name of nothing but blanks counts as unset in
// SyncRoutine.
std::string SceneSyncClient2::Username() const {
  return Trim(SecurePlayerPrefs::Get(saved_state::Username()));
}

int SceneSyncClient2::MatchId() const { return PlayerPrefs::Get(plain_settings::MatchIdOnline()); }

void SceneSyncClient2::StartGame() { LogInfo("StartGame() called. بازی شروع شد."); }

void SceneSyncClient2::Start() { StartCoroutine(SyncRoutine()); }

// A failed or refused arrival message is logged but does not end the routine: polling goes ahead
// and decides the outcome. A missing match id or name does end it, before anything is sent.
Routine SceneSyncClient2::SyncRoutine() {
  if (MatchId() <= 0 || Username().empty()) {
    LogError("match_id_online or username is not set.");
    co_return;
  }
  Json arrival = {{"action", "scene_arrived"}, {"username", Username()}, {"matchId", MatchId()}};
  auto request = MatchingApiCall(apiUrl, arrival);
  HttpRequest& answer = co_await SendHttp(request);
  if (!Succeeded(answer)) {
    LogError("scene_arrived HTTP error: " + ErrorText(answer));
  } else {
    LogInfo("scene_arrived response: " + answer.response_body());
    Result<Json> json = ParseJson(answer.response_body());
    if (!json) {
      LogError("JSON parse error (scene_arrived): " + json.error().message);
    } else if (auto arrived = FromJson<wire::SceneArrivedResponse>(json.value());
               arrived && !arrived.value().ok) {
      LogError("scene_arrived error: " + arrived.value().error);
    }
  }
  // Adds up the pauses between polls and leaves out the time spent in requests. With a pause of
  // 0.8 and a limit of 30, the sum is 29.6 after 37 polls and 30.4 after 38, so the 38th poll is
  // the last and the real wait is longer than 30 seconds by the request times.
  float elapsed = 0;
  while (!bothPresent_) {
    if (elapsed >= maxWaitTime) {
      LogWarning("پلیر مقابل به موقع وارد سِین نشد.");
      co_return;
    }
    co_await PollOnce();
    // Leaves straight after a successful poll, without another pause, and keeps the event from
    // being raised again by this loop.
    if (bothPresent_) co_return;
    co_await WaitForSeconds(pollInterval);
    elapsed += pollInterval;
  }
}

// One poll. Each failure path returns with bothPresent_ still false, so SyncRoutine pauses and
// tries again until its limit.
Routine SceneSyncClient2::PollOnce() {
  auto request = MatchingApiCall(apiUrl, Json{{"action", "poll_scene"}, {"matchId", MatchId()}});
  HttpRequest& answer = co_await SendHttp(request);
  if (!Succeeded(answer)) {
    LogError("poll_scene HTTP error: " + ErrorText(answer));
    co_return;
  }
  LogInfo("poll_scene response: " + answer.response_body());
  Result<Json> json = ParseJson(answer.response_body());
  if (!json) {
    LogError("JSON parse error (poll_scene): " + json.error().message);
    co_return;
  }
  Result<wire::ScenePollResponse> poll = FromJson<wire::ScenePollResponse>(json.value());
  // Valid JSON that is not an object, such as a bare number, is treated as no answer yet.
  if (!json.value().is_object() || !poll) co_return;
  if (!poll.value().ok) {
    LogError("poll_scene error: " + poll.value().error);
    co_return;
  }
  // The flag is set before the event is raised, so subscribers run with the result already
  // recorded; StartGame follows after them.
  bothPresent_ = poll.value().bothArrived;
  if (bothPresent_) {
    LogInfo("هر دو پلیر وارد سِین شدند. بازی میتونه شروع بشه.");
    OnBothPlayersReady.Invoke();
    StartGame();
  }
}

}  // namespace zelvaro
