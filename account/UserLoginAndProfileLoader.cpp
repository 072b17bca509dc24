/*
 * Logs a player in and copies the answered profile into the local prefs. Both public calls clear
 * the outcome flags, record in loadSceneAfterApply what should follow, and share Begin and
 * LoginRoutine for the request. On success ApplyProfileToPrefs writes the profile and then either
 * loads the start scene or applies the abandoned-match penalty. Other outcomes end in a log line,
 * with a flag for the two refusals that are told apart.
 */
#include "account/UserLoginAndProfileLoader.h"

#include "account/ProfileRestore.h"
#include "account/SessionCredential.h"
#include "common/base/Json.h"
#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/http/HttpRequest.h"
#include "common/wire/AccountRecords.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/http/HttpAwait.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

constexpr const char* kTag = "[UserLoginAndProfileLoader] ";
constexpr const char* kStartScene = "load_game";

// A member that is present but null counts as missing, just like one that is absent.
bool HasObject(const Json& json, const char* member) {
  auto found = json.find(member);
  return found != json.end() && found->is_object();
}

}  // namespace

void UserLoginAndProfileLoader::ClearFlags() {
  wrongPassword = false;
  usernameNotFound = false;
  loginSuccess = false;
}

void UserLoginAndProfileLoader::SetWaiting(bool shown) {
  if (waitingObject != nullptr) waitingObject->SetActive(shown);
}

void UserLoginAndProfileLoader::LoginAndLoad(const std::string& username,
                                             const std::string& password) {
  // Cleared ahead of the empty check, so a call refused there doesn't leave the result of an
  // earlier attempt standing.
  ClearFlags();
  // Must be set before Begin, because ApplyProfileToPrefs reads it once the answer has arrived.
  loadSceneAfterApply = true;
  if (username.empty() || password.empty()) {
    LogError(std::string(kTag) + "username or password is empty");
    return;
  }
  Begin(username, password);
}

void UserLoginAndProfileLoader::LoadProfileByUsername(const std::string& username) {
  ClearFlags();
  loadSceneAfterApply = false;
  if (username.empty()) {
    LogError(std::string(kTag) + "username is empty in LoadProfileByUsername");
    return;
  }
  Begin(username, "");
}

void UserLoginAndProfileLoader::Begin(const std::string& username, const std::string& password) {
  auto request = HttpRequest::Post(loginUrl, ToJsonText(wire::LoginPayload{username, password}),
                                   "application/json");
  AttachSessionToken(*request);
  // Paired with the routine: each way out of LoginRoutine hides the indicator again, and a new
  // early return there must do the same.
  SetWaiting(true);
  StartCoroutine(LoginRoutine(std::move(request)));
}

// Taking the shared pointer by value keeps the request alive in the coroutine while it waits for
// the answer.
Routine UserLoginAndProfileLoader::LoginRoutine(std::shared_ptr<HttpRequest> request) {
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    LogError(std::string(kTag) + "net error: " + answer.error());
    SetWaiting(false);
    co_return;
  }
  LogInfo(std::string(kTag) + "server response: " + WithoutSessionToken(answer.response_body()));
  Result<wire::LoginResponse> parsed = FromJsonText<wire::LoginResponse>(answer.response_body());
  if (!parsed) {
    LogError(std::string(kTag) + "JSON parse error: " + parsed.error().message);
    SetWaiting(false);
    co_return;
  }
  const wire::LoginResponse& login = parsed.value();
  if (login.status == wire::kSuccess) {
    // Gets the raw body rather than the parsed record, because it has to see whether the members
    // are really there.
    ApplyProfileToPrefs(answer.response_body());
    loginSuccess = true;
  } else if (login.error_code == wire::kWrongPassword) {
    wrongPassword = true;
    LogWarning(std::string(kTag) + "wrong password");
  } else if (login.error_code == wire::kUsernameNotFound) {
    usernameNotFound = true;
    LogWarning(std::string(kTag) + "username not found");
  } else {
    LogWarning(std::string(kTag) + "login error: " + login.error_code + " / " + login.message);
  }
  SetWaiting(false);
}

void UserLoginAndProfileLoader::ApplyProfileToPrefs(const std::string& body) {
  Result<Json> json = ParseJson(body);
  // Both objects are checked before the first write, so an answer that lacks one leaves the stored
  // profile as it was.
  if (!json || !HasObject(json.value(), "profile") || !HasObject(json.value(), "seasonal")) {
    LogError(std::string(kTag) + "profile or seasonal is null");
    return;
  }
  Result<wire::LoginResponse> login = FromJson<wire::LoginResponse>(json.value());
  if (!login) return;
  WriteProfileToPrefs(login.value());
  KeepSessionToken(login.value().token);
  // A player who signed in with a password owns an account: no longer a guest, so the next
  // boot restores the profile and the menu uploads it.
  if (loadSceneAfterApply) SecurePlayerPrefs::Set(saved_state::FakeUsername(), 0);
  // The profile, token and guest flag are saved together before the scene changes or the penalty
  // is worked out.
  SecurePlayerPrefs::Save();
  LogInfo(std::string(kTag) + "Profile applied to SecurePlayerPrefs");
  if (loadSceneAfterApply) {
    SceneManager::LoadScene(kStartScene);
  } else {
    DetermineTargetScene();
  }
}

// Picks no scene itself; the boot restore stays where it is and only has the penalty applied.
void UserLoginAndProfileLoader::DetermineTargetScene() { ApplyAbandonedMatchPenalty(); }

}  // namespace zelvaro
