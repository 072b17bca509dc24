#include "net/SnapshotReceiver.h"

namespace zelvaro {

bool SnapshotReceiver::Read(Reader& reader, const SnapshotFrame*& frame) {
  frame = nullptr;
  BitReader bits(reader.ReadRest());
  SnapshotHeader header;
  if (!ReadSnapshotHeader(bits, header)) return reader.Fail(bits.error());
  const Received* baseline = nullptr;
  const Received* trend = nullptr;
  bool lacksTrend = false;
  if (header.baselineDistance != 0) {
    baseline = Find(static_cast<std::uint8_t>(header.sequence - header.baselineDistance));
  }
  if (baseline != nullptr) {
    const int distance = TrendDistance(header.baselineDistance, baseline->baselineDistance);
    if (distance != 0) {
      trend = Find(static_cast<std::uint8_t>(header.sequence - distance));
      lacksTrend = trend == nullptr;
    }
  }
  static const SnapshotFrame kEmpty;
  SnapshotFrame decoded;
  if (!ReadSnapshotFrame(bits, header, baseline != nullptr ? baseline->frame : kEmpty,
                         trend != nullptr ? &trend->frame : nullptr, decoded)) {
    return reader.Fail(bits.error());
  }
  if (!bits.AtPaddedEnd()) return reader.Fail("bytes after the last snapshot");
  if ((header.baselineDistance != 0 && baseline == nullptr) || lacksTrend) return true;
  received_.push_back({header.sequence, header.baselineDistance, std::move(decoded)});
  if (received_.size() > kKept) received_.pop_front();
  unacknowledged_ = true;
  frame = &received_.back().frame;
  return true;
}

std::uint8_t SnapshotReceiver::Acknowledge() {
  unacknowledged_ = false;
  return received_.empty() ? 0 : received_.back().sequence;
}

const SnapshotReceiver::Received* SnapshotReceiver::Find(std::uint8_t sequence) const {
  for (auto kept = received_.rbegin(); kept != received_.rend(); ++kept) {
    if (kept->sequence == sequence) return &*kept;
  }
  return nullptr;
}

}  // namespace zelvaro
