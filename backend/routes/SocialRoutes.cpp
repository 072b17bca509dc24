/*
 * Serves the season leaderboard and the friend routes: create and redeem an invite, list friends
 * and remove one. The leaderboard checks no session, while each friend handler starts with
 * ReadAuthorized, which yields the parsed record and the account that the token proves. From there
 * on handlers pass account.id to FriendStore, not the name from the body. Failed store calls
 * become storage failure answers under the tag of their area.
 */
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
constexpr const char* kLeaderboardTag = "[Leaderboard]";
constexpr std::size_t kInviteCodeLength = 10;

HttpResponse Leaderboard(const HttpRequest&, RequestContext& context) {
  // The season is read on each request, so a changed season flag moves the board to that season's
  // ranking without other work here.
  ZELVARO_TRY(season, OrStorageFailure(kLeaderboardTag, CurrentSeason(context)));
  ProfileStore profiles(context.db());
  const int size = context.settings().leaderboard_size;
  ZELVARO_TRY(top, OrStorageFailure(kLeaderboardTag, profiles.Top(season, size)));
  auto list = Json::array();
  for (const RankEntry& entry : top) {
    list.push_back(ToJson(wire::PlayerData{entry.username, static_cast<int>(entry.champ_value)}));
  }
  return JsonAnswer(list);
}

// A request record whose `username` is the token's player, and that player's account.
template <typename Record>
struct Authorized {
  // Both parts are held by value, so handlers can bind references to them for as long as the
  // result lives.
  Record record;
  Account account;
};

// Reads the request record and checks that its `username` is the token's player.
template <typename Record>
OrRefusal<Authorized<Record>> ReadAuthorized(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(record, ReadJsonBody<Record>(request));
  // The trimmed name is written back before the checks, so that validation, the session check and
  // the handler all see the same text: " ali " is treated as "ali".
  record.username = Trim(record.username);
  if (!ValidUsername(record.username)) return ErrorAnswer(400, "invalid_username", "bad user name");
  // The format check comes first, so a malformed name is answered with 400 before any session
  // lookup.
  ZELVARO_TRY(account, AuthorizedAccount(request, context, record.username, kTag));
  return Authorized<Record>{std::move(record), std::move(account)};
}

HttpResponse CreateInvite(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(authorized, ReadAuthorized<wire::CreateInviteReq>(request, context));
  const auto& [invite, account] = authorized;
  if (!PlainText(invite.device_id, 128)) return ErrorAnswer(400, "invalid_device", "bad device id");
  const std::int64_t now = context.now();
  // Hours to milliseconds: 24 hours add 86400000. The widening matters, as a 32-bit int would
  // overflow from 597 hours on.
  const std::int64_t expires = now + std::int64_t{context.settings().invite_hours} * 3600 * 1000;
  const std::string code = RandomCode(kInviteCodeLength);
  FriendStore friends(context.db());
  // The invite is stored before its link is sent, so a client is not handed a code that failed to
  // be saved. The link is the configured prefix followed directly by the code, with no separator
  // added here.
  ZELVARO_TRY_VOID(
      OrStorageFailure(kTag, friends.AddInvite(code, account.id, invite.device_id, now, expires)));
  return JsonAnswer(wire::CreateInviteResp{wire::kSuccess, context.settings().invite_link_prefix + code,
                                           IsoTime(expires), ""});
}

const char* RedeemErrorCode(RedeemOutcome outcome) {
  switch (outcome) {
    case RedeemOutcome::Expired: return wire::kInviteExpired;
    case RedeemOutcome::Used: return wire::kInviteUsed;
    case RedeemOutcome::OwnCode: return "own_invite";
    // Any outcome without a case of its own is reported as an invalid invite, so a new
    // RedeemOutcome needs a case here to be told apart.
    default: return wire::kInviteInvalid;
  }
}

HttpResponse RedeemInvite(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(authorized, ReadAuthorized<wire::RedeemReq>(request, context));
  const auto& [redeem, account] = authorized;
  const std::string code = Trim(redeem.code);
  // Blanks around a pasted code are dropped first. An empty or overlong code gets the same error
  // as an unknown one, without a database call.
  if (code.empty() || code.size() > 64) {
    return JsonAnswer(wire::RedeemResp{"error", "", wire::kInviteInvalid});
  }
  FriendStore friends(context.db());
  ZELVARO_TRY(result, OrStorageFailure(kTag, friends.Redeem(code, account.id, context.now())));
  // Refusals such as an expired or used invite are normal results of Redeem and are answered in
  // the record's error field; only a failing store takes the storage failure path above.
  if (result.outcome != RedeemOutcome::Added) {
    return JsonAnswer(wire::RedeemResp{"error", "", RedeemErrorCode(result.outcome)});
  }
  return JsonAnswer(wire::RedeemResp{wire::kSuccess, result.friend_username, ""});
}

HttpResponse ListFriends(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(authorized, ReadAuthorized<wire::ListReq>(request, context));
  // The same window as the heartbeat uses, so a friend counts as online for presence_seconds after
  // a device was last heard from.
  const std::int64_t online_since =
      context.now() - std::int64_t{context.settings().presence_seconds} * 1000;
  FriendStore store(context.db());
  ZELVARO_TRY(friends, OrStorageFailure(kTag, store.List(authorized.account.id, online_since)));
  wire::FriendsListResp answer{wire::kSuccess, {}, ""};
  for (const FriendEntry& entry : friends) {
    answer.friends.push_back({entry.username, entry.online ? 1 : 0});
  }
  return JsonAnswer(answer);
}

HttpResponse RemoveFriend(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(authorized, ReadAuthorized<wire::RemoveReq>(request, context));
  const auto& [remove, account] = authorized;
  const std::string name = Trim(remove.friend_username);
  if (!ValidUsername(name)) return ErrorAnswer(400, "invalid_username", "bad friend name");
  FriendStore friends(context.db());
  ZELVARO_TRY(removed, OrStorageFailure(kTag, friends.Remove(account.id, name)));
  // The answer is a success even when nothing was removed; the removed field carries what the
  // store reported.
  return JsonAnswer(wire::RemoveResp{wire::kSuccess, removed, ""});
}

}  // namespace

void AddSocialRoutes(Router& router) {
  // The leaderboard is a GET with no body, while the friend routes are POSTs because their player
  // name travels in a JSON body.
  router.Add("GET", endpoints::kLeaderboard, "", Leaderboard);
  router.Add("POST", endpoints::kFriendsCreateInvite, "", CreateInvite);
  router.Add("POST", endpoints::kFriendsRedeemInvite, "", RedeemInvite);
  router.Add("POST", endpoints::kFriendsList, "", ListFriends);
  router.Add("POST", endpoints::kFriendsRemove, "", RemoveFriend);
}

}  // namespace zelvaro::backend
