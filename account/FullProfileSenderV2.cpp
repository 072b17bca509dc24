/*
 * Two components that upload saved-state documents as JSON, one for the whole profile and one for
 * the season's cups. In each, Update waits until a user name is stored, no upload is running and
 * the interval has passed, then builds the document, hashes its text and starts Post if the digest
 * differs from the last accepted one. Post alone writes back the digest and the send time, and
 * only when the server accepts. The digest is also saved in PlayerPrefs, from which Awake restores
 * it.
 */
#include "account/FullProfileSenderV2.h"

#include <chrono>

#include "account/ProfileDocument.h"
#include "account/SessionCredential.h"
#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/base/Sha256.h"
#include "common/http/HttpRequest.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/http/HttpAwait.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

// Bounds the wait for an answer; while an upload is pending, isSending holds back the next one.
constexpr int kUploadTimeoutSeconds = 10;

std::string Now() { return RoundTripUtc(std::chrono::system_clock::now()); }

bool HasUsername() { return SecurePlayerPrefs::Has(saved_state::Username()); }

std::shared_ptr<HttpRequest> UploadRequest(const std::string& url, std::string body) {
  auto request = HttpRequest::Post(url, std::move(body), "application/json");
  request->SetTimeoutSeconds(kUploadTimeoutSeconds);
  AttachSessionToken(*request);
  return request;
}

}  // namespace

void FullProfileSenderV2::Awake() {
  lastPayloadHash = PlayerPrefs::Get(plain_settings::ProfileLastHash());
  // Backdated by one interval so the first Update is already due: started at 3 s with an interval
  // of 10, this gives -7, and 3 - (-7) is not below 10.
  lastSendTime = Time::realtimeSinceStartup() - minSendInterval;
}

void FullProfileSenderV2::Update() {
  if (!HasUsername() || isSending) return;
  if (Time::realtimeSinceStartup() - lastSendTime < minSendInterval) return;
  const std::string text = ToJsonText(BuildProfilePayload(UploadCardKeys(playersManager), Now()));
  std::string digest = Sha256Hex(text);
  if (digest != lastPayloadHash) StartCoroutine(Post(UploadRequest(serverUrl, text), digest));
}

// Skips both the interval and the digest comparison, so it sends even what was last accepted. The
// call is dropped, not queued, when an upload is running, no user name is stored or FakeUsername
// is non-zero.
void FullProfileSenderV2::ForceSendProfile() {
  if (SecurePlayerPrefs::Get(saved_state::FakeUsername()) != 0 || !HasUsername() || isSending) {
    return;
  }
  const std::string text = ToJsonText(BuildProfilePayload(UploadCardKeys(playersManager), Now()));
  // UploadRequest takes its body by value, so text is still whole for the hash whichever argument
  // is evaluated first.
  StartCoroutine(Post(UploadRequest(serverUrl, text), Sha256Hex(text)));
}

// Both parameters are taken by value because the coroutine outlives the locals of the method that
// starts it.
Routine FullProfileSenderV2::Post(std::shared_ptr<HttpRequest> request, std::string digest) {
  isSending = true;
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    LogError("[FullProfileSenderV2] net error: " + answer.error());
    // Only a failed exchange raises the panel and only an accepted upload lowers it; a refusal by
    // the server leaves it as it was.
    if (netErrorPanel != nullptr) netErrorPanel->SetActive(true);
  } else if (IsAcceptedUpload(answer.response_body())) {
    // The digest and send time move only here, so a failed or refused upload is not recorded as
    // sent.
    lastPayloadHash = digest;
    PlayerPrefs::Set(plain_settings::ProfileLastHash(), digest);
    PlayerPrefs::Save();
    lastSendTime = Time::realtimeSinceStartup();
    ++acceptedUploads;
    LogInfo("[FullProfileSenderV2] profile synced successfully.");
    if (netErrorPanel != nullptr) netErrorPanel->SetActive(false);
  } else {
    LogWarning("[FullProfileSenderV2] server said: " + answer.response_body());
  }
  isSending = false;
}

void ChampValueSender::Awake() {
  lastHash = PlayerPrefs::Get(plain_settings::ChampValueLastHash());
  lastSendTime = Time::realtimeSinceStartup() - minSendInterval;
}

void ChampValueSender::Update() {
  if (!HasUsername() || isSending) return;
  if (Time::realtimeSinceStartup() - lastSendTime < minSendInterval) return;
  wire::ChampPayload payload = BuildChampPayload(Now());
  // Set before the digest comparison, so the field shows the latest cups read even when no upload
  // follows.
  champ_value = payload.champ_value;
  const std::string text = ToJsonText(payload);
  std::string digest = Sha256Hex(text);
  if (digest != lastHash) StartCoroutine(Post(UploadRequest(serverUrl, text), digest));
}

// Same course as the profile sender's Post, with its own stored digest, but it has no panel to
// show: a failure is only logged.
Routine ChampValueSender::Post(std::shared_ptr<HttpRequest> request, std::string digest) {
  isSending = true;
  HttpRequest& answer = co_await SendHttp(request);
  if (answer.outcome() != HttpOutcome::Success) {
    LogError("[ChampValueSender] net error: " + answer.error());
  } else if (IsAcceptedUpload(answer.response_body())) {
    lastHash = digest;
    PlayerPrefs::Set(plain_settings::ChampValueLastHash(), digest);
    PlayerPrefs::Save();
    lastSendTime = Time::realtimeSinceStartup();
    LogInfo("[ChampValueSender] champ_value synced.");
  } else {
    LogWarning("[ChampValueSender] server said: " + answer.response_body());
  }
  isSending = false;
}

}  // namespace zelvaro
