#include "backend/store/PresenceStore.h"

namespace zelvaro::backend {

Result<void> PresenceStore::Touch(std::int64_t account_id, const std::string& device_id,
                                  std::int64_t now) {
  return connection_.Execute(
      "INSERT INTO devices (account_id, device_id, last_seen) VALUES (?, ?, ?)"
      " ON CONFLICT (account_id, device_id) DO UPDATE SET last_seen = excluded.last_seen",
      {account_id, device_id, now});
}

Result<int> PresenceStore::ActiveDevices(std::int64_t account_id, std::int64_t since) {
  auto rows = connection_.Query(
      "SELECT COUNT(*) FROM devices WHERE account_id = ? AND last_seen >= ?", {account_id, since});
  if (!rows) return rows.error();
  return static_cast<int>(rows.value().front().Int(0));
}

}  // namespace zelvaro::backend
