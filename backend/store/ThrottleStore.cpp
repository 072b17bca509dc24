/*
 * Keeps one row per throttle key and answers from it how long that key stays locked. A caller asks
 * LockedFor before a login, reports a failure with RecordFailure and drops the row with Clear.
 * Each method is one statement, and the caller passes the clock in, so `now` must come from the
 * same millisecond clock in each call.
 */
#include "backend/store/ThrottleStore.h"

namespace zelvaro::backend {

Result<std::int64_t> ThrottleStore::LockedFor(const std::string& key, std::int64_t now) {
  auto rows = connection_.Query(
      "SELECT locked_until FROM login_failures WHERE throttle_key = ?", {key});
  if (!rows) return rows.error();
  if (rows.value().empty()) return std::int64_t{0};
  // locked_until stays 0 until a first lock and is not reset when a lock runs out, so the clamp
  // turns both cases into 0.
  return std::max<std::int64_t>(rows.value().front().Int(0) - now, 0);
}

// The window runs from its first failure and does not slide. With the defaults, failures at 0, 1,
// 2, 3 and 4 s count 1 to 4, then the fifth stores 0 and locks until 304 s. The SET expressions
// all read the old row, so their order is free, but the parameters must follow the placeholders.
Result<void> ThrottleStore::RecordFailure(const std::string& key, std::int64_t now,
                                          const ThrottlePolicy& policy) {
  // A failure after the window starts a new count; reaching the limit sets the lock and
  // starts the next count afresh.
  return connection_.Execute(
      "INSERT INTO login_failures (throttle_key, failures, window_start, locked_until)"
      " VALUES (?, 1, ?, 0) ON CONFLICT (throttle_key) DO UPDATE SET"
      " failures = CASE WHEN login_failures.window_start <= ? THEN 1"
      "   WHEN login_failures.failures + 1 >= ? THEN 0 ELSE login_failures.failures + 1 END,"
      " locked_until = CASE WHEN login_failures.window_start > ?"
      "   AND login_failures.failures + 1 >= ? THEN ? ELSE login_failures.locked_until END,"
      " window_start = CASE WHEN login_failures.window_start <= ?"
      "   OR login_failures.failures + 1 >= ? THEN ? ELSE login_failures.window_start END",
      {key, now, now - policy.window_ms, std::int64_t{policy.max_failures},
       now - policy.window_ms, std::int64_t{policy.max_failures}, now + policy.lockout_ms,
       now - policy.window_ms, std::int64_t{policy.max_failures}, now});
}

Result<void> ThrottleStore::Clear(const std::string& key) {
  return connection_.Execute("DELETE FROM login_failures WHERE throttle_key = ?", {key});
}

}  // namespace zelvaro::backend
