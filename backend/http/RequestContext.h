#pragma once

#include "backend/Clock.h"
#include "backend/Settings.h"
#include "backend/match/MatchLauncher.h"
#include "backend/store/ConnectionPool.h"

#include <optional>

namespace zelvaro::backend {

class BackendMetrics;

// What the routes share for the life of the server.
struct Services {
  const BackendSettings& settings;
  ConnectionPool& pool;
  const Clock& clock;
  MatchLauncher& launcher;
  BackendMetrics* metrics = nullptr;  // null when metrics are off
};

// One request's view of the services. The database connection is borrowed on first use, so
// requests that need none (the connectivity probe) never wait for one.
class RequestContext {
 public:
  explicit RequestContext(Services& services) : services_(services) {}

  Connection& db() {
    if (!lease_) lease_.emplace(services_.pool.Acquire());
    return **lease_;
  }
  const BackendSettings& settings() const { return services_.settings; }
  std::int64_t now() const { return services_.clock.NowMilliseconds(); }
  MatchLauncher& launcher() { return services_.launcher; }
  BackendMetrics* metrics() { return services_.metrics; }

 private:
  Services& services_;
  std::optional<ConnectionPool::Lease> lease_;
};

}  // namespace zelvaro::backend
