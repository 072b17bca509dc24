#include "net/NetworkTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody2D.h"

namespace zelvaro {

namespace {

constexpr float kPositionScale = 100;  // hundredths of a unit
constexpr float kVelocityScale = 10;   // tenths of a unit per second
constexpr float kDegreesPerStep = 360.0f / 256;
constexpr std::size_t kBufferLimit = 32;

std::int32_t Quantize(float value, float scale) {
  const double scaled = std::round(static_cast<double>(value) * scale);
  if (!std::isfinite(scaled)) return 0;
  return static_cast<std::int32_t>(std::fmax(-2e9, std::fmin(2e9, scaled)));
}

float Wrap(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped > 180) wrapped -= 360;
  if (wrapped <= -180) wrapped += 360;
  return wrapped;
}

bool SameSample(const TransformSnapshotEntry& a, const TransformSnapshotEntry& b) {
  return a.x == b.x && a.y == b.y && a.rotation == b.rotation && a.velocityX == b.velocityX &&
         a.velocityY == b.velocityY;
}

}  // namespace

bool NetworkTransform::TakeSample(double network_time, TransformSnapshotEntry& entry) {
  if (sendRate <= 0) return false;
  // Slot n begins at n / sendRate of network time, taken up to a quarter slot early so that
  // frames a hair before a slot's start do not slip a frame: every body with the same rate is
  // sampled in the same frames, whenever it was spawned, and they share one message.
  const auto slot = static_cast<std::int64_t>(std::floor(network_time * sendRate + 0.25));
  if (has_slot_ && slot <= slot_) return false;
  has_slot_ = true;
  slot_ = slot;
  const Vector3 position = transform().position();
  Vector2 velocity;
  if (readVelocity) {
    velocity = readVelocity();
  } else if (const auto* body = GetComponent<Rigidbody2D>()) {
    velocity = body->velocity();
  } else if (last_sample_time_ >= 0 && network_time > last_sample_time_) {
    velocity =
        (position.xy() - last_position_) / static_cast<float>(network_time - last_sample_time_);
  }
  last_position_ = position.xy();
  last_sample_time_ = network_time;
  entry.x = Quantize(position.x, kPositionScale);
  entry.y = Quantize(position.y, kPositionScale);
  entry.rotation =
      static_cast<std::uint8_t>(Quantize(Wrap(transform().rotation()), 1 / kDegreesPerStep) & 0xFF);
  entry.velocityX = Quantize(velocity.x, kVelocityScale);
  entry.velocityY = Quantize(velocity.y, kVelocityScale);
  const bool unchanged = has_sent_ && SameSample(entry, last_sent_);
  unchanged_sends_ = unchanged ? unchanged_sends_ + 1 : 0;
  has_sent_ = true;
  last_sent_ = entry;
  // At rest: once in each second of slots, the same second for every body.
  const auto rest_period = static_cast<std::int64_t>(std::ceil(sendRate));
  if (unchanged_sends_ >= rest_period && slot / rest_period == sent_slot_ / rest_period) {
    return false;
  }
  sent_slot_ = slot;
  return true;
}

void NetworkTransform::AddSnapshot(double server_time, const TransformSnapshotEntry& entry) {
  if (server_time <= newest_) return;
  newest_ = server_time;
  Snapshot snapshot{server_time,
                    {entry.x / kPositionScale, entry.y / kPositionScale},
                    Wrap(entry.rotation * kDegreesPerStep),
                    {entry.velocityX / kVelocityScale, entry.velocityY / kVelocityScale}};
  if (onSnapshot) return onSnapshot(server_time, snapshot.position, snapshot.velocity);
  if (!buffer_.empty()) {
    const Snapshot& before = buffer_.back();
    const auto elapsed = static_cast<float>(server_time - before.time);
    const Vector2 carried =
        before.position + (before.velocity + snapshot.velocity) * (0.5f * elapsed);
    snapshot.teleport = Vector2::Distance(carried, snapshot.position) > kTeleportDistance;
  }
  buffer_.push_back(snapshot);
  if (buffer_.size() > kBufferLimit) buffer_.pop_front();
}

NetworkTransform::Snapshot NetworkTransform::Sample(double render_time) const {
  const Snapshot& first = buffer_.front();
  if (render_time <= first.time) return first;
  std::size_t index = 0;
  while (index + 1 < buffer_.size() && buffer_[index + 1].time <= render_time) ++index;
  const Snapshot& from = buffer_[index];
  if (index + 1 == buffer_.size()) {
    // Lost snapshots have run the buffer dry: the object carries on at its last velocity for a
    // little while, so the next snapshot continues the motion instead of jumping ahead.
    const auto ahead = static_cast<float>(std::min(render_time - from.time, kLongestExtrapolation));
    Snapshot carried = from;
    carried.position += from.velocity * ahead;
    return carried;
  }
  const Snapshot& to = buffer_[index + 1];
  // A teleport is not slid towards: the object stays until it happens.
  if (to.teleport) return from;
  const float t = static_cast<float>((render_time - from.time) / (to.time - from.time));
  Snapshot between = from;
  between.position = Vector2::Lerp(from.position, to.position, t);
  between.rotation = from.rotation + Wrap(to.rotation - from.rotation) * t;
  between.velocity = Vector2::Lerp(from.velocity, to.velocity, t);
  return between;
}

void NetworkTransform::Interpolate(double render_time) {
  if (buffer_.empty()) return;
  if (last_render_time_ >= 0) {
    // Snapshots that came since the last frame may have moved the path under what is shown:
    // the picture stays put and the difference fades, unless the object was teleported.
    const Vector2 moved = last_sample_ - Sample(last_render_time_).position;
    blend_ = moved.magnitude() > kTeleportDistance ? Vector2{} : blend_ + moved;
    for (const Snapshot& snapshot : buffer_) {
      if (snapshot.teleport && snapshot.time > last_render_time_ && snapshot.time <= render_time) {
        blend_ = {};
      }
    }
    const double elapsed = std::max(0.0, render_time - last_render_time_);
    // 5 % left after kBlendSeconds: e^-3.
    blend_ *= static_cast<float>(std::exp(-3 * elapsed / kBlendSeconds));
    if (blend_.magnitude() < 1e-3f) blend_ = {};
  }
  const Snapshot sample = Sample(render_time);
  last_render_time_ = render_time;
  last_sample_ = sample.position;
  while (buffer_.size() >= 2 && buffer_[1].time <= render_time) buffer_.pop_front();
  Apply(sample.position + blend_, sample.rotation, sample.velocity);
}

void NetworkTransform::Teleport(Vector2 position, Vector2 velocity) {
  buffer_.clear();
  last_render_time_ = -1;
  blend_ = {};
  Apply(position, transform().rotation(), velocity);
}

void NetworkTransform::Apply(Vector2 position, float rotation, Vector2 velocity) {
  velocity_ = velocity;
  if (applySample) return applySample(position, rotation, velocity);
  if (auto* body = GetComponent<Rigidbody2D>()) {
    body->SetPosition(position);
    body->SetRotation(rotation);
    body->SetVelocity(velocity);
    return;
  }
  Transform& target = transform();
  target.SetPosition({position.x, position.y, target.position().z});
  target.SetRotation(rotation);
}

}  // namespace zelvaro
