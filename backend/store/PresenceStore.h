#pragma once

#include "backend/store/Connection.h"

#include <optional>

namespace zelvaro::backend {

// Heartbeats per account and device.
class PresenceStore {
 public:
  explicit PresenceStore(Connection& connection) : connection_(connection) {}

  Result<void> Touch(std::int64_t account_id, const std::string& device_id, std::int64_t now);
  // Devices of the account heard from at or after `since`.
  Result<int> ActiveDevices(std::int64_t account_id, std::int64_t since);

  // A whole heartbeat as one statement, for PostgreSQL (SQLite writes in no WITH clause): the
  // session's account, the device touched when that account is `username`'s, and the account's
  // other devices heard from since `since`. No row: no live session.
  static Statement VisitStatement(const std::string& token_digest, const std::string& username,
                                  const std::string& device_id, std::int64_t now,
                                  std::int64_t since);
  struct Visit {
    std::string username;  // the session's
    int active = 0;        // the devices heard from since, this one included once touched
  };
  static std::optional<Visit> VisitOf(const SqlRows& rows);

 private:
  Connection& connection_;
};

}  // namespace zelvaro::backend
