/*
 * Renames an account through a single request and brings the local state into line with the
 * answer. ChangeUsername turns away empty, unchanged or overlapping requests, and Change sends the
 * rest and sorts the replies. Only a "success" status leads to Changed, which stores the name,
 * hides the panels, settles the cost and asks for profile uploads. Until then the stored name, the
 * gems and the change count stay untouched.
 */
#include "account/UsernameChangeSender.h"

#include "account/AccountRules.h"
#include "account/FullProfileSenderV2.h"
#include "account/SessionCredential.h"
#include "common/base/Json.h"
#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/http/HttpRequest.h"
#include "common/wire/AccountRecords.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/http/HttpAwait.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

constexpr int kTimeoutSeconds = 10;

}  // namespace

void UsernameChangeSender::ChangeUsername(const std::string& old_username, const std::string& new_username) {
  if (old_username.empty() || new_username.empty()) {
    LogError("[UsernameChangeSender] old or new username is empty.");
    return;
  }
  // An unchanged name is settled locally, without a request, and raises the same flag as a name
  // that is taken.
  if (old_username == new_username) {
    LogWarning("[UsernameChangeSender] new username is same as old username!");
    newUsernameExists = true;
    return;
  }
  if (isSending) {
    LogWarning("[UsernameChangeSender] a change is already running.");
    return;
  }
  StartCoroutine(Change(old_username, new_username));
}

// The names are copied into the coroutine, since the caller's strings may be gone by the time the
// answer arrives.
Routine UsernameChangeSender::Change(std::string old_username, std::string new_username) {
  isSending = true;
  auto request = HttpRequest::Post(changeUsernameUrl,
                                   ToJsonText(wire::ChangeUsernamePayload{old_username, new_username}),
                                   "application/json");
  // Limits how long a silent back-end can keep isSending set and so block further changes.
  request->SetTimeoutSeconds(kTimeoutSeconds);
  AttachSessionToken(*request);
  HttpRequest& answer = co_await SendHttp(request);
  // Reset once here, ahead of the many returns below, so that none of them can leave the sender
  // locked.
  isSending = false;
  if (answer.outcome() != HttpOutcome::Success) {
    LogError("[UsernameChangeSender] net error: " + answer.error());
    co_return;
  }
  LogInfo("[UsernameChangeSender] server response: " + answer.response_body());
  Result<Json> document = ParseJson(answer.response_body());
  if (!document) {
    LogError("[UsernameChangeSender] parse error: " + document.error().message);
    co_return;
  }
  // Valid JSON need not be an object: a body of null or [] parses, and is turned away here before
  // the typed read.
  if (!document.value().is_object()) {
    LogWarning("[UsernameChangeSender] null response object.");
    co_return;
  }
  Result<wire::ChangeUsernameResponse> read = FromJson<wire::ChangeUsernameResponse>(document.value());
  if (!read) {
    LogError("[UsernameChangeSender] parse error: " + read.error().message);
    co_return;
  }
  const wire::ChangeUsernameResponse& response = read.value();
  if (response.status == "username_taken") {
    newUsernameExists = true;
    LogWarning("[UsernameChangeSender] new username already exists in DB.");
  } else if (response.status == "success") {
    // The names come from the answer, not from what was typed, so the prefs hold the name as the
    // back-end reports it.
    Changed(response.old_username, response.new_username);
  } else {
    LogWarning("[UsernameChangeSender] server returned non-success status: " + response.status +
               " message: " + response.message);
  }
}

void UsernameChangeSender::Changed(const std::string& old_username, const std::string& new_username) {
  newUsernameExists = false;
  LogInfo("[UsernameChangeSender] username changed from " + old_username + " to " + new_username);
  // Saved before the first upload is requested, so the new name is already in the prefs at that
  // point.
  SecurePlayerPrefs::Set(saved_state::Username(), new_username);
  SecurePlayerPrefs::Save();
  if (auto* sender = FindObjectOfType<FullProfileSenderV2>()) sender->ForceSendProfile();
  if (change_user_obj != nullptr) change_user_obj->SetActive(false);
  if (change_user_obj2 != nullptr) change_user_obj2->SetActive(false);
  // Read before it is raised, so it counts the earlier changes. At 0 no gems are taken and 1 is
  // stored; at 1 the price kPaidRenameGems is subtracted and 2 is stored.
  const std::int32_t changes = SecurePlayerPrefs::Get(saved_state::ChangeUser());
  // The second change is the paid one: its gems are taken when the back-end has agreed.
  if (changes == 1) {
    SecurePlayerPrefs::Set(saved_state::Gems(), SecurePlayerPrefs::Get(saved_state::Gems()) - kPaidRenameGems);
  }
  SecurePlayerPrefs::Set(saved_state::ChangeUser(), changes + 1);
  SecurePlayerPrefs::Save();
  // Requested again now that the gems and the change count are saved; the upload above was asked
  // for before either had changed.
  if (_FullProfileSenderV2 != nullptr) _FullProfileSenderV2->ForceSendProfile();
}

}  // namespace zelvaro
