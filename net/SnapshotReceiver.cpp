/*
 * Decodes snapshots against earlier frames kept in received_. Read looks up the baseline and trend
 * by sequence, stores the result as a basis for later snapshots and marks it for Acknowledge.
 */
#include "net/SnapshotReceiver.h"

namespace zelvaro {

bool SnapshotReceiver::Read(Reader& reader, const SnapshotFrame*& frame) {
  frame = nullptr;
  // Takes all the bytes at once, so the reader is at its end even when the snapshot is skipped.
  // Errors in bits must be passed on through Fail.
  BitReader bits(reader.ReadRest());
  SnapshotHeader header;
  if (!ReadSnapshotHeader(bits, header)) return reader.Fail(bits.error());
  SnapshotBasis basis;
  const Received* baseline = nullptr;
  if (header.baselineDistance != 0) {
    // The cast wraps the sequence: 2 with distance 5 names 253.
    baseline = Find(static_cast<std::uint8_t>(header.sequence - header.baselineDistance));
    // Without its baseline the rest cannot even be parsed (the bodies may be the baseline's).
    if (baseline == nullptr) return true;
    basis.baseline = &baseline->frame;
    const int distance = TrendDistance(header.baselineDistance, baseline->baselineDistance);
    if (distance != 0) {
      const Received* trend = Find(static_cast<std::uint8_t>(header.sequence - distance));
      if (trend == nullptr) return true;
      basis.trend = &trend->frame;
      basis.trendSteps = baseline->baselineDistance;
    }
  }
  SnapshotFrame decoded;
  if (!ReadSnapshotFrame(bits, header, basis, decoded)) return reader.Fail(bits.error());
  if (!bits.AtPaddedEnd()) return reader.Fail("bytes after the last snapshot");
  received_.push_back({header.sequence, header.baselineDistance, std::move(decoded)});
  // Dropping the front leaves pointers to the other deque elements valid; the frame handed out
  // lives until later snapshots push it out.
  if (received_.size() > kKept) received_.pop_front();
  unacknowledged_ = true;
  frame = &received_.back().frame;
  return true;
}

std::uint8_t SnapshotReceiver::Acknowledge() {
  unacknowledged_ = false;
  // 0 is also a real sequence, so check hasUnacknowledged first.
  return received_.empty() ? 0 : received_.back().sequence;
}

const SnapshotReceiver::Received* SnapshotReceiver::Find(std::uint8_t sequence) const {
  for (auto kept = received_.rbegin(); kept != received_.rend(); ++kept) {
    if (kept->sequence == sequence) return &*kept;
  }
  return nullptr;
}

}  // namespace zelvaro
