/*
 * Polls the back-end for the season number and keeps the stored copy equal to it. Each round
 * finishes its request before the pause begins, so the loop never has two requests under way. A
 * failed request and an unreadable answer end in the same fallback, and the store is written only
 * when the number differs or none exists.
 */
#include "progression/SeasonManager.h"

#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/wire/ServiceRecords.h"
#include "engine/http/HttpAwait.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {

void SeasonManager::Start() { StartCoroutine(CheckSeasonNumberRoutine()); }

Routine SeasonManager::CheckSeasonNumberRoutine() {
  while (true) {
    co_await GetSeasonNumber();
    co_await WaitForSeconds(checkInterval);
  }
}

Routine SeasonManager::GetSeasonNumber() {
  auto request = HttpRequest::Get(seasonApiUrl);
  HttpRequest& answer = co_await SendHttp(request);
  std::string error = answer.error();
  if (answer.outcome() == HttpOutcome::Success) {
    Result<wire::SeasonData> data = FromJsonText<wire::SeasonData>(answer.response_body());
    if (data.ok()) {
      // The default of -1 makes a first answer such as 1 differ from an empty store, so it is
      // written and logged.
      const auto key = saved_state::SeasonNumber().WithDefault(-1);
      if (data.value().season_number != SecurePlayerPrefs::Get(key)) {
        SecurePlayerPrefs::Set(key, data.value().season_number);
        SecurePlayerPrefs::Save();
        LogInfo("Season number updated to: " + std::to_string(data.value().season_number));
      }
      co_return;
    }
    error = data.error().message;
  }
  LogWarning("Error getting season number: " + error);
  // A failure leaves a known season alone; only an empty store is given season 1.
  if (!SecurePlayerPrefs::Has(saved_state::SeasonNumber())) {
    SecurePlayerPrefs::Set(saved_state::SeasonNumber(), 1);
    SecurePlayerPrefs::Save();
  }
}

}  // namespace zelvaro
