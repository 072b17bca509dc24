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
  if (sendRate <= 0 || network_time < next_send_) return false;
  const double interval = 1.0 / sendRate;
  // Keep the cadence, but never fall behind by more than one interval.
  next_send_ = std::fmax(next_send_ + interval, network_time);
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
  const int rest_period = static_cast<int>(std::ceil(sendRate));
  return unchanged_sends_ < rest_period || unchanged_sends_ % rest_period == 0;
}

void NetworkTransform::AddSnapshot(double server_time, const TransformSnapshotEntry& entry) {
  if (server_time <= newest_) return;
  newest_ = server_time;
  buffer_.push_back({server_time,
                     {entry.x / kPositionScale, entry.y / kPositionScale},
                     Wrap(entry.rotation * kDegreesPerStep),
                     {entry.velocityX / kVelocityScale, entry.velocityY / kVelocityScale}});
  if (buffer_.size() > kBufferLimit) buffer_.pop_front();
}

void NetworkTransform::Interpolate(double playback_time) {
  if (buffer_.empty()) return;
  const double render_time = playback_time - bufferTime;
  while (buffer_.size() >= 2 && buffer_[1].time <= render_time) buffer_.pop_front();
  const Snapshot& from = buffer_.front();
  if (render_time <= from.time) return Apply(from.position, from.rotation, from.velocity);
  if (buffer_.size() == 1) {
    // Lost snapshots have run the buffer dry: the object carries on at its last velocity for a
    // little while, so the next snapshot continues the motion instead of jumping ahead.
    const auto ahead = static_cast<float>(std::min(render_time - from.time, kLongestExtrapolation));
    return Apply(from.position + from.velocity * ahead, from.rotation, from.velocity);
  }
  const Snapshot& to = buffer_[1];
  const float t = static_cast<float>((render_time - from.time) / (to.time - from.time));
  const float rotation = from.rotation + Wrap(to.rotation - from.rotation) * t;
  Apply(Vector2::Lerp(from.position, to.position, t), rotation,
        Vector2::Lerp(from.velocity, to.velocity, t));
}

void NetworkTransform::Teleport(Vector2 position, Vector2 velocity) {
  buffer_.clear();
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
