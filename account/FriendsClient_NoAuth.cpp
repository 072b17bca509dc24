/*
 * Keeps one friends client per App and runs its calls: creating an invite, listing and removing
 * friends, and redeeming an invite code. Each public call checks the user name and starts a
 * coroutine, which posts JSON, waits and leaves the result in fields and a status text for the
 * screens to read. A link stores its code as pending, and the code is redeemed once a user name is
 * known. Failed turns transport and server errors into one lastErrorCode.
 */
#include "account/FriendsClient_NoAuth.h"

#include <algorithm>

#include "account/AccountRules.h"
#include "account/SessionCredential.h"
#include "common/base/JsonRecord.h"
#include "common/base/Log.h"
#include "common/http/HttpRequest.h"
#include "common/wire/Endpoints.h"
#include "common/wire/SocialRecords.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/http/HttpAwait.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "platform/Clipboard.h"
#include "platform/DeepLink.h"

namespace zelvaro {
namespace {

constexpr int kTimeoutSeconds = 15;

// The live instance of each App.
struct FriendsInstance {
  FriendsClient_NoAuth* live = nullptr;
};

// baseUrl already ends in this prefix, so it is cut from the endpoint: "/zelvaro/friends/x"
// becomes "/x". The cut goes by length without comparing, so every endpoint passed in must start
// with the prefix.
std::string PathAfterBase(const char* endpoint) {
  constexpr std::string_view kBase = "/zelvaro/friends";
  return std::string(endpoint).substr(kBase.size());
}

// The body is parsed whatever the outcome, because an error answer can carry an error_code too.
template <typename Record>
Result<Record> Answer(const HttpRequest& answer) {
  return FromJsonText<Record>(answer.response_body());
}

}  // namespace

FriendsClient_NoAuth* FriendsClient_NoAuth::Instance() {
  App* app = App::CurrentOrNull();
  return app == nullptr ? nullptr : app->Service<FriendsInstance>().live;
}

void FriendsClient_NoAuth::Awake() {
  FriendsInstance& slot = App::Current().Service<FriendsInstance>();
  // A second client removes itself and leaves live_ false, so its OnDestroy won't clear the slot
  // of the first.
  if (slot.live != nullptr && slot.live != this) {
    Destroy(&gameObject());
    return;
  }
  slot.live = this;
  live_ = true;
  DontDestroyOnLoad(&gameObject());
  // The name is loaded before any link is handled, because HandleDeepLink redeems at once only
  // when a name is there.
  if (Username.empty()) Username = SecurePlayerPrefs::Get(saved_state::Username());
  DeepLinks& links = AppDeepLinks(App::Current());
  deepLinkListener_ = links.Subscribe([this](const std::string& url) { HandleDeepLink(url); });
  if (!links.startUrl().empty()) HandleDeepLink(links.startUrl());
}

void FriendsClient_NoAuth::OnDestroy() {
  if (!live_) return;
  AppDeepLinks(App::Current()).Unsubscribe(deepLinkListener_);
  App::Current().Service<FriendsInstance>().live = nullptr;
}

// Follows the saved name frame by frame, so a change to it needs no call here. A name given to
// SetUsername therefore lasts only while the saved one agrees.
void FriendsClient_NoAuth::Update() { Username = SecurePlayerPrefs::Get(saved_state::Username()); }

bool FriendsClient_NoAuth::EnsureUsername() {
  if (Username.empty()) Username = SecurePlayerPrefs::Get(saved_state::Username());
  if (!Username.empty()) return true;
  SetStatus("missing_username");
  return false;
}

void FriendsClient_NoAuth::SetStatus(const std::string& status) {
  lastStatus = status;
  LogInfo("[Friends] " + status);
}

std::shared_ptr<HttpRequest> FriendsClient_NoAuth::Request(const char* endpoint, std::string body) const {
  auto request = HttpRequest::Post(baseUrl + PathAfterBase(endpoint), std::move(body), "application/json");
  request->SetTimeoutSeconds(kTimeoutSeconds);
  AttachSessionToken(*request);
  return request;
}

// The status of a failed request: the server's code, or the transport's error.
void FriendsClient_NoAuth::Failed(const HttpRequest& answer, const std::string& error_code, bool parsed) {
  // Checked first, since such a failure has no server code worth reading. Otherwise the server's
  // own code is kept, such as "not_found", and an unreadable answer or an empty code becomes
  // "bad_response".
  if (answer.outcome() == HttpOutcome::ConnectionError || answer.outcome() == HttpOutcome::DataError) {
    lastErrorCode = "network";
    SetStatus("Network error: " + answer.error());
    return;
  }
  lastErrorCode = parsed && !error_code.empty() ? error_code : "bad_response";
  SetStatus("Server error: " + lastErrorCode);
}

void FriendsClient_NoAuth::CreateInviteAndCopy() {
  // A second press while an invite is being created is dropped, so one link is made at a time.
  if (!EnsureUsername() || creating_) return;
  copy_friend_link = false;
  StartCoroutine(CreateInvite());
}

Routine FriendsClient_NoAuth::CreateInvite() {
  creating_ = true;
  SetStatus("Creating invite link...");
  auto request = Request(endpoints::kFriendsCreateInvite, ToJsonText(wire::CreateInviteReq{Username, DeviceId}));
  HttpRequest& answer = co_await SendHttp(request);
  // Cleared before the answer is judged, so a failed attempt can be repeated.
  creating_ = false;
  Result<wire::CreateInviteResp> created = Answer<wire::CreateInviteResp>(answer);
  if (answer.outcome() != HttpOutcome::Success || !created || created.value().status != "success") {
    Failed(answer, created ? created.value().error_code : "", created.ok());
    co_return;
  }
  lastErrorCode.clear();
  lastInviteLink = created.value().invite_link;
  if (Result<void> copied = AppClipboard(App::Current()).SetText(lastInviteLink); !copied) {
    LogWarning("[Friends] the link could not be copied: " + copied.error().message);
  }
  SetStatus("Invite link copied to clipboard!");
  LogInfo("Invite Link: " + lastInviteLink);
  copy_friend_link = true;
}

void FriendsClient_NoAuth::LoadFriendsList() {
  if (!EnsureUsername()) return;
  friendsListLoaded = false;
  StartCoroutine(List());
}

Routine FriendsClient_NoAuth::List() {
  SetStatus("Loading friends...");
  auto request = Request(endpoints::kFriendsList, ToJsonText(wire::ListReq{Username}));
  HttpRequest& answer = co_await SendHttp(request);
  Result<wire::FriendsListResp> list = Answer<wire::FriendsListResp>(answer);
  if (answer.outcome() != HttpOutcome::Success || !list || list.value().status != "success") {
    friendsListLoaded = false;
    Failed(answer, list ? list.value().error_code : "", list.ok());
    co_return;
  }
  lastErrorCode.clear();
  // The old names go only after a good answer; a failed load keeps them, with friendsListLoaded
  // false.
  friendsUsernames.clear();
  onlineFriends.clear();
  for (const wire::FriendItem& item : list.value().friends) {
    // Entries without a name are skipped in both lists, so onlineFriends stays a subset of
    // friendsUsernames in the same order. For a (online) and b (offline) the lists are a, b and a.
    if (item.username.empty()) continue;
    friendsUsernames.push_back(item.username);
    if (item.is_online == 1) onlineFriends.push_back(item.username);
  }
  friendsListLoaded = true;
  SetStatus("Friends loaded: " + std::to_string(friendsUsernames.size()));
  LogInfo("[Friends] Count=" + std::to_string(friendsUsernames.size()));
}

void FriendsClient_NoAuth::RemoveFriendByUsername(const std::string& friend_username) {
  if (!EnsureUsername()) return;
  std::string name = TrimBlanks(friend_username);
  if (name.empty()) {
    SetStatus("missing_friend_username");
    return;
  }
  // removeFriendDone is both the screens' signal and the lock: a call made while a removal runs is
  // dropped without a new status.
  if (!removeFriendDone) return;
  removeFriendDone = false;
  StartCoroutine(Remove(std::move(name)));
}

// The name is taken by value because the coroutine goes on after its caller has returned.
Routine FriendsClient_NoAuth::Remove(std::string name) {
  SetStatus("Removing friend: " + name);
  auto request = Request(endpoints::kFriendsRemove, ToJsonText(wire::RemoveReq{Username, name}));
  HttpRequest& answer = co_await SendHttp(request);
  Result<wire::RemoveResp> removed = Answer<wire::RemoveResp>(answer);
  removeFriendDone = true;
  if (answer.outcome() != HttpOutcome::Success || !removed || removed.value().status != "success") {
    Failed(answer, removed ? removed.value().error_code : "", removed.ok());
    co_return;
  }
  lastErrorCode.clear();
  // The server can succeed without having removed anyone; the local lists then stay as they are.
  if (!removed.value().removed) {
    SetStatus("Friend not found in your list.");
    co_return;
  }
  // Taken out of both lists here, so the change shows without loading the list again.
  std::erase(friendsUsernames, name);
  std::erase(onlineFriends, name);
  SetStatus("Friend removed.");
}

void FriendsClient_NoAuth::RedeemPendingInvite() {
  if (!EnsureUsername()) return;
  if (pendingInviteCode.empty()) {
    SetStatus("no_pending_code");
    return;
  }
  if (redeeming_) return;
  // The code is passed as a copy, as a new link may replace pendingInviteCode while the request is
  // under way.
  StartCoroutine(Redeem(pendingInviteCode));
}

Routine FriendsClient_NoAuth::Redeem(std::string code) {
  redeeming_ = true;
  SetStatus("Redeeming invite...");
  auto request = Request(endpoints::kFriendsRedeemInvite, ToJsonText(wire::RedeemReq{Username, code}));
  HttpRequest& answer = co_await SendHttp(request);
  redeeming_ = false;
  Result<wire::RedeemResp> redeemed = Answer<wire::RedeemResp>(answer);
  if (answer.outcome() == HttpOutcome::Success && redeemed && redeemed.value().status == "success") {
    lastErrorCode.clear();
    // Cleared only if it is still the code that was sent. If B arrives while A is being redeemed,
    // B stays pending for the next call. A failed code also stays, so it can be tried again.
    if (pendingInviteCode == code) pendingInviteCode.clear();
    SetStatus("Friend added: " + redeemed.value().friend_username);
    co_return;
  }
  if (answer.outcome() == HttpOutcome::Success && !redeemed) {
    lastErrorCode = "bad_response";
    SetStatus("bad_response");
    co_return;
  }
  const std::string error_code = redeemed ? redeemed.value().error_code : "";
  // Read from the server's code before Failed runs, since Failed may put "network" or
  // "bad_response" in lastErrorCode instead.
  if (!inviteExpired && IsInviteExpiredError(error_code)) inviteExpired = true;
  Failed(answer, error_code, redeemed.ok());
}

void FriendsClient_NoAuth::SetUsername(const std::string& username) {
  Username = TrimBlanks(username);
  SetStatus("Username set: " + Username);
  // An invite that came before the player had a name is redeemed now.
  if (!pendingInviteCode.empty()) RedeemPendingInvite();
}

void FriendsClient_NoAuth::SetDeviceId(const std::string& device_id) {
  DeviceId = TrimBlanks(device_id);
  SetStatus("DeviceId set.");
}

void FriendsClient_NoAuth::HandleDeepLink(const std::string& url) {
  Result<InviteLink> link = ParseInviteLink(url);
  if (!link) {
    LogWarning("[Friends] deep link ignored: " + link.error().message);
    return;
  }
  // The newest link wins: its code replaces one still waiting. Without a user name it is only
  // stored, until SetUsername or a direct RedeemPendingInvite call picks it up.
  pendingInviteCode = link.value().code;
  SetStatus("Invite code received. Ready to redeem.");
  if (!Username.empty()) RedeemPendingInvite();
}

}  // namespace zelvaro
