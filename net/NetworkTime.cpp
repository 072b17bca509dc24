/*
 * Turns ping answers into a smoothed clock offset and round trip, and reads the current App's
 * values from its manager.
 */
#include "net/NetworkTime.h"

#include "engine/App.h"
#include "net/NetworkManager.h"

namespace zelvaro {

void NetworkClockEstimate::AddSample(double sent, double server, double received) {
  if (received < sent) return;
  const double round_trip = received - sent;
  // Sent at 10, answered with 50, received at 10.2: 50 + 0.1 - 10.2 = 39.9.
  const double offset = server + round_trip / 2 - received;
  // The first sample counts in full; smoothing up from zero would lag for many pings.
  if (samples_++ == 0) {
    offset_ = offset;
    round_trip_ = round_trip;
    return;
  }
  offset_ += (offset - offset_) * kSmoothing;
  round_trip_ += (round_trip - round_trip_) * kSmoothing;
}

double NetworkTime::time() {
  const NetworkManager* manager = NetworkManager::ForCurrentApp();
  return manager != nullptr ? manager->networkTime() : 0;
}

double NetworkTime::rtt() {
  const NetworkManager* manager = NetworkManager::ForCurrentApp();
  return manager != nullptr ? manager->roundTripTime() : 0;
}

}  // namespace zelvaro
