#pragma once

// The body of a TransformSnapshots message, bit-packed (docs/protocol.md): a sequence number, the
// distance back to the baseline snapshot it is encoded against (0: none, every value absolute),
// the server time, the bodies' net ids (or a bit that says they are the baseline's), then per
// body a mask of the fields that differ from the prediction, and those differences.
// Velocities and rotation are predicted as the baseline's, carried on at the rate they changed
// from the baseline's own baseline (its trend) when both sides still keep that one; positions
// from the baseline's position moved on at the mean of the baseline's and the new velocity. A
// body missing from the baseline is predicted as all zero. With a trend the time is predicted
// too, at the pace of the snapshots from the trend to the baseline.

#include <cstdint>
#include <vector>

#include "net/BitStream.h"
#include "net/Protocol.h"

namespace zelvaro {

// The bodies of one snapshot message (ascending net ids) and the server time of the sample.
struct SnapshotFrame {
  std::uint32_t milliseconds = 0;
  std::vector<TransformSnapshotEntry> entries;

  const TransformSnapshotEntry* Find(NetId id) const;
};

struct SnapshotHeader {
  std::uint8_t sequence = 0;
  // Snapshots back to the baseline (its sequence is sequence - baselineDistance, modulo 256).
  std::uint8_t baselineDistance = 0;
};

inline constexpr std::uint8_t kMaxBaselineDistance = 31;
// A baseline's own baseline serves as its trend while it is at most this many snapshots back
// from the new one; both sides keep that many.
inline constexpr std::uint8_t kMaxTrendDistance = 2 * kMaxBaselineDistance;
// A baseline further back than this (about 17 minutes, at low send rates) is not used.
inline constexpr std::uint32_t kMaxBaselineMilliseconds = 1U << 20;

// What a snapshot is encoded against, alike on both sides.
struct SnapshotBasis {
  // The frame the header's distance names; null when the distance is 0.
  const SnapshotFrame* baseline = nullptr;
  // The baseline's own baseline when the trend is used (TrendDistance), else null, and how many
  // snapshots it lies before the baseline.
  const SnapshotFrame* trend = nullptr;
  int trendSteps = 0;
};

// Without a baseline the header's distance must be 0; with one, the frame must be later.
void WriteSnapshotFrame(BitWriter& writer, const SnapshotHeader& header,
                        const SnapshotBasis& basis, const SnapshotFrame& frame);
bool ReadSnapshotHeader(BitReader& reader, SnapshotHeader& header);
// Reads the frame that follows the header against the basis the header names. Rejects net ids
// out of order and a time not after the baseline's.
bool ReadSnapshotFrame(BitReader& reader, const SnapshotHeader& header,
                       const SnapshotBasis& basis, SnapshotFrame& frame);
// Snapshots from a new one back to its baseline's baseline, when the trend is used: both
// distances are set and add up to at most kMaxTrendDistance. 0 otherwise.
int TrendDistance(std::uint8_t baselineDistance, std::uint8_t baselinesOwnDistance);

}  // namespace zelvaro
