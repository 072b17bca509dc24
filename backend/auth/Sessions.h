#pragma once

#include "backend/http/HttpMessage.h"
#include "backend/http/RequestContext.h"
#include "backend/store/AccountStore.h"

#include <optional>

namespace zelvaro::backend {

// Issues a new session token for the account; only its digest is stored.
Result<std::string> OpenSession(RequestContext& context, std::int64_t account_id);

// The account whose live token the request carries in "Authorization: Bearer <token>".
Result<std::optional<Account>> SessionAccount(const HttpRequest& request, RequestContext& context);

// Longer tokens are never looked up: none is ever issued.
inline constexpr std::size_t kMaxTokenBytes = 128;

// The token the request carries, or empty.
std::string BearerToken(const HttpRequest& request);
// The stored digest of that token; empty when it carries none that could be a session's.
std::string BearerDigest(const HttpRequest& request);

// The request's account when its token belongs to `username`; otherwise the answer that refuses
// the request: 401 without a live token, 403 for a token of another player, 503 on storage
// failure (logged with the tag).
// Those two refusals.
HttpResponse NoLiveSession();
HttpResponse AnotherPlayersSession();
OrRefusal<Account> AuthorizedAccount(const HttpRequest& request, RequestContext& context,
                                     const std::string& username, std::string_view tag);

}  // namespace zelvaro::backend
