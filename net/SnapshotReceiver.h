#pragma once

#include <cstdint>
#include <deque>

#include "net/Reader.h"
#include "net/TransformSnapshotCodec.h"

namespace zelvaro {

// The client's side of the transform snapshots: decodes each against the baseline it names
// among the last ones received, and remembers which to acknowledge.
class SnapshotReceiver {
 public:
  // Received snapshots kept as baselines and trends; more than the server can name.
  static constexpr std::size_t kKept = kMaxTrendDistance + 1;

  // Reads a TransformSnapshots body to its end. False (the reader failed) when malformed. A
  // snapshot whose baseline or trend is not kept here is skipped unread: frame is then null.
  bool Read(Reader& reader, const SnapshotFrame*& frame);
  // A snapshot arrived that the server has not been told about yet.
  bool hasUnacknowledged() const { return unacknowledged_; }
  // The newest snapshot's sequence, for the acknowledgement; clears hasUnacknowledged.
  std::uint8_t Acknowledge();

 private:
  struct Received {
    std::uint8_t sequence = 0;
    std::uint8_t baselineDistance = 0;
    SnapshotFrame frame;
  };

  const Received* Find(std::uint8_t sequence) const;

  std::deque<Received> received_;
  bool unacknowledged_ = false;
};

}  // namespace zelvaro
