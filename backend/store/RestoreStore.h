#pragma once

#include "backend/store/AccountStore.h"
#include "backend/store/ProfileStore.h"

#include <optional>

namespace zelvaro::backend {

// Everything a token restore reads, as it stood at one moment.
struct RestoreView {
  std::int64_t user_locked_until = 0;     // 0 when the key has no failures recorded
  std::int64_t address_locked_until = 0;
  std::optional<Account> account;         // the account the login names
  std::optional<std::int64_t> session_account;  // the account of the live token, if any
  std::optional<StoredProfile> profile;         // the named account's upload, if any
};

// The reads of a token restore folded into one statement: the throttle keys, the account, the
// session and the stored profile (the season comes from the SeasonCache). One statement is one
// read transaction, where five took a lock and released it five times.
class RestoreStore {
 public:
  explicit RestoreStore(Connection& connection) : connection_(connection) {}

  // An empty `token_digest` matches no session.
  Result<RestoreView> Read(const std::string& user_key, const std::string& address_key,
                           const std::string& username, const std::string& token_digest,
                           std::int64_t now);
  // The same read as a statement to run elsewhere, and the view of its rows.
  static Statement ReadStatement(const std::string& user_key, const std::string& address_key,
                                 const std::string& username, const std::string& token_digest,
                                 std::int64_t now);
  static RestoreView ViewOf(const SqlRows& rows);

 private:
  Connection& connection_;
};

}  // namespace zelvaro::backend
