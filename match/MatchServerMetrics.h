#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/base/Result.h"

namespace prometheus {
class Counter;
class Exposer;
class Gauge;
class Histogram;
class Registry;
}  // namespace prometheus

namespace zelvaro {

class App;

// What one match server shows operators on "/metrics", in the Prometheus text format: the phones
// connected, how long frames and physics steps take, and the bytes ENet sent and received. A
// thread of the library serves the scrapes; the figures are taken on the main thread, the phones
// and bytes once a frame (a frame pump), the durations from the App's timing events.
class MatchServerMetrics {
 public:
  // Serves on `listen` ("host:port"; port 0 picks a free one) and starts recording `app`'s frames.
  // An error when the address cannot be bound.
  static Result<std::unique_ptr<MatchServerMetrics>> Start(App& app, const std::string& listen);
  ~MatchServerMetrics();
  MatchServerMetrics(const MatchServerMetrics&) = delete;
  MatchServerMetrics& operator=(const MatchServerMetrics&) = delete;

  // The TCP port the scrapes reach.
  std::uint16_t port() const { return port_; }

 private:
  explicit MatchServerMetrics(App& app);
  // Once a frame: the phones connected and the bytes moved since the last frame.
  void RecordFrame();

  App& app_;
  std::shared_ptr<prometheus::Registry> registry_;
  std::unique_ptr<prometheus::Exposer> exposer_;
  prometheus::Gauge* players_;
  prometheus::Histogram* frames_;
  prometheus::Histogram* physics_steps_;
  prometheus::Counter* sent_;
  prometheus::Counter* received_;
  std::uint64_t sent_seen_ = 0;
  std::uint64_t received_seen_ = 0;
  std::uint16_t port_ = 0;
  int pump_ = 0;
  int frame_subscription_ = 0;
  int physics_subscription_ = 0;
};

}  // namespace zelvaro
