#include "net/TransformSnapshotCodec.h"

#include <algorithm>
#include <array>

namespace zelvaro {

namespace {

constexpr int kSequenceBits = 8;
constexpr int kDistanceBits = 5;
// Velocities first: the positions are predicted with them.
constexpr int kFieldCount = 5;  // velocity x, velocity y, x, y, rotation
constexpr int kVelocityXField = 0, kVelocityYField = 1, kXField = 2, kYField = 3;
constexpr int kRotationField = 4;
// A body in motion off its prediction differs in all of these at once.
constexpr std::uint32_t kMotionFields = 0b01111;  // velocity x, velocity y, x, y
// The fewest bits a body takes: a one-group net id and an empty mask.
constexpr std::size_t kMinBodyBits = 4 + 1 + kFieldCount;

// The order of the exponential-Golomb code of the field differences: they grow with the time
// since the baseline, and absolute values are larger still.
int FieldOrder(std::uint8_t baselineDistance) {
  if (baselineDistance == 0) return 6;
  if (baselineDistance <= 8) return 2;
  return baselineDistance <= 16 ? 3 : 4;
}

// The ms since the baseline at the pace from the trend to the baseline (span ms over
// trendSteps snapshots), rounded half up; at most 31 x 2^20, so 64 bits hold every product.
std::int64_t PredictedElapsed(std::uint32_t span, std::uint8_t distance, int trendSteps) {
  if (trendSteps <= 0) return 0;
  return (static_cast<std::int64_t>(span) * distance + trendSteps / 2) / trendSteps;
}

// One bit: 1 = the motion fields follow, then one bit for the rotation; 0 = the whole mask.
void WriteMask(BitWriter& writer, std::uint32_t mask) {
  const bool moving = (mask & kMotionFields) == kMotionFields;
  writer.Bits(moving ? 1 : 0, 1);
  if (moving) {
    writer.Bits(mask >> kRotationField, 1);
  } else {
    writer.Bits(mask, kFieldCount);
  }
}

bool ReadMask(BitReader& reader, std::uint32_t& mask) {
  std::uint32_t moving = 0;
  if (!reader.Bits(moving, 1)) return false;
  if (moving == 0) return reader.Bits(mask, kFieldCount);
  std::uint32_t rotation = 0;
  if (!reader.Bits(rotation, 1)) return false;
  mask = kMotionFields | (rotation << kRotationField);
  return true;
}

bool SameBodies(const SnapshotFrame& baseline, const SnapshotFrame& frame) {
  return std::equal(baseline.entries.begin(), baseline.entries.end(), frame.entries.begin(),
                    frame.entries.end(), [](const auto& a, const auto& b) {
                      return a.netId == b.netId;
                    });
}

using Fields = std::array<std::uint32_t, kFieldCount>;

Fields ToFields(const TransformSnapshotEntry& entry) {
  return {static_cast<std::uint32_t>(entry.velocityX), static_cast<std::uint32_t>(entry.velocityY),
          static_cast<std::uint32_t>(entry.x), static_cast<std::uint32_t>(entry.y),
          entry.rotation};
}

TransformSnapshotEntry FromFields(NetId id, const Fields& fields) {
  return {.netId = id,
          .x = static_cast<std::int32_t>(fields[kXField]),
          .y = static_cast<std::int32_t>(fields[kYField]),
          .rotation = static_cast<std::uint8_t>(fields[kRotationField]),
          .velocityX = static_cast<std::int32_t>(fields[kVelocityXField]),
          .velocityY = static_cast<std::int32_t>(fields[kVelocityYField])};
}

// Hundredths of a unit moved in `milliseconds` (at most kMaxBaselineMilliseconds) going from
// one velocity to the other (tenths of a unit per second) at an even rate.
std::uint32_t Travel(std::int32_t from, std::uint32_t to, std::uint32_t milliseconds) {
  const std::int64_t sum = static_cast<std::int64_t>(from) + static_cast<std::int32_t>(to);
  const std::int64_t product = sum * milliseconds;
  return static_cast<std::uint32_t>((product >= 0 ? product + 100 : product - 100) / 200);
}

// `value` carried on for `elapsed` ms at the rate it changed by over `span` ms since `earlier`,
// rounded half away from zero, in 64 bits so nothing overflows.
std::uint32_t CarryOn(std::int64_t value, std::int64_t earlier, std::int64_t elapsed,
                      std::int64_t span) {
  const std::int64_t product = (value - earlier) * elapsed;
  const std::int64_t half = span / 2;
  const std::int64_t change = (product >= 0 ? product + half : product - half) / span;
  return static_cast<std::uint32_t>(value + change);
}

// The prediction starts as the baseline's sample (all zero without one), its velocities and
// rotation carried on along the trend when there is one; once the velocities are known, MoveOn
// advances its position. All arithmetic wraps modulo 2^32 (rotation modulo 256), the same on
// both sides.
Fields Baseline(const TransformSnapshotEntry* base, const TransformSnapshotEntry* trend,
                std::uint32_t elapsed, std::uint32_t span) {
  if (base == nullptr) return Fields{};
  Fields fields = ToFields(*base);
  if (trend == nullptr || span == 0) return fields;
  fields[kVelocityXField] = CarryOn(base->velocityX, trend->velocityX, elapsed, span);
  fields[kVelocityYField] = CarryOn(base->velocityY, trend->velocityY, elapsed, span);
  // The turn from the trend to the baseline the short way round.
  const auto turned = static_cast<std::int8_t>((base->rotation - trend->rotation) & 0xFF);
  fields[kRotationField] = CarryOn(base->rotation, base->rotation - turned, elapsed, span) & 0xFF;
  return fields;
}

const TransformSnapshotEntry* FindIn(const SnapshotFrame* frame, NetId id) {
  return frame != nullptr ? frame->Find(id) : nullptr;
}

void MoveOn(Fields& predicted, const TransformSnapshotEntry* base, const Fields& velocities,
            std::uint32_t elapsed) {
  if (base == nullptr) return;
  predicted[kXField] += Travel(base->velocityX, velocities[kVelocityXField], elapsed);
  predicted[kYField] += Travel(base->velocityY, velocities[kVelocityYField], elapsed);
}

std::int32_t Difference(const Fields& actual, const Fields& predicted, int field) {
  const std::uint32_t wrapped = actual[field] - predicted[field];
  if (field == kRotationField) return static_cast<std::int8_t>(wrapped & 0xFF);
  return static_cast<std::int32_t>(wrapped);
}

}  // namespace

const TransformSnapshotEntry* SnapshotFrame::Find(NetId id) const {
  const auto found = std::lower_bound(
      entries.begin(), entries.end(), id,
      [](const TransformSnapshotEntry& entry, NetId key) { return entry.netId < key; });
  return found != entries.end() && found->netId == id ? &*found : nullptr;
}

int TrendDistance(std::uint8_t baselineDistance, std::uint8_t baselinesOwnDistance) {
  if (baselineDistance == 0 || baselinesOwnDistance == 0) return 0;
  const int distance = baselineDistance + baselinesOwnDistance;
  return distance <= kMaxTrendDistance ? distance : 0;
}

void WriteSnapshotFrame(BitWriter& writer, const SnapshotHeader& header,
                        const SnapshotBasis& basis, const SnapshotFrame& frame) {
  const SnapshotFrame* baseline = basis.baseline;
  const SnapshotFrame* trend = baseline != nullptr ? basis.trend : nullptr;
  writer.Bits(header.sequence, kSequenceBits);
  writer.Bits(header.baselineDistance, kDistanceBits);
  const std::uint32_t elapsed =
      baseline != nullptr ? frame.milliseconds - baseline->milliseconds : 0;
  const std::uint32_t span = trend != nullptr ? baseline->milliseconds - trend->milliseconds : 0;
  if (baseline == nullptr) {
    writer.VarBits(frame.milliseconds);
  } else if (trend != nullptr) {
    const std::int64_t predicted = PredictedElapsed(span, header.baselineDistance, basis.trendSteps);
    writer.SignedVarBits(static_cast<std::int32_t>(elapsed - predicted));
  } else {
    writer.VarBits(elapsed);
  }
  const bool sameBodies = baseline != nullptr && SameBodies(*baseline, frame);
  if (baseline != nullptr) writer.Bits(sameBodies ? 1 : 0, 1);
  if (!sameBodies) {
    writer.VarBits(static_cast<std::uint32_t>(frame.entries.size()));
    NetId previous = 0;
    for (const TransformSnapshotEntry& entry : frame.entries) {
      writer.VarBits(entry.netId - previous);
      previous = entry.netId;
    }
  }
  const int order = FieldOrder(header.baselineDistance);
  for (const TransformSnapshotEntry& entry : frame.entries) {
    const Fields actual = ToFields(entry);
    const TransformSnapshotEntry* base = FindIn(baseline, entry.netId);
    Fields predicted = Baseline(base, FindIn(trend, entry.netId), elapsed, span);
    MoveOn(predicted, base, actual, elapsed);
    std::uint32_t mask = 0;
    for (int field = 0; field < kFieldCount; ++field) {
      if (Difference(actual, predicted, field) != 0) mask |= 1U << field;
    }
    WriteMask(writer, mask);
    for (int field = 0; field < kFieldCount; ++field) {
      if ((mask >> field) & 1U) {
        writer.SignedGolombBits(Difference(actual, predicted, field), order);
      }
    }
  }
}

bool ReadSnapshotHeader(BitReader& reader, SnapshotHeader& header) {
  std::uint32_t sequence = 0, distance = 0;
  if (!reader.Bits(sequence, kSequenceBits) || !reader.Bits(distance, kDistanceBits)) return false;
  header.sequence = static_cast<std::uint8_t>(sequence);
  header.baselineDistance = static_cast<std::uint8_t>(distance);
  return true;
}

bool ReadSnapshotFrame(BitReader& reader, const SnapshotHeader& header,
                       const SnapshotBasis& basis, SnapshotFrame& frame) {
  const bool delta = header.baselineDistance != 0;
  const SnapshotFrame* baseline = delta ? basis.baseline : nullptr;
  const SnapshotFrame* trend = baseline != nullptr ? basis.trend : nullptr;
  if (delta && baseline == nullptr) return reader.Fail("no baseline");
  const std::uint32_t span = trend != nullptr ? baseline->milliseconds - trend->milliseconds : 0;
  std::int64_t time = 0;
  if (trend != nullptr) {
    std::int32_t difference = 0;
    if (!reader.SignedVarBits(difference)) return false;
    time = PredictedElapsed(span, header.baselineDistance, basis.trendSteps) + difference;
  } else {
    std::uint32_t value = 0;
    if (!reader.VarBits(value)) return false;
    time = value;
  }
  if (delta && time <= 0) return reader.Fail("snapshot not after its baseline");
  if (delta && time > kMaxBaselineMilliseconds) return reader.Fail("baseline too old");
  if (delta && time > 0xFFFFFFFFLL - baseline->milliseconds) {
    return reader.Fail("time past 32 bits");
  }
  const auto elapsed = static_cast<std::uint32_t>(delta ? time : 0);
  frame.milliseconds = static_cast<std::uint32_t>(delta ? baseline->milliseconds + time : time);
  frame.entries.clear();
  std::uint32_t same = 0;
  if (delta && !reader.Bits(same, 1)) return false;
  if (same != 0) {
    frame.entries.reserve(baseline->entries.size());
    for (const TransformSnapshotEntry& entry : baseline->entries) {
      frame.entries.push_back({.netId = entry.netId});
    }
  } else {
    std::uint32_t count = 0;
    if (!reader.VarBits(count)) return false;
    if (count > reader.remainingBits() / kMinBodyBits) return reader.Fail("more bodies than bytes");
    frame.entries.reserve(count);
    std::uint64_t id = 0;
    for (std::uint32_t index = 0; index < count; ++index) {
      std::uint32_t gap = 0;
      if (!reader.VarBits(gap)) return false;
      id += gap;
      if (gap == 0 || id > 0xFFFFFFFFU) return reader.Fail("net ids not ascending");
      frame.entries.push_back({.netId = static_cast<NetId>(id)});
    }
  }
  const int order = FieldOrder(header.baselineDistance);
  for (TransformSnapshotEntry& entry : frame.entries) {
    std::uint32_t mask = 0;
    if (!ReadMask(reader, mask)) return false;
    const TransformSnapshotEntry* base = FindIn(baseline, entry.netId);
    Fields fields = Baseline(base, FindIn(trend, entry.netId), elapsed, span);
    for (int field = 0; field < kFieldCount; ++field) {
      if (field == kXField) MoveOn(fields, base, fields, elapsed);
      if (((mask >> field) & 1U) == 0) continue;
      std::int32_t difference = 0;
      if (!reader.SignedGolombBits(difference, order)) return false;
      if (field == kRotationField && (difference < -128 || difference > 127)) {
        return reader.Fail("rotation change out of range");
      }
      fields[field] += static_cast<std::uint32_t>(difference);
    }
    fields[kRotationField] &= 0xFF;
    entry = FromFields(entry.netId, fields);
  }
  return true;
}

}  // namespace zelvaro
