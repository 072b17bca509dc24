#pragma once

#include "backend/store/Connection.h"

#include <vector>

namespace zelvaro::backend {

enum class RedeemOutcome { Added, Invalid, Expired, Used, OwnCode };

struct RedeemResult {
  RedeemOutcome outcome = RedeemOutcome::Invalid;
  std::string friend_username;
};

struct FriendEntry {
  std::string username;
  bool online = false;
};

// Invite codes (single use, with an expiry) and friendships (one row per pair).
class FriendStore {
 public:
  explicit FriendStore(Connection& connection) : connection_(connection) {}

  Result<void> AddInvite(const std::string& code, std::int64_t account_id,
                         const std::string& device_id, std::int64_t now, std::int64_t expires_at);
  Result<RedeemResult> Redeem(const std::string& code, std::int64_t account_id, std::int64_t now);
  // In the order the friendships were made; online = heard from at or after `online_since`.
  Result<std::vector<FriendEntry>> List(std::int64_t account_id, std::int64_t online_since);
  Result<bool> Remove(std::int64_t account_id, const std::string& friend_username);

 private:
  Connection& connection_;
};

}  // namespace zelvaro::backend
