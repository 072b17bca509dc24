/*
 * Retries opening the pool on the calling thread, sleeping between tries, until it opens or the
 * next pause would overrun the deadline.
 */
#include "backend/store/WaitForDatabase.h"

#include "common/base/Log.h"

#include <algorithm>
#include <thread>

namespace zelvaro::backend {

Result<std::unique_ptr<ConnectionPool>> OpenPoolWaiting(const std::string& url, int size,
                                                        std::chrono::milliseconds wait) {
  // Only these two prefixes make a failure worth retrying; with any other URL the first result is
  // returned, error included.
  const bool server = url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause{250};
  for (int attempt = 1;; ++attempt) {
    auto pool = ConnectionPool::Open(url, size);
    if (pool || !server) return pool;
    // Checked before sleeping, so the error can come early: with a 1 s wait and tries that fail at
    // once, they run at 0, 0.25 and 0.75 s, and the 1 s pause no longer fits.
    if (std::chrono::steady_clock::now() + pause > deadline) {
      return MakeError("the database was not reachable within " +
                       std::to_string(wait.count() / 1000) + " s: " + pool.error().message);
    }
    LogWarning("[Backend] database not reachable (try " + std::to_string(attempt) +
               "): " + pool.error().message + "; trying again in " +
               std::to_string(pause.count()) + " ms");
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds{2000});
  }
}

}  // namespace zelvaro::backend
