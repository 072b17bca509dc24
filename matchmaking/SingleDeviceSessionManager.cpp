/*
 * Keeps a heartbeat going while the component is enabled and turns a duplicate report into a
 * single alert. Awake fixes the user name and device id that each later heartbeat sends, so they
 * must be stored or available by then. The loop awaits one request, pauses, and repeats;
 * hasDuplicate carries the last known state from one reply to the next.
 */
#include "matchmaking/SingleDeviceSessionManager.h"

#include "account/SessionCredential.h"
#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/http/HttpRequest.h"
#include "common/wire/ServiceRecords.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/http/HttpAwait.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {

void SingleDeviceSessionManager::Awake() {
  username = SecurePlayerPrefs::Get(saved_state::Username());
  if (username.empty()) LogError("[SingleDeviceSessionManager] username is empty.");
  deviceId = gameObject().app().deviceUniqueIdentifier();
  if (duplicateLoginPanel != nullptr) duplicateLoginPanel->SetActive(false);
}

void SingleDeviceSessionManager::OnEnable() {
  // Guards against a second loop running beside the first, which would double the heartbeats.
  if (!loop_.IsRunning()) loop_ = StartCoroutine(HeartbeatLoop());
}

void SingleDeviceSessionManager::OnDisable() { StopCoroutine(loop_); }

Routine SingleDeviceSessionManager::HeartbeatLoop() {
  while (true) {
    // The pause starts after the reply has been handled, so requests from this loop do not overlap
    // and the real period is pingInterval plus the request time.
    co_await SendHeartbeat();
    co_await WaitForSeconds(pingInterval);
  }
}

// Failed requests, unreadable replies and server errors leave hasDuplicate as it was, so a network
// drop neither raises nor clears the alert.
Routine SingleDeviceSessionManager::SendHeartbeat() {
  // Without a session there is no account to guard, and the back-end refuses the call.
  if (username.empty() || deviceId.empty() || !HasSessionToken()) co_return;
  auto request = HttpRequest::PostForm(
      serverUrl, {{"username", username}, {"device_id", deviceId}, {"api_key", apiKey}});
  AttachSessionToken(*request);
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    LogError("[SingleDeviceSessionManager] Error: " + answer.error());
    co_return;
  }
  Result<Json> json = ParseJson(answer.response_body());
  if (!json) {
    LogError("[SingleDeviceSessionManager] Exception parsing JSON: " + json.error().message);
    co_return;
  }
  Result<wire::ServerResponse> parsed = FromJson<wire::ServerResponse>(json.value());
  if (!json.value().is_object() || !parsed) {
    LogError("[SingleDeviceSessionManager] Cannot parse server response.");
    co_return;
  }
  const wire::ServerResponse& response = parsed.value();
  if (response.status != "OK") {
    LogError("[SingleDeviceSessionManager] Server error: " + response.message);
  } else if (!response.duplicate) {
    // Re-arms the alert: a later duplicate report counts as new.
    hasDuplicate = false;
  } else if (!hasDuplicate) {
    // Reached on the change from false to true, so repeated duplicate replies do not raise the
    // panel again.
    hasDuplicate = true;
    OnDuplicateLoginDetected(response.activeCount);
  }
}

void SingleDeviceSessionManager::OnDuplicateLoginDetected(int activeCount) {
  LogWarning("[SingleDeviceSessionManager] Duplicate login detected! Active devices: " +
             std::to_string(activeCount));
  if (duplicateLoginPanel != nullptr) duplicateLoginPanel->SetActive(true);
  if (pauseGameOnDuplicate) Time::SetTimeScale(0);
}

}  // namespace zelvaro
