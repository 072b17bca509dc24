/*
 * Checks a credential against the secret and match id given at construction, reading the clock
 * anew for each check.
 */
#include "match/JoinGate.h"

namespace zelvaro {

JoinGate::JoinGate(std::string secret, std::string matchId, Clock now)
    : secret_(std::move(secret)), matchId_(std::move(matchId)), now_(std::move(now)) {}

Result<std::optional<Role>> JoinGate::Judge(std::string_view credential) const {
  // No side is not an error: RequestedRole then falls back to the preferred one.
  if (open()) return std::optional<Role>{};
  Result<JoinClaims> claims = VerifyJoinToken(credential, secret_, matchId_, now_());
  if (!claims) return claims.error();
  return std::optional<Role>{PreferredRoleFromSetting(claims.value().side)};
}

}  // namespace zelvaro
