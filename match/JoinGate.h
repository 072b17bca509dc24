#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "common/wire/JoinToken.h"
#include "match/Role.h"

namespace zelvaro {

// The match server's judgement of a connecting client's credential. With a per-match secret
// only a valid join token for this match gets in, and it fixes the player's side; without a
// secret (local play, tests) everyone gets in and picks a side as the join request asks.
class JoinGate {
 public:
  using Clock = std::function<std::int64_t()>;  // Unix time, seconds

  JoinGate(std::string secret, std::string matchId, Clock now);

  bool open() const { return secret_.empty(); }

  // The side the credential grants, or nothing when the gate is open; an error for a refused
  // credential.
  Result<std::optional<Role>> Judge(std::string_view credential) const;

 private:
  std::string secret_;
  std::string matchId_;
  Clock now_;
};

// The side a join request gets: a token's side when there is one, else the preferred side.
inline Role RequestedRole(std::optional<Role> granted, Role preferred) {
  return granted.value_or(preferred);
}

}  // namespace zelvaro
