#pragma once

#include "backend/store/Connection.h"

#include <optional>

namespace zelvaro::backend {

struct Account {
  std::int64_t id = 0;
  std::string username;
  std::string password_hash;
  int renames = 0;
};

// Accounts and their session tokens. Tokens are kept only as digests.
class AccountStore {
 public:
  explicit AccountStore(Connection& connection) : connection_(connection) {}

  Result<std::optional<Account>> FindByName(const std::string& username);
  // Empty when the name is taken.
  Result<std::optional<std::int64_t>> Create(const std::string& username, const std::string& phone,
                                             const std::string& password_hash, std::int64_t now);
  // False when the new name is taken.
  Result<bool> Rename(std::int64_t account_id, const std::string& new_username);

  Result<void> AddSession(std::int64_t account_id, const std::string& token_digest,
                          std::int64_t now, std::int64_t expires_at);
  // The account a live token belongs to.
  Result<std::optional<Account>> FindBySession(const std::string& token_digest, std::int64_t now);

 private:
  Connection& connection_;
};

}  // namespace zelvaro::backend
