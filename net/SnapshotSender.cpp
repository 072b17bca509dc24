/*
 * Encodes each frame against an acknowledged one and keeps it as a basis for later frames.
 * Acknowledge moves the baseline that the next Encode picks. Sequences are 32 bits wide here, but
 * only the low byte goes into the header, so acknowledgements are matched by that byte.
 */
#include "net/SnapshotSender.h"

#include "net/Writer.h"

namespace zelvaro {

std::vector<std::uint8_t> SnapshotSender::Encode(SnapshotFrame frame) {
  // Times must rise strictly: after a frame at 500, one at 480 goes out as 501. The difference
  // from a baseline is then at least 1.
  if (!sent_.empty() && frame.milliseconds <= sent_.back().frame.milliseconds) {
    frame.milliseconds = sent_.back().frame.milliseconds + 1;
  }
  const Sent* baseline = Baseline();
  if (baseline != nullptr &&
      frame.milliseconds - baseline->frame.milliseconds > kMaxBaselineMilliseconds) {
    // Too far back in time to serve as a base, even if its sequence is near enough.
    baseline = nullptr;
  }
  SnapshotHeader header;
  header.sequence = static_cast<std::uint8_t>(next_sequence_ & 0xFF);
  SnapshotBasis basis;
  if (baseline != nullptr) {
    header.baselineDistance = static_cast<std::uint8_t>(next_sequence_ - baseline->sequence);
    basis.baseline = &baseline->frame;
    // SnapshotReceiver::Read calls TrendDistance with the same two distances, so both sides arrive
    // at the same trend snapshot.
    const int distance = TrendDistance(header.baselineDistance, baseline->baselineDistance);
    const Sent* trend =
        distance != 0 ? Find(next_sequence_ - static_cast<std::uint32_t>(distance)) : nullptr;
    if (trend != nullptr) {
      basis.trend = &trend->frame;
      basis.trendSteps = baseline->baselineDistance;
    }
  }
  BitWriter bits;
  WriteSnapshotFrame(bits, header, basis, frame);
  Writer writer;
  writer.WriteU16(MessageType::TransformSnapshots);
  writer.WriteBytes(bits.Finish());
  sent_.push_back({next_sequence_, header.baselineDistance, std::move(frame)});
  ++next_sequence_;
  // Only what the next snapshot can still name as its baseline or trend is kept.
  while (next_sequence_ - sent_.front().sequence > kMaxTrendDistance) sent_.pop_front();
  return writer.Take();
}

void SnapshotSender::Acknowledge(std::uint8_t sequence) {
  // The kept sequences are fewer than 256, so the low byte names one of them at most.
  for (const Sent& sent : sent_) {
    if ((sent.sequence & 0xFF) != sequence) continue;
    // Acknowledgements may arrive late or twice; an older one must not move the baseline back.
    if (!acknowledged_ || sent.sequence > *acknowledged_) acknowledged_ = sent.sequence;
  }
}

const SnapshotSender::Sent* SnapshotSender::Baseline() const {
  // Tests for a value first, since nothing may be acknowledged yet.
  if (!acknowledged_ || next_sequence_ - *acknowledged_ > kMaxBaselineDistance) return nullptr;
  return Find(*acknowledged_);
}

const SnapshotSender::Sent* SnapshotSender::Find(std::uint32_t sequence) const {
  for (const Sent& sent : sent_) {
    if (sent.sequence == sequence) return &sent;
  }
  return nullptr;
}

}  // namespace zelvaro
