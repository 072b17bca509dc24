/*
 * Answers the account requests: name check, sign-up, login, renaming and the public profile view.
 * A handler reads and validates its input, then goes to the stores, and leaves early with a
 * refusal when a step fails. Login has two paths: a restore with a token and no password is tried
 * first as one statement, and what that cannot settle goes through Login's separate steps. Both
 * paths use the same throttle keys and end in ProfileAnswerOf, so they must be changed together.
 * AddAccountRoutes binds the handlers to their endpoints.
 */
#include "backend/auth/Passwords.h"
#include "backend/auth/Sessions.h"
#include "backend/http/Answers.h"
#include "backend/profile/ProfileDocument.h"
#include "backend/routes/Routes.h"
#include "backend/routes/ServiceFlags.h"
#include "backend/routes/Validation.h"
#include "backend/store/ProfileStore.h"
#include "backend/store/RestoreStore.h"
#include "backend/store/ThrottleStore.h"
#include "common/base/Log.h"
#include "common/wire/AccountRecords.h"
#include "common/wire/Endpoints.h"

namespace zelvaro::backend {
namespace {

constexpr const char* kTag = "[Accounts]";
// Shared by sign-up and login, so a login refuses just the lengths that no sign-up could have
// stored.
constexpr std::size_t kMaxPasswordBytes = 128;

// Retry-After is in whole seconds, so the wait is rounded up: 1500 ms gives 2 and 1 ms gives 1.
// Rounded down, the client would come back while still locked out.
HttpResponse Throttled(std::int64_t wait_ms) {
  HttpResponse answer = ErrorAnswer(429, "too_many_attempts", "too many failed logins; wait");
  answer.headers.emplace_back("Retry-After", std::to_string((wait_ms + 999) / 1000));
  return answer;
}

// Accepts up to 20 digits and plus signs. An empty number passes, so the phone is optional at
// sign-up.
bool ValidPhone(const std::string& phone) {
  if (phone.size() > 20) return false;
  for (char c : phone) {
    if (!(c >= '0' && c <= '9') && c != '+') return false;
  }
  return true;
}

// The account the query's `username` names, empty when there is none.
struct QueriedAccount {
  std::string username;
  std::optional<Account> account;
};

// An unknown name is no refusal here: the account stays empty and the caller decides what that
// means. CheckUsername reports it as not existing, ProfileView answers not_found.
OrRefusal<QueriedAccount> FindQueriedAccount(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(query, ReadForm(request.query));
  std::string& username = query["username"];
  if (!ValidUsername(username)) return ErrorAnswer(400, "invalid_username", "bad user name");
  ZELVARO_TRY(account, OrStorageFailure(kTag, AccountStore(context.db()).FindByName(username)));
  // The name is moved only now, after the lookup has used it.
  return QueriedAccount{std::move(username), std::move(account)};
}

HttpResponse CheckUsername(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(found, FindQueriedAccount(request, context));
  return JsonAnswer(wire::CheckUsernameResponse{wire::kSuccess, found.account.has_value()});
}

// Runs the cheap checks before the password is hashed, which is slow by design, and opens the
// session only once the account exists, because it needs the new account's id.
HttpResponse SignUp(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(payload, ReadJsonBody<wire::AuthPayload>(request));
  if (!ValidUsername(payload.username)) {
    return ErrorAnswer(400, "invalid_username", "bad user name");
  }
  if (payload.password.empty() || payload.password.size() > kMaxPasswordBytes) {
    return ErrorAnswer(400, "invalid_password", "the password must be 1 to 128 bytes");
  }
  if (!ValidPhone(payload.phone)) return ErrorAnswer(400, "invalid_phone", "bad phone number");
  const BackendSettings& settings = context.settings();
  const PasswordCost cost{settings.password_ops, settings.password_memory};
  ZELVARO_TRY(hash, OrStorageFailure(kTag, HashPassword(payload.password, cost)));
  AccountStore accounts(context.db());
  ZELVARO_TRY(created, OrStorageFailure(kTag, accounts.Create(payload.username, payload.phone, hash,
                                                              context.now())));
  // An empty result from Create is what tells that the name is taken; no lookup is made
  // beforehand. The client gets it as a status within the normal answer record.
  if (!created) {
    return JsonAnswer(wire::SetAuthResponse{wire::kUsernameTaken, "the user name is taken",
                                            wire::kUsernameTaken, ""});
  }
  ZELVARO_TRY(token, OrStorageFailure(kTag, OpenSession(context, *created)));
  LogInfo(std::string(kTag) + " account created: " + payload.username);
  return JsonAnswer(wire::SetAuthResponse{wire::kSuccess, "", "", std::move(token)});
}

// The login answer for the account's stored upload in `season`.
HttpResponse ProfileAnswerOf(const Account& account, std::int64_t season,
                             const std::optional<StoredProfile>& stored, std::string token) {
  // An upload of this season answers with its stored parts; older ones are rebuilt.
  if (stored && stored->parts && stored->season == season) {
    HttpResponse answer;
    // The stored parts hold no name, so the account's present one is put in and a rename needs no
    // new parts.
    answer.body = LoginAnswerText(*stored->parts, account.username, static_cast<int>(season), token);
    return answer;
  }
  // Also serves a player without an upload and an upload stored without parts.
  wire::ProfilePayload profile = CurrentProfile(stored, account.username, season);
  wire::LoginResponse answer;
  answer.status = wire::kSuccess;
  answer.season_number = static_cast<int>(season);
  answer.profile = ToProfileData(profile);
  answer.seasonal = ToSeasonalData(profile);
  answer.token = std::move(token);
  return JsonAnswer(answer);
}

// The common end of a password login and of a restore done in steps: it fetches the season and the
// upload that ProfileAnswerOf needs.
HttpResponse ProfileAnswer(RequestContext& context, const Account& account, std::string token) {
  ZELVARO_TRY(season, OrStorageFailure(kTag, CurrentSeason(context)));
  ZELVARO_TRY(stored, OrStorageFailure(kTag, ProfileStore(context.db()).Find(account.id)));
  return ProfileAnswerOf(account, season, stored, std::move(token));
}

// Puts the refusal in the login record itself, where the client reads error_code, instead of going
// through ErrorAnswer.
HttpResponse LoginRefusal(const char* code, const char* message) {
  wire::LoginResponse answer;
  answer.status = "error";
  answer.error_code = code;
  answer.message = message;
  return JsonAnswer(answer);
}

// A restore: no password, but a live token of that very account.
HttpResponse Restore(const HttpRequest& request, RequestContext& context, const Account& account) {
  ZELVARO_TRY(session, OrStorageFailure(kTag, SessionAccount(request, context)));
  // A live token is not enough: the token of one player sent with the name of another is refused
  // with 401.
  if (!session || session->id != account.id) {
    return ErrorAnswer(401, "unauthorized", "a restore needs the session token of that player");
  }
  // Hands back the token the client sent; a restore opens no new session.
  return ProfileAnswer(context, account, BearerToken(request));
}

// The throttle keys of one login attempt: its user name and its address.
struct LoginKeys {
  std::string user;
  std::string address;
};

// Refuses with 429 while either key is locked out.
OrRefusal<void> NotLocked(ThrottleStore& throttle, const LoginKeys& keys, std::int64_t now) {
  // The name is looked at before the address, and the first lock found sets the wait that the
  // client is told.
  for (const std::string* key : {&keys.user, &keys.address}) {
    ZELVARO_TRY(locked, OrStorageFailure(kTag, throttle.LockedFor(*key, now)));
    if (locked > 0) return Throttled(locked);
  }
  return {};
}

// Counts the failure against both keys, then refuses the login.
HttpResponse WrongPassword(const HttpRequest& request, const BackendSettings& settings,
                           ThrottleStore& throttle, const LoginKeys& keys, std::int64_t now,
                           const std::string& username) {
  // Two counts catch two patterns: many addresses trying one name fill the user key, and one
  // address trying many names fills the address key. Each key is counted under its own policy.
  for (const auto& [key, policy] : {std::pair{keys.user, settings.user_throttle},
                                    std::pair{keys.address, settings.address_throttle}}) {
    ZELVARO_TRY_VOID(OrStorageFailure(kTag, throttle.RecordFailure(key, now, policy)));
  }
  LogWarning(std::string(kTag) + " wrong password for " + username + " from " +
             request.remote_address);
  return LoginRefusal(wire::kWrongPassword, "wrong password");
}

// An empty password is let through on purpose of the protocol: it marks the request as a restore.
OrRefusal<wire::LoginPayload> ReadLogin(const HttpRequest& request) {
  ZELVARO_TRY(payload, ReadJsonBody<wire::LoginPayload>(request));
  if (!ValidUsername(payload.username) || payload.password.size() > kMaxPasswordBytes) {
    return ErrorAnswer(400, "invalid_login", "bad user name or password");
  }
  return std::move(payload);
}

// A restore only reads: its reads are one statement, and the season comes from the SeasonCache,
// so that it is answered where the request was read. A login with a password (slow hashing, a
// session to write) or a restore of an unknown name (a failure to count) is left to Login's
// steps.
OrRefusal<StatementJob> RestoreStatement(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(payload, ReadLogin(request));
  // An empty job means there is nothing to run as a statement, and Login carries on with its own
  // steps.
  if (!payload.password.empty()) return StatementJob{};
  ZELVARO_TRY(season, OrStorageFailure(kTag, SeasonWithoutWaiting(context)));
  // The season is not at hand without waiting, so the restore is left to Login, which can wait for
  // it.
  if (!season) return StatementJob{};
  // One reading of the clock serves both the statement and the lock test on its rows.
  const std::int64_t now = context.now();
  // The prefixes keep names and addresses apart in the throttle store. They must be spelled as in
  // Login, or a lock recorded there would not be found here.
  const std::string user_key = "user:" + payload.username;
  // The continuation captures the time, the season and the token by value, so it does not refer to
  // the request or the context when the rows arrive.
  return StatementJob{
      kTag,
      RestoreStore::ReadStatement(user_key, "address:" + request.remote_address, payload.username,
                                  BearerDigest(request), now),
      [now, season = *season, token = BearerToken(request)](SqlRows rows) -> std::optional<HttpResponse> {
        const RestoreView view = RestoreStore::ViewOf(rows);
        for (std::int64_t locked_until : {view.user_locked_until, view.address_locked_until}) {
          // A lock until 12000 seen at 10500 leaves 1500 ms and is answered with 429; one that has
          // run out gives 0 and the restore goes on.
          const std::int64_t locked = std::max<std::int64_t>(locked_until - now, 0);
          if (locked > 0) return Throttled(locked);
        }
        // No answer for an unknown name: Login then repeats the lookup and counts the failure,
        // which this read-only statement cannot do.
        if (!view.account) return std::nullopt;
        if (view.session_account != view.account->id) {
          return ErrorAnswer(401, "unauthorized", "a restore needs the session token of that player");
        }
        return ProfileAnswerOf(*view.account, season, view.profile, token);
      }};
}

// The order of steps matters: locks are looked at before the account, the account before the
// password, and a session is opened only after the password has been verified.
HttpResponse Login(const HttpRequest& request, RequestContext& context) {
  // A restore of a known account reads in one statement here too (one round trip on PostgreSQL).
  ZELVARO_TRY(restore, RestoreStatement(request, context));
  // Without an answer from the statement the request goes on below; that is the case for every
  // login with a password.
  if (auto answered = RunStatement(restore, context.db())) return std::move(*answered);
  ZELVARO_TRY(payload, ReadLogin(request));
  const std::int64_t now = context.now();
  ThrottleStore throttle(context.db());
  const LoginKeys keys{"user:" + payload.username, "address:" + request.remote_address};
  // Comes before the slow password check, so a locked-out client costs no hashing. Even the right
  // password is refused while a lock lasts.
  ZELVARO_TRY_VOID(NotLocked(throttle, keys, now));
  AccountStore accounts(context.db());
  ZELVARO_TRY(account, OrStorageFailure(kTag, accounts.FindByName(payload.username)));
  if (!account) {
    const ThrottlePolicy& policy = context.settings().address_throttle;
    // With no account behind the name, the failure is counted against the address alone.
    ZELVARO_TRY_VOID(OrStorageFailure(kTag, throttle.RecordFailure(keys.address, now, policy)));
    return LoginRefusal(wire::kUsernameNotFound, "no such user");
  }
  // Must come before VerifyPassword, since a restore has no password to verify and is judged by
  // its token instead.
  if (payload.password.empty()) return Restore(request, context, *account);
  if (!VerifyPassword(payload.password, account->password_hash)) {
    return WrongPassword(request, context.settings(), throttle, keys, now, payload.username);
  }
  // Only the name's failures are cleared. Those of the address stay, so one good login does not
  // wipe out wrong guesses made from there at other names.
  ZELVARO_TRY_VOID(OrStorageFailure(kTag, throttle.Clear(keys.user)));
  ZELVARO_TRY(token, OrStorageFailure(kTag, OpenSession(context, account->id)));
  return ProfileAnswer(context, *account, std::move(token));
}

// Both names are validated first, then the caller's right to the old one, and only after that are
// the rename's own conditions looked at. These outcomes are told by the status in the answer
// record.
HttpResponse ChangeUsername(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(payload, ReadJsonBody<wire::ChangeUsernamePayload>(request));
  if (!ValidUsername(payload.old_username) || !ValidUsername(payload.new_username)) {
    return ErrorAnswer(400, "invalid_username", "bad user name");
  }
  ZELVARO_TRY(account, AuthorizedAccount(request, context, payload.old_username, kTag));
  wire::ChangeUsernameResponse answer{"", "", payload.old_username, payload.new_username};
  // Tested before the limit, so asking for the current name is answered as taken even when no
  // renames are left.
  if (payload.new_username == payload.old_username) {
    answer.status = wire::kUsernameTaken;
    answer.message = "the new name is the current name";
    return JsonAnswer(answer);
  }
  constexpr int kMaxRenames = 2;
  // An account with 0 or 1 renames may go on; one with 2 is refused.
  if (account.renames >= kMaxRenames) {
    answer.status = "limit_reached";
    answer.message = "no more name changes are allowed";
    return JsonAnswer(answer);
  }
  AccountStore accounts(context.db());
  ZELVARO_TRY(renamed, OrStorageFailure(kTag, accounts.Rename(account.id, payload.new_username)));
  // A false result means another account holds the name. It is a normal outcome, apart from a
  // storage failure, which has already left the handler above.
  answer.status = renamed ? wire::kSuccess : wire::kUsernameTaken;
  if (renamed) {
    LogInfo(std::string(kTag) + " renamed " + payload.old_username + " to " + payload.new_username);
  }
  return JsonAnswer(answer);
}

// Asks for no session token, and the answer holds just part of the profile: coins, gems, packs and
// chests are left out.
HttpResponse ProfileView(const HttpRequest& request, RequestContext& context) {
  ZELVARO_TRY(found, FindQueriedAccount(request, context));
  if (!found.account) {
    return JsonAnswer({{"status", "not_found"}, {"error_code", wire::kUsernameNotFound}});
  }
  ZELVARO_TRY(season, OrStorageFailure(kTag, CurrentSeason(context)));
  ZELVARO_TRY(stored, OrStorageFailure(kTag, ProfileStore(context.db()).Find(found.account->id)));
  // Goes through CurrentProfile so that an upload of an earlier season does not show its old
  // league and champ value.
  wire::ProfilePayload p = CurrentProfile(stored, found.username, season);
  // Filled by position, so the order must follow the members of wire::GetUserResponse.
  wire::GetUserResponse answer{wire::kSuccess, static_cast<int>(season),
                               {p.username, p.level, p.wins, p.goals, p.goals_un,
                                p.selected_player, p.player_hps},
                               {p.champ_value, p.league}};
  return JsonAnswer(answer);
}

}  // namespace

void AddAccountRoutes(Router& router) {
  router.Add("GET", endpoints::kUserAuth, endpoints::kCheckUsernameSelector, CheckUsername);
  router.Add("POST", endpoints::kUserAuth, endpoints::kSetAuthSelector, SignUp);
  // Registers both ways to answer a login: RestoreStatement for what a single read can settle,
  // Login for the rest.
  router.AddStatement("POST", endpoints::kLoginProfile, endpoints::kLoginSelector, Login,
                      RestoreStatement);
  router.Add("POST", endpoints::kChangeUsername, endpoints::kChangeUsernameSelector, ChangeUsername);
  router.Add("GET", endpoints::kProfileView, "", ProfileView);
}

}  // namespace zelvaro::backend
