/*
 * Looks up the match server's port before the match scene needs it. Awake picks the URL and the
 * readiness client from the saved modes, and Start runs FetchPort, which posts the match id and
 * stores the port from the answer. When the lookup fails, FetchPort logs the error and leaves the
 * stored port as it was.
 */
#include "matchmaking/MatchPortFetcher.h"

#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/http/HttpRequest.h"
#include "common/wire/MatchRecords.h"
#include "engine/GameObject.h"
#include "engine/http/HttpAwait.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

constexpr int kLookupTimeoutSeconds = 8;
constexpr float kStartingRetrySeconds = 1;

std::shared_ptr<HttpRequest> LookupRequest(const std::string& url, int matchId,
                                           const std::string& authToken) {
  // The id travels as a JSON string, not a number: match 42 is sent as {"match_id": "42"}.
  auto request = HttpRequest::Post(url, "{\"match_id\": \"" + std::to_string(matchId) + "\"}",
                                   "application/json");
  if (!authToken.empty()) request->SetHeader("X-Auth-Token", authToken);
  request->SetTimeoutSeconds(kLookupTimeoutSeconds);
  return request;
}

}  // namespace

// Modes (1, 0) give row 1 and (1, 3) give row 2; (2, 0) gives row 0, because the online mode
// counts only when selectMode is 1. The result is always a valid index into lookupUrls.
int MatchPortFetcher::LookupRow(int selectMode, int gameOnlineMode) {
  if (selectMode != 1) return 0;
  return gameOnlineMode == 0 ? 1 : 2;
}

void MatchPortFetcher::Awake() {
  const int row = LookupRow(SecurePlayerPrefs::Get(saved_state::SelectMode()),
                            SecurePlayerPrefs::Get(saved_state::GameOnlineMode()));
  apiUrl = lookupUrls[row];
  // True for rows 1 and 2, so exactly one of the two clients is switched on when both are set.
  const bool mode1 = row != 0;
  if (SceneSyncClient != nullptr) SceneSyncClient->SetActive(mode1);
  if (SceneSyncClient2 != nullptr) SceneSyncClient2->SetActive(!mode1);
}

void MatchPortFetcher::Start() { StartCoroutine(FetchPort()); }

Routine MatchPortFetcher::FetchPort() {
  // Without this check the lookup would go out with whatever default the key carries.
  if (!PlayerPrefs::Has(plain_settings::MatchIdOnline())) {
    LogError("match_id_online not found in PlayerPrefs.");
    co_return;
  }
  const int matchId = PlayerPrefs::Get(plain_settings::MatchIdOnline());
  std::shared_ptr<HttpRequest> request;
  // The back-end answers 503 with Retry-After while the match server is still starting; that
  // answer is asked again, so the match scene does not start on a stale port.
  do {
    // The first pass has no request yet and so does not wait. Each later pass waits one real
    // second, unaffected by game time scale, and then builds a new request.
    if (request != nullptr) co_await WaitForSecondsRealtime(kStartingRetrySeconds);
    request = LookupRequest(apiUrl, matchId, authToken);
    co_await SendHttp(request);
  } while (request->outcome() == HttpOutcome::HttpError && request->status_code() == 503);
  const HttpRequest& answer = *request;
  if (answer.outcome() != HttpOutcome::Success) {
    LogError("❌ خطا در گرفتن پورت از سرور: " + answer.error());
    co_return;
  }
  Result<wire::MatchPortResult> port = FromJsonText<wire::MatchPortResult>(answer.response_body());
  // The parse result is tested first, because value() may be read only when parsing succeeded. A
  // port of zero or below counts as an invalid answer.
  if (!port || port.value().port <= 0) {
    LogError("❌ پاسخ نامعتبر از سرور: " + answer.response_body());
    co_return;
  }
  PlayerPrefs::Set(plain_settings::MatchPort(), port.value().port);
  PlayerPrefs::Save();
  LogInfo("🎮 پورت برای match " + std::to_string(matchId) + ": " +
          std::to_string(port.value().port));
}

}  // namespace zelvaro
