/*
 * Issues session tokens and finds the account behind the one a request carries. OpenSession hands
 * out the random token but stores its SHA-256, so a lookup hashes the token from the header in the
 * same way and searches by digest. AuthorizedAccount builds on that lookup to admit one named
 * player.
 */
#include "backend/auth/Sessions.h"

#include "backend/auth/Random.h"
#include "backend/http/Answers.h"
#include "common/base/Sha256.h"

namespace zelvaro::backend {

Result<std::string> OpenSession(RequestContext& context, std::int64_t account_id) {
  std::string token = RandomHex(32);
  const std::int64_t now = context.now();
  // Widened before multiplying: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
  const std::int64_t lifetime = std::int64_t{context.settings().session_days} * 24 * 3600 * 1000;
  ZELVARO_TRY_VOID(
      AccountStore(context.db()).AddSession(account_id, Sha256Hex(token), now, now + lifetime));
  return token;
}

std::string BearerToken(const HttpRequest& request) {
  const std::string header = request.Header("authorization");
  constexpr std::string_view kScheme = "Bearer ";
  // The length test also refuses a header with the scheme and no token after it.
  if (header.size() <= kScheme.size() || header.compare(0, kScheme.size(), kScheme) != 0) return {};
  return header.substr(kScheme.size());
}

std::string BearerDigest(const HttpRequest& request) {
  const std::string token = BearerToken(request);
  if (token.empty() || token.size() > kMaxTokenBytes) return {};
  return Sha256Hex(token);
}

Result<std::optional<Account>> SessionAccount(const HttpRequest& request, RequestContext& context) {
  const std::string digest = BearerDigest(request);
  // Without a usable token the answer is known, so the database is not asked.
  if (digest.empty()) return std::optional<Account>();
  return AccountStore(context.db()).FindBySession(digest, context.now());
}

HttpResponse NoLiveSession() {
  return ErrorAnswer(401, "unauthorized", "a valid session token is needed");
}

HttpResponse AnotherPlayersSession() {
  return ErrorAnswer(403, "forbidden", "the token belongs to another player");
}

OrRefusal<Account> AuthorizedAccount(const HttpRequest& request, RequestContext& context,
                                     const std::string& username, std::string_view tag) {
  ZELVARO_TRY(account, OrStorageFailure(tag, SessionAccount(request, context)));
  // Must come before the name check, which dereferences the optional.
  if (!account) return NoLiveSession();
  if (account->username != username) return AnotherPlayersSession();
  return std::move(*account);
}

}  // namespace zelvaro::backend
