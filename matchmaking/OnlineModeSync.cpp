/*
 * Keeps the stored online mode in step with the back-end through one endless coroutine started in
 * Start. A failed request or unreadable answer leaves the last stored mode in force until a later
 * poll succeeds.
 */
#include "matchmaking/OnlineModeSync.h"

#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/http/HttpRequest.h"
#include "common/wire/ServiceRecords.h"
#include "engine/http/HttpAwait.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {

void OnlineModeSync::Start() {
  // Gives readers a value before the first answer arrives; a mode stored earlier is kept.
  if (!SecurePlayerPrefs::Has(saved_state::GameOnlineMode())) {
    SecurePlayerPrefs::Set(saved_state::GameOnlineMode(), defaultValue);
    SecurePlayerPrefs::Save();
  }
  StartCoroutine(PollRoutine());
}

Routine OnlineModeSync::PollRoutine() {
  while (true) {
    // The request is awaited before the pause, so polls never overlap and the interval counts from
    // the end of one to the start of the next.
    co_await GetAndApplyOnlineMode();
    co_await WaitForSeconds(checkInterval);
  }
}

Routine OnlineModeSync::GetAndApplyOnlineMode() {
  auto request = HttpRequest::Get(apiUrl);
  request->SetTimeoutSeconds(requestTimeout);
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    LogWarning("[OnlineModeSync] Request failed: " + answer.error());
    co_return;
  }
  Result<Json> json = ParseJson(answer.response_body());
  Result<wire::GameOnlineModeResponse> parsed =
      json && json.value().is_object() ? FromJson<wire::GameOnlineModeResponse>(json.value())
                                       : Result<wire::GameOnlineModeResponse>(MakeError("none"));
  if (!parsed) {
    LogWarning("[OnlineModeSync] JSON parse failed.");
    co_return;
  }
  const auto key = saved_state::GameOnlineMode().WithDefault(defaultValue);
  const int mode = parsed.value().game_online_mode;
  // An unchanged mode is not written, which spares the store a save on every poll.
  if (mode == SecurePlayerPrefs::Get(key)) co_return;
  SecurePlayerPrefs::Set(key, mode);
  SecurePlayerPrefs::Save();
  LogInfo("[OnlineModeSync] Updated " + key.name + " to: " + std::to_string(mode));
}

}  // namespace zelvaro
