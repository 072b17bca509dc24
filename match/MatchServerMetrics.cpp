/*
 * Publishes figures of a running match server for Prometheus to fetch over HTTP. Start creates the
 * metrics in a registry of their own, opens the listener and then hooks onto the App: a frame pump
 * refreshes the player count and the byte counters, and two subscriptions feed the duration
 * histograms. The destructor takes these hooks off through `app_`, so the App must outlive this
 * object.
 */
#include "match/MatchServerMetrics.h"

#include <prometheus/counter.h>
#include <prometheus/exposer.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>

#include <algorithm>
#include <exception>

#include "engine/App.h"
#include "net/EnetTransport.h"
#include "net/NetworkManager.h"

namespace zelvaro {
namespace {

// A frame has 1/60 s; the upper buckets show frames that missed it.
const prometheus::Histogram::BucketBoundaries kFrameBounds = {0.0001, 0.00025, 0.0005, 0.001, 0.002,
                                                              0.004,  0.008,   0.0167, 0.033, 0.1};
// A physics step of one match world takes tens of microseconds.
const prometheus::Histogram::BucketBoundaries kPhysicsBounds = {
    0.00002, 0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.02};

// What grew since `seen`, which then moves on. A total below `seen` is a transport started anew.
double Growth(std::uint64_t total, std::uint64_t& seen) {
  // With 500 seen, a total of 800 gives 300. A total of 200 gives 200, not -300: a Prometheus
  // counter can only rise.
  const std::uint64_t grown = total >= seen ? total - seen : total;
  seen = total;
  return static_cast<double>(grown);
}

}  // namespace

MatchServerMetrics::MatchServerMetrics(App& app)
    : app_(app), registry_(std::make_shared<prometheus::Registry>()) {
  // The metrics belong to the registry; the pointers kept here are valid only as long as it lives.
  players_ = &prometheus::BuildGauge()
                  .Name("zelvaro_match_players_connected")
                  .Help("Phones connected that passed the join check")
                  .Register(*registry_)
                  .Add({});
  frames_ = &prometheus::BuildHistogram()
                 .Name("zelvaro_match_frame_duration_seconds")
                 .Help("Work of one server frame, without the wait for the next")
                 .Register(*registry_)
                 .Add({}, kFrameBounds);
  physics_steps_ = &prometheus::BuildHistogram()
                        .Name("zelvaro_match_physics_step_duration_seconds")
                        .Help("One fixed physics step of the match world")
                        .Register(*registry_)
                        .Add({}, kPhysicsBounds);
  // Fed with growth rather than totals, so the published figure keeps rising when a new transport
  // counts from zero.
  sent_ = &prometheus::BuildCounter()
               .Name("zelvaro_match_sent_bytes_total")
               .Help("UDP payload bytes sent to the phones, transport headers included")
               .Register(*registry_)
               .Add({});
  received_ = &prometheus::BuildCounter()
                   .Name("zelvaro_match_received_bytes_total")
                   .Help("UDP payload bytes received from the phones, transport headers included")
                   .Register(*registry_)
                   .Add({});
}

Result<std::unique_ptr<MatchServerMetrics>> MatchServerMetrics::Start(App& app,
                                                                      const std::string& listen) {
  std::unique_ptr<MatchServerMetrics> metrics(new MatchServerMetrics(app));
  try {
    // The exposer throws when it cannot listen on the address, for example because the port is
    // taken. It is made before the hooks on the App, so a failed start leaves none behind. The 1
    // is its number of serving threads.
    metrics->exposer_ = std::make_unique<prometheus::Exposer>(listen, 1);
  } catch (const std::exception& error) {
    return MakeError("cannot serve metrics on " + listen + ": " + error.what());
  }
  // The exposer holds the registry only weakly; `registry_` keeps it alive.
  metrics->exposer_->RegisterCollectable(metrics->registry_);
  const std::vector<int> ports = metrics->exposer_->GetListeningPorts();
  // Asks for the real port, which differs from the one in `listen` when that is 0 and the system
  // picks a free one.
  if (!ports.empty()) metrics->port_ = static_cast<std::uint16_t>(ports.front());
  // The callbacks hold the bare address, which stays the same when the unique_ptr is moved out to
  // the caller.
  MatchServerMetrics* self = metrics.get();
  metrics->pump_ = app.AddFramePump([self] { self->RecordFrame(); });
  metrics->frame_subscription_ =
      app.onFrameTimed.Subscribe([self](double seconds) { self->frames_->Observe(seconds); });
  metrics->physics_subscription_ = app.onPhysicsStepTimed.Subscribe(
      [self](double seconds) { self->physics_steps_->Observe(seconds); });
  return metrics;
}

// Without these removals the App would go on calling into a destroyed object.
MatchServerMetrics::~MatchServerMetrics() {
  if (pump_ != 0) app_.RemoveFramePump(pump_);
  app_.onFrameTimed.Unsubscribe(frame_subscription_);
  app_.onPhysicsStepTimed.Unsubscribe(physics_subscription_);
}

void MatchServerMetrics::RecordFrame() {
  NetworkManager* manager = NetworkManager::ForCurrentApp();
  // The last values stay published while there is no network manager.
  if (manager == nullptr) return;
  const std::vector<NetworkConnection*> connections = manager->server().connections();
  // Counted afresh each frame, so no connect or disconnect event can be missed. Connections that
  // have not passed the join check are in the list but do not count.
  players_->Set(static_cast<double>(std::count_if(
      connections.begin(), connections.end(),
      [](const NetworkConnection* connection) { return connection->isAuthenticated; })));
  // The match server always runs on ENet; another transport (a test's) has no wire to count.
  if (auto* enet = dynamic_cast<EnetTransport*>(&manager->transport())) {
    sent_->Increment(Growth(enet->sentWireBytes(), sent_seen_));
    received_->Increment(Growth(enet->receivedWireBytes(), received_seen_));
  }
}

}  // namespace zelvaro
