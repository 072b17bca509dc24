#include "net/SnapshotSender.h"

#include "net/Writer.h"

namespace zelvaro {

std::vector<std::uint8_t> SnapshotSender::Encode(SnapshotFrame frame) {
  if (!sent_.empty() && frame.milliseconds <= sent_.back().frame.milliseconds) {
    frame.milliseconds = sent_.back().frame.milliseconds + 1;
  }
  const Sent* baseline = Baseline();
  if (baseline != nullptr &&
      frame.milliseconds - baseline->frame.milliseconds > kMaxBaselineMilliseconds) {
    baseline = nullptr;
  }
  SnapshotHeader header;
  header.sequence = static_cast<std::uint8_t>(next_sequence_ & 0xFF);
  if (baseline != nullptr) {
    header.baselineDistance = static_cast<std::uint8_t>(next_sequence_ - baseline->sequence);
  }
  BitWriter bits;
  WriteSnapshotFrame(bits, header, baseline != nullptr ? &baseline->frame : nullptr, frame);
  Writer writer;
  writer.WriteU16(MessageType::TransformSnapshots);
  writer.WriteBytes(bits.Finish());
  sent_.push_back({next_sequence_, std::move(frame)});
  ++next_sequence_;
  // Only what the next snapshot can still name as its baseline is kept.
  while (next_sequence_ - sent_.front().sequence > kMaxBaselineDistance) sent_.pop_front();
  return writer.Take();
}

void SnapshotSender::Acknowledge(std::uint8_t sequence) {
  // The kept sequences are fewer than 256, so the low byte names one of them at most.
  for (const Sent& sent : sent_) {
    if ((sent.sequence & 0xFF) != sequence) continue;
    if (!acknowledged_ || sent.sequence > *acknowledged_) acknowledged_ = sent.sequence;
  }
}

const SnapshotSender::Sent* SnapshotSender::Baseline() const {
  if (!acknowledged_) return nullptr;
  for (const Sent& sent : sent_) {
    if (sent.sequence == *acknowledged_) return &sent;
  }
  return nullptr;
}

}  // namespace zelvaro
