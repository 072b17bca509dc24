/*
 * Keeps the last time each device of an account was heard from and counts the recent ones. Touch
 * and ActiveDevices do this in separate steps by account id, while VisitStatement does it in one
 * from a session digest, and VisitOf reads its row by column position.
 */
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
  // COUNT without GROUP BY gives one row even when no device matches, so front() is valid after a
  // successful query.
  return static_cast<int>(rows.value().front().Int(0));
}

// When the username is not the session's, nothing is touched but a row still comes back with the
// session's own name. Values bind by position, which is why `now` and `device_id` appear twice.
Statement PresenceStore::VisitStatement(const std::string& token_digest,
                                        const std::string& username,
                                        const std::string& device_id, std::int64_t now,
                                        std::int64_t since) {
  // The count reads the devices as they were before the touch, so the touched one is counted
  // apart.
  return Statement{
      "WITH me AS (SELECT a.id, a.username FROM sessions s JOIN accounts a ON a.id = s.account_id"
      " WHERE s.token_hash = CAST(? AS TEXT) AND s.expires_at > CAST(? AS BIGINT)),"
      " touched AS (INSERT INTO devices (account_id, device_id, last_seen)"
      " SELECT id, CAST(? AS TEXT), CAST(? AS BIGINT) FROM me WHERE username = CAST(? AS TEXT)"
      " ON CONFLICT (account_id, device_id) DO UPDATE SET last_seen = excluded.last_seen"
      " RETURNING account_id)"
      " SELECT me.username, (SELECT COUNT(*) FROM touched),"
      " (SELECT COUNT(*) FROM devices d WHERE d.account_id = me.id"
      " AND d.last_seen >= CAST(? AS BIGINT) AND d.device_id <> CAST(? AS TEXT)) FROM me",
      {token_digest, now, device_id, now, username, since, device_id}};
}

std::optional<PresenceStore::Visit> PresenceStore::VisitOf(const SqlRows& rows) {
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows.front();
  // A touched device with two others active gives 1 + 2 = 3; untouched, it gives 0 + 2 = 2.
  return Visit{row.Text(0), static_cast<int>(row.Int(1) + row.Int(2))};
}

}  // namespace zelvaro::backend
