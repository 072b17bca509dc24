#pragma once

#include "backend/store/Connection.h"

namespace zelvaro::backend {

struct ThrottlePolicy {
  int max_failures = 5;                    // failures within the window before the lock
  std::int64_t window_ms = 15 * 60 * 1000;  // failures older than this are forgotten
  std::int64_t lockout_ms = 5 * 60 * 1000;  // how long a lock lasts
};

// Failed-login counters by key ("user:<name>", "address:<ip>"), kept in the database so that
// every instance sees the same counts.
class ThrottleStore {
 public:
  explicit ThrottleStore(Connection& connection) : connection_(connection) {}

  // Milliseconds until the key may try again; 0 when it may now.
  Result<std::int64_t> LockedFor(const std::string& key, std::int64_t now);
  Result<void> RecordFailure(const std::string& key, std::int64_t now, const ThrottlePolicy& policy);
  Result<void> Clear(const std::string& key);

 private:
  Connection& connection_;
};

}  // namespace zelvaro::backend
