/*
 * Asks the back-end for a player's public summary and keeps it for the screen to read.
 * LoadProfileForUsername resets both flags and starts the Load routine, which sends the request
 * and hands the body to Take; Take checks it step by step and fills currentProfile only at the
 * end. A load that runs to its end sets exactly one of hasProfileData and loadFailed.
 */
#include "account/ProfileViewLoader.h"

#include "common/base/Json.h"
#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/base/UrlEncoding.h"
#include "common/http/HttpRequest.h"
#include "engine/http/HttpAwait.h"

namespace zelvaro {

void ProfileViewLoader::LoadProfileForUsername(const std::string& username) {
  hasProfileData = false;
  loadFailed = false;
  if (username.empty()) {
    LogError("[ProfileViewLoader] username is empty.");
    return;
  }
  StopCoroutine(loading_);  // only the last asked-for player is shown
  loading_ = StartCoroutine(Load(username));
}

int ProfileViewLoader::GetCardHp(const std::string& card_key) const {
  for (const wire::IntKV& entry : currentProfile.player_hps) {
    if (entry.key == card_key) return entry.value;
  }
  return 0;
}

// The name is taken by value so that the routine's own frame keeps it, whatever becomes of the
// caller's string while the request is on its way.
Routine ProfileViewLoader::Load(std::string username) {
  auto request = HttpRequest::Get(serverUrl + "?username=" + UrlEscape(username));
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    LogError("[ProfileViewLoader] Net error: " + answer.error());
    loadFailed = true;
    co_return;
  }
  LogInfo("[ProfileViewLoader] Server response: " + answer.response_body());
  loadFailed = !Take(answer.response_body());
  hasProfileData = !loadFailed;
}

// Whether the body held a summary; it then is currentProfile.
bool ProfileViewLoader::Take(const std::string& body) {
  Result<Json> document = ParseJson(body);
  if (!document) {
    LogError("[ProfileViewLoader] JSON parse error: " + document.error().message);
    return false;
  }
  const Json& json = document.value();
  if (!json.is_object()) {
    LogError("[ProfileViewLoader] Response is null.");
    return false;
  }
  Result<wire::GetUserResponse> read = FromJson<wire::GetUserResponse>(json);
  if (!read) {
    LogError("[ProfileViewLoader] JSON parse error: " + read.error().message);
    return false;
  }
  if (read.value().status != "success") {
    LogWarning("[ProfileViewLoader] status != success (status=" + read.value().status + ")");
    return false;
  }
  // The record holds its profile part by value and so cannot tell a missing part from one full of
  // defaults; the raw JSON can.
  if (!json.contains("profile") || !json["profile"].is_object()) {
    LogWarning("[ProfileViewLoader] profile is null in response.");
    return false;
  }
  const wire::ProfilePart& part = read.value().profile;
  // Without a seasonal object the summary shows league 1 and 0 cups.
  const bool seasonal = json.contains("seasonal") && json["seasonal"].is_object();
  currentProfile = ProfileSummary{part.username, part.level,
                                  seasonal ? read.value().seasonal.league : 1,
                                  seasonal ? read.value().seasonal.champ_value : 0,
                                  part.wins, part.goals, part.goals_un, part.selected_player,
                                  part.player_hps};
  LogInfo("[ProfileViewLoader] Profile loaded for: " + currentProfile.username);
  return true;
}

}  // namespace zelvaro
