#include "backend/auth/Random.h"
#include "backend/auth/Sessions.h"
#include "backend/http/Answers.h"
#include "backend/routes/Routes.h"
#include "backend/routes/ServiceFlags.h"
#include "backend/routes/Validation.h"
#include "backend/store/FriendStore.h"
#include "backend/store/ProfileStore.h"
#include "common/wire/Endpoints.h"
#include "common/wire/AccountRecords.h"
#include "common/wire/SocialRecords.h"

namespace zelvaro::backend {
namespace {

constexpr const char* kTag = "[Friends]";
constexpr std::size_t kInviteCodeLength = 10;

HttpResponse Leaderboard(const HttpRequest&, RequestContext& context) {
  auto season = CurrentSeason(context);
  if (!season) return StorageFailure("[Leaderboard]", season.error());
  auto top = ProfileStore(context.db()).Top(season.value(), context.settings().leaderboard_size);
  if (!top) return StorageFailure("[Leaderboard]", top.error());
  auto list = Json::array();
  for (const RankEntry& entry : top.value()) {
    list.push_back(ToJson(wire::PlayerData{entry.username, static_cast<int>(entry.champ_value)}));
  }
  return JsonAnswer(list);
}

// Reads the request record and checks that its `username` is the token's player.
template <typename Record>
std::optional<Record> ReadAuthorized(const HttpRequest& request, RequestContext& context,
                                     std::optional<Account>& account, HttpResponse& refusal) {
  auto record = ReadJsonBody<Record>(request, refusal);
  if (!record) return std::nullopt;
  record->username = Trim(record->username);
  if (!ValidUsername(record->username)) {
    refusal = ErrorAnswer(400, "invalid_username", "bad user name");
    return std::nullopt;
  }
  auto authorization = AuthorizeUser(request, context, record->username, kTag);
  if (!authorization.account) {
    refusal = authorization.refusal;
    return std::nullopt;
  }
  account = authorization.account;
  return record;
}

HttpResponse CreateInvite(const HttpRequest& request, RequestContext& context) {
  std::optional<Account> account;
  HttpResponse refusal;
  auto invite = ReadAuthorized<wire::CreateInviteReq>(request, context, account, refusal);
  if (!invite) return refusal;
  if (!PlainText(invite->device_id, 128)) return ErrorAnswer(400, "invalid_device", "bad device id");
  const std::int64_t now = context.now();
  const std::int64_t expires = now + std::int64_t{context.settings().invite_hours} * 3600 * 1000;
  const std::string code = RandomCode(kInviteCodeLength);
  auto added = FriendStore(context.db()).AddInvite(code, account->id, invite->device_id, now, expires);
  if (!added) return StorageFailure(kTag, added.error());
  return JsonAnswer(wire::CreateInviteResp{wire::kSuccess, context.settings().invite_link_prefix + code,
                                           IsoTime(expires), ""});
}

const char* RedeemErrorCode(RedeemOutcome outcome) {
  switch (outcome) {
    case RedeemOutcome::Expired: return wire::kInviteExpired;
    case RedeemOutcome::Used: return wire::kInviteUsed;
    case RedeemOutcome::OwnCode: return "own_invite";
    default: return wire::kInviteInvalid;
  }
}

HttpResponse RedeemInvite(const HttpRequest& request, RequestContext& context) {
  std::optional<Account> account;
  HttpResponse refusal;
  auto redeem = ReadAuthorized<wire::RedeemReq>(request, context, account, refusal);
  if (!redeem) return refusal;
  const std::string code = Trim(redeem->code);
  if (code.empty() || code.size() > 64) {
    return JsonAnswer(wire::RedeemResp{"error", "", wire::kInviteInvalid});
  }
  auto result = FriendStore(context.db()).Redeem(code, account->id, context.now());
  if (!result) return StorageFailure(kTag, result.error());
  if (result.value().outcome != RedeemOutcome::Added) {
    return JsonAnswer(wire::RedeemResp{"error", "", RedeemErrorCode(result.value().outcome)});
  }
  return JsonAnswer(wire::RedeemResp{wire::kSuccess, result.value().friend_username, ""});
}

HttpResponse ListFriends(const HttpRequest& request, RequestContext& context) {
  std::optional<Account> account;
  HttpResponse refusal;
  auto list = ReadAuthorized<wire::ListReq>(request, context, account, refusal);
  if (!list) return refusal;
  const std::int64_t online_since =
      context.now() - std::int64_t{context.settings().presence_seconds} * 1000;
  auto friends = FriendStore(context.db()).List(account->id, online_since);
  if (!friends) return StorageFailure(kTag, friends.error());
  wire::FriendsListResp answer{wire::kSuccess, {}, ""};
  for (const FriendEntry& entry : friends.value()) {
    answer.friends.push_back({entry.username, entry.online ? 1 : 0});
  }
  return JsonAnswer(answer);
}

HttpResponse RemoveFriend(const HttpRequest& request, RequestContext& context) {
  std::optional<Account> account;
  HttpResponse refusal;
  auto remove = ReadAuthorized<wire::RemoveReq>(request, context, account, refusal);
  if (!remove) return refusal;
  const std::string name = Trim(remove->friend_username);
  if (!ValidUsername(name)) return ErrorAnswer(400, "invalid_username", "bad friend name");
  auto removed = FriendStore(context.db()).Remove(account->id, name);
  if (!removed) return StorageFailure(kTag, removed.error());
  return JsonAnswer(wire::RemoveResp{wire::kSuccess, removed.value(), ""});
}

}  // namespace

void AddSocialRoutes(Router& router) {
  router.Add("GET", endpoints::kLeaderboard, "", Leaderboard);
  router.Add("POST", endpoints::kFriendsCreateInvite, "", CreateInvite);
  router.Add("POST", endpoints::kFriendsRedeemInvite, "", RedeemInvite);
  router.Add("POST", endpoints::kFriendsList, "", ListFriends);
  router.Add("POST", endpoints::kFriendsRemove, "", RemoveFriend);
}

}  // namespace zelvaro::backend
