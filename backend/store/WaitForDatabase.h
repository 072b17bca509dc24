#pragma once

#include "backend/store/ConnectionPool.h"

#include <chrono>

namespace zelvaro::backend {

// Opens the pool, waiting for a PostgreSQL server that is not up yet: tries again with a growing
// pause (0.25 s doubling to 2 s, each try logged) until `wait` has passed. An orchestrator or a
// machine's boot may start the back-end before its database. SQLite is opened once: a file that
// cannot be opened now will not open later.
Result<std::unique_ptr<ConnectionPool>> OpenPoolWaiting(const std::string& url, int size,
                                                        std::chrono::milliseconds wait);

}  // namespace zelvaro::backend
