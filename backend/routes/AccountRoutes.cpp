#include "backend/auth/Passwords.h"
#include "backend/auth/Sessions.h"
#include "backend/http/Answers.h"
#include "backend/http/UrlEncoding.h"
#include "backend/profile/ProfileDocument.h"
#include "backend/routes/Routes.h"
#include "backend/routes/ServiceFlags.h"
#include "backend/routes/Validation.h"
#include "backend/store/ProfileStore.h"
#include "backend/store/ThrottleStore.h"
#include "common/base/Log.h"
#include "common/wire/AccountRecords.h"
#include "common/wire/Endpoints.h"

namespace zelvaro::backend {
namespace {

constexpr const char* kTag = "[Accounts]";
constexpr std::size_t kMaxPasswordBytes = 128;

HttpResponse Throttled(std::int64_t wait_ms) {
  HttpResponse answer = ErrorAnswer(429, "too_many_attempts", "too many failed logins; wait");
  answer.headers.emplace_back("Retry-After", std::to_string((wait_ms + 999) / 1000));
  return answer;
}

bool ValidPhone(const std::string& phone) {
  if (phone.size() > 20) return false;
  for (char c : phone) {
    if (!(c >= '0' && c <= '9') && c != '+') return false;
  }
  return true;
}

// The account the query's `username` names (empty when there is none), or the answer that
// refuses the request.
struct QueriedAccount {
  std::string username;
  std::optional<Account> account;
  std::optional<HttpResponse> refusal;
};

QueriedAccount FindQueriedAccount(const HttpRequest& request, RequestContext& context) {
  QueriedAccount found;
  auto query = ParseFormBody(request.query);
  if (!query.fields) {
    found.refusal = query.refusal;
    return found;
  }
  found.username = (*query.fields)["username"];
  if (!ValidUsername(found.username)) {
    found.refusal = ErrorAnswer(400, "invalid_username", "bad user name");
    return found;
  }
  auto account = AccountStore(context.db()).FindByName(found.username);
  if (!account) {
    found.refusal = StorageFailure(kTag, account.error());
    return found;
  }
  found.account = std::move(account).value();
  return found;
}

HttpResponse CheckUsername(const HttpRequest& request, RequestContext& context) {
  QueriedAccount found = FindQueriedAccount(request, context);
  if (found.refusal) return *found.refusal;
  return JsonAnswer(wire::CheckUsernameResponse{wire::kSuccess, found.account.has_value()});
}

HttpResponse SignUp(const HttpRequest& request, RequestContext& context) {
  HttpResponse refusal;
  auto payload = ReadJsonBody<wire::AuthPayload>(request, refusal);
  if (!payload) return refusal;
  if (!ValidUsername(payload->username)) return ErrorAnswer(400, "invalid_username", "bad user name");
  if (payload->password.empty() || payload->password.size() > kMaxPasswordBytes) {
    return ErrorAnswer(400, "invalid_password", "the password must be 1 to 128 bytes");
  }
  if (!ValidPhone(payload->phone)) return ErrorAnswer(400, "invalid_phone", "bad phone number");
  const BackendSettings& settings = context.settings();
  auto hash = HashPassword(payload->password, {settings.password_ops, settings.password_memory});
  if (!hash) return StorageFailure(kTag, hash.error());
  auto created = AccountStore(context.db()).Create(payload->username, payload->phone, hash.value(),
                                                   context.now());
  if (!created) return StorageFailure(kTag, created.error());
  if (!created.value()) {
    return JsonAnswer(wire::SetAuthResponse{wire::kUsernameTaken, "the user name is taken",
                                            wire::kUsernameTaken, ""});
  }
  auto token = OpenSession(context, *created.value());
  if (!token) return StorageFailure(kTag, token.error());
  LogInfo(std::string(kTag) + " account created: " + payload->username);
  return JsonAnswer(wire::SetAuthResponse{wire::kSuccess, "", "", token.value()});
}

HttpResponse ProfileAnswer(RequestContext& context, const Account& account, std::string token) {
  auto season = CurrentSeason(context);
  if (!season) return StorageFailure(kTag, season.error());
  auto stored = ProfileStore(context.db()).Find(account.id);
  if (!stored) return StorageFailure(kTag, stored.error());
  wire::ProfilePayload profile = CurrentProfile(stored.value(), account.username, season.value());
  wire::LoginResponse answer;
  answer.status = wire::kSuccess;
  answer.season_number = static_cast<int>(season.value());
  answer.profile = ToProfileData(profile);
  answer.seasonal = ToSeasonalData(profile);
  answer.token = std::move(token);
  return JsonAnswer(answer);
}

HttpResponse LoginRefusal(const char* code, const char* message) {
  wire::LoginResponse answer;
  answer.status = "error";
  answer.error_code = code;
  answer.message = message;
  return JsonAnswer(answer);
}

// A restore: no password, but a live token of that very account.
HttpResponse Restore(const HttpRequest& request, RequestContext& context, const Account& account) {
  auto session = SessionAccount(request, context);
  if (!session) return StorageFailure(kTag, session.error());
  if (!session.value() || session.value()->id != account.id) {
    return ErrorAnswer(401, "unauthorized", "a restore needs the session token of that player");
  }
  return ProfileAnswer(context, account, BearerToken(request));
}

HttpResponse Login(const HttpRequest& request, RequestContext& context) {
  HttpResponse refusal;
  auto payload = ReadJsonBody<wire::LoginPayload>(request, refusal);
  if (!payload) return refusal;
  if (!ValidUsername(payload->username) || payload->password.size() > kMaxPasswordBytes) {
    return ErrorAnswer(400, "invalid_login", "bad user name or password");
  }
  const BackendSettings& settings = context.settings();
  const std::int64_t now = context.now();
  ThrottleStore throttle(context.db());
  const std::string user_key = "user:" + payload->username;
  const std::string address_key = "address:" + request.remote_address;
  for (const std::string& key : {user_key, address_key}) {
    auto locked = throttle.LockedFor(key, now);
    if (!locked) return StorageFailure(kTag, locked.error());
    if (locked.value() > 0) return Throttled(locked.value());
  }
  auto account = AccountStore(context.db()).FindByName(payload->username);
  if (!account) return StorageFailure(kTag, account.error());
  if (!account.value()) {
    if (auto counted = throttle.RecordFailure(address_key, now, settings.address_throttle); !counted) {
      return StorageFailure(kTag, counted.error());
    }
    return LoginRefusal(wire::kUsernameNotFound, "no such user");
  }
  if (payload->password.empty()) return Restore(request, context, *account.value());
  if (!VerifyPassword(payload->password, account.value()->password_hash)) {
    for (const auto& [key, policy] : {std::pair{user_key, settings.user_throttle},
                                      std::pair{address_key, settings.address_throttle}}) {
      if (auto counted = throttle.RecordFailure(key, now, policy); !counted) {
        return StorageFailure(kTag, counted.error());
      }
    }
    LogWarning(std::string(kTag) + " wrong password for " + payload->username + " from " +
               request.remote_address);
    return LoginRefusal(wire::kWrongPassword, "wrong password");
  }
  if (auto cleared = throttle.Clear(user_key); !cleared) return StorageFailure(kTag, cleared.error());
  auto token = OpenSession(context, account.value()->id);
  if (!token) return StorageFailure(kTag, token.error());
  return ProfileAnswer(context, *account.value(), token.value());
}

HttpResponse ChangeUsername(const HttpRequest& request, RequestContext& context) {
  HttpResponse refusal;
  auto payload = ReadJsonBody<wire::ChangeUsernamePayload>(request, refusal);
  if (!payload) return refusal;
  if (!ValidUsername(payload->old_username) || !ValidUsername(payload->new_username)) {
    return ErrorAnswer(400, "invalid_username", "bad user name");
  }
  auto authorization = AuthorizeUser(request, context, payload->old_username, kTag);
  if (!authorization.account) return authorization.refusal;
  wire::ChangeUsernameResponse answer{"", "", payload->old_username, payload->new_username};
  if (payload->new_username == payload->old_username) {
    answer.status = wire::kUsernameTaken;
    answer.message = "the new name is the current name";
    return JsonAnswer(answer);
  }
  constexpr int kMaxRenames = 2;
  if (authorization.account->renames >= kMaxRenames) {
    answer.status = "limit_reached";
    answer.message = "no more name changes are allowed";
    return JsonAnswer(answer);
  }
  auto renamed = AccountStore(context.db()).Rename(authorization.account->id, payload->new_username);
  if (!renamed) return StorageFailure(kTag, renamed.error());
  answer.status = renamed.value() ? wire::kSuccess : wire::kUsernameTaken;
  if (renamed.value()) {
    LogInfo(std::string(kTag) + " renamed " + payload->old_username + " to " + payload->new_username);
  }
  return JsonAnswer(answer);
}

HttpResponse ProfileView(const HttpRequest& request, RequestContext& context) {
  QueriedAccount found = FindQueriedAccount(request, context);
  if (found.refusal) return *found.refusal;
  if (!found.account) return JsonAnswer({{"status", "not_found"}, {"error_code", wire::kUsernameNotFound}});
  auto season = CurrentSeason(context);
  if (!season) return StorageFailure(kTag, season.error());
  auto stored = ProfileStore(context.db()).Find(found.account->id);
  if (!stored) return StorageFailure(kTag, stored.error());
  wire::ProfilePayload p = CurrentProfile(stored.value(), found.username, season.value());
  wire::GetUserResponse answer{wire::kSuccess, static_cast<int>(season.value()),
                               {p.username, p.level, p.wins, p.goals, p.goals_un,
                                p.selected_player, p.player_hps},
                               {p.champ_value, p.league}};
  return JsonAnswer(answer);
}

}  // namespace

void AddAccountRoutes(Router& router) {
  router.Add("GET", endpoints::kUserAuth, endpoints::kCheckUsernameSelector, CheckUsername);
  router.Add("POST", endpoints::kUserAuth, endpoints::kSetAuthSelector, SignUp);
  router.Add("POST", endpoints::kLoginProfile, endpoints::kLoginSelector, Login);
  router.Add("POST", endpoints::kChangeUsername, endpoints::kChangeUsernameSelector, ChangeUsername);
  router.Add("GET", endpoints::kProfileView, "", ProfileView);
}

}  // namespace zelvaro::backend
