#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/base/Result.h"

namespace zelvaro {

// What a join token grants: one player of one match, on one side, until a time. The back-end's
// matchmaker issues it to each matched player; the match server's connect authenticator checks
// it under the match's secret.
struct JoinClaims {
  std::string matchId;
  std::string username;
  std::string side;            // "player1" or "player2"
  std::int64_t expiresAt = 0;  // Unix time, seconds

  friend bool operator==(const JoinClaims&, const JoinClaims&) = default;
};

// The token text: "v1.<hex match id>.<hex user name>.<side>.<expiry>.<hex HMAC-SHA256>", the
// MAC taken under `secret` over everything before its dot.
std::string IssueJoinToken(const JoinClaims& claims, std::string_view secret);

// The claims of a token that is well formed, signed under `secret`, names `matchId` and has not
// expired at `now` (Unix seconds). Errors say which check failed and never repeat the secret.
Result<JoinClaims> VerifyJoinToken(std::string_view token, std::string_view secret,
                                   std::string_view matchId, std::int64_t now);

}  // namespace zelvaro
