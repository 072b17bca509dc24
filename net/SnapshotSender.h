#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "net/TransformSnapshotCodec.h"

namespace zelvaro {

// The server's side of one client's transform snapshots: numbers them, keeps the last ones sent
// and encodes each new one against the newest of those the client acknowledged, with that one's
// own baseline as the trend. Without such a baseline (the start, or nothing acknowledged for
// kMaxBaselineDistance snapshots) the snapshot goes out with absolute values.
class SnapshotSender {
 public:
  // The whole packet (type and body) for the frame, which is kept as a possible baseline. A
  // frame not later than the previous one is sent a millisecond after it, so times stay unique.
  std::vector<std::uint8_t> Encode(SnapshotFrame frame);
  // The client received the snapshot of that sequence; unknown or older ones are ignored.
  void Acknowledge(std::uint8_t sequence);
  // Snapshots sent since the newest one the client acknowledged; -1 before the first.
  int sentSinceAcknowledged() const {
    return acknowledged_ ? static_cast<int>(next_sequence_ - *acknowledged_) : -1;
  }

 private:
  struct Sent {
    std::uint32_t sequence = 0;
    std::uint8_t baselineDistance = 0;
    SnapshotFrame frame;
  };

  const Sent* Baseline() const;
  const Sent* Find(std::uint32_t sequence) const;

  std::deque<Sent> sent_;
  std::uint32_t next_sequence_ = 0;
  std::optional<std::uint32_t> acknowledged_;
};

}  // namespace zelvaro
