#pragma once

#include "backend/store/Connection.h"

namespace zelvaro::backend {

// Heartbeats per account and device.
class PresenceStore {
 public:
  explicit PresenceStore(Connection& connection) : connection_(connection) {}

  Result<void> Touch(std::int64_t account_id, const std::string& device_id, std::int64_t now);
  // Devices of the account heard from at or after `since`.
  Result<int> ActiveDevices(std::int64_t account_id, std::int64_t since);

 private:
  Connection& connection_;
};

}  // namespace zelvaro::backend
