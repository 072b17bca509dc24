/*
 * Creates an account with two requests run in order by one coroutine: a name check, then the post
 * that stores the details. SaveAuthInfo filters the input and starts SignUp, where each failed
 * step logs, clears isSending and ends the attempt. Only an accepted post reaches
 * OnAuthSavedSuccessfully, which updates the stored state before it tells the listeners.
 */
#include "account/UserAuthSender.h"

#include "account/SessionCredential.h"
#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/base/UrlEncoding.h"
#include "common/http/HttpRequest.h"
#include "common/wire/AccountRecords.h"
#include "engine/GameObject.h"
#include "engine/http/HttpAwait.h"
#include "engine/ui/InputField.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

// The name check refuses only on an explicit "taken" from a working back-end.
bool NameTaken(const wire::CheckUsernameResponse& answer) {
  // An answer with exists set but another status yields false, and the sign-up goes on to the
  // post.
  return answer.status == "success" && answer.exists;
}

}  // namespace

// Only the name and the password are required here; an empty phone number is passed on.
void UserAuthSender::SaveAuthInfo(const std::string& user, const std::string& phone,
                                  const std::string& password) {
  if (user.empty()) {
    LogError("[UserAuthSender] username is empty.");
    return;
  }
  if (password.empty()) {
    LogError("[UserAuthSender] password is empty.");
    return;
  }
  if (isSending) {
    LogWarning("[UserAuthSender] a sign-up is already running.");
    return;
  }
  StartCoroutine(SignUp(user, phone, password));
}

// The strings are taken by value because the coroutine outlives the call that started it, and
// references could dangle across the awaits.
Routine UserAuthSender::SignUp(std::string user, std::string phone, std::string password) {
  isSending = true;
  // Escaping keeps characters such as & or = in a name from being read as part of the query.
  auto checkRequest = HttpRequest::Get(checkUsernameUrl + "&username=" + UrlEscape(user));
  HttpRequest& check = co_await SendHttp(checkRequest);
  if (check.outcome() != HttpOutcome::Success) {
    LogError("[UserAuthSender] check username net error: " + check.error());
    isSending = false;
    co_return;
  }
  LogInfo("[UserAuthSender] check username response: " + check.response_body());
  Result<wire::CheckUsernameResponse> checked = FromJsonText<wire::CheckUsernameResponse>(check.response_body());
  if (!checked) {
    LogError("[UserAuthSender] parse check response error: " + checked.error().message);
    isSending = false;
    co_return;
  }
  if (NameTaken(checked.value())) {
    hasTriedDuplicateUsername = true;
    LogWarning("[UserAuthSender] username already exists in users_profile. Will not save auth.");
    isSending = false;
    co_return;
  }
  auto request = HttpRequest::Post(setAuthUrl, ToJsonText(wire::AuthPayload{user, phone, password}),
                                   "application/json");
  HttpRequest& answer = co_await SendHttp(request);
  // Cleared before the outcome is examined, so every path below leaves the sender free for another
  // attempt.
  isSending = false;
  if (answer.outcome() != HttpOutcome::Success) {
    LogError("[UserAuthSender] set_auth net error: " + answer.error());
    co_return;
  }
  LogInfo("[UserAuthSender] set_auth server response: " + WithoutSessionToken(answer.response_body()));
  // This is a plain text search, so the back-end has to write the pair exactly like this, with no
  // space after the colon.
  if (answer.response_body().find("\"status\":\"success\"") != std::string::npos) {
    OnAuthSavedSuccessfully(answer.response_body());
  } else {
    LogWarning("[UserAuthSender] server did not return success.");
  }
}

void UserAuthSender::OnAuthSavedSuccessfully(const std::string& body) {
  // The token is kept only when the body parses; the steps below run either way.
  if (Result<wire::SetAuthResponse> created = FromJsonText<wire::SetAuthResponse>(body)) {
    KeepSessionToken(created.value().token);
  }
  if (save_ac != nullptr) save_ac->SetActive(false);
  SecurePlayerPrefs::Set(saved_state::FakeUsername(), 0);
  // The field's text now, which may differ from what was sent if the player kept typing.
  if (username != nullptr) SecurePlayerPrefs::Set(saved_state::Username(), username->text());
  SecurePlayerPrefs::Save();
  // Comes last, so listeners find the panel hidden and the prefs already saved.
  onSignedUp.Invoke();
}

}  // namespace zelvaro
