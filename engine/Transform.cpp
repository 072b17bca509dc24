/*
 * Converts between local and world space by walking up the parent chain. No world value is cached:
 * position() asks the parent's TransformPoint, which asks the parent's own position(), and so on
 * up to the root. A moved parent therefore shows at once in its children, and each query costs
 * more the deeper the object sits.
 */
#include "engine/Transform.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"

namespace zelvaro {
namespace {

float Radians(float degrees) {
  return degrees * std::numbers::pi_v<float> / 180.0f;
}

Vector2 Rotate(Vector2 v, float degrees) {
  const float c = std::cos(Radians(degrees));
  const float s = std::sin(Radians(degrees));
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float SafeDivide(float value, float by) {
  // An axis scaled to 0 has no inverse; it yields 0 instead of an infinity or NaN.
  return by != 0 ? value / by : 0;
}

}  // namespace

Transform* Transform::parent() const {
  GameObject* parent = owner_->parent();
  return parent ? &parent->transform() : nullptr;
}

Vector3 Transform::position() const {
  const Transform* up = parent();
  return up ? up->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* up = parent();
  localPosition = up ? up->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
  const Transform* up = parent();
  return up ? up->rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float world_degrees) {
  const Transform* up = parent();
  // Angles are added and subtracted without wrapping, so a world rotation may lie outside 0 to
  // 360.
  localRotation = up ? world_degrees - up->rotation() : world_degrees;
}

Vector3 Transform::lossyScale() const {
  const Transform* up = parent();
  if (!up) return localScale;
  const Vector3 s = up->lossyScale();
  return {s.x * localScale.x, s.y * localScale.y, s.z * localScale.z};
}

// Scales, then rotates, then moves. With position (10, 0), rotation 90 and scale 2, local (1, 0)
// becomes (2, 0), then (0, 2), then world (10, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
  const Vector3 scale = lossyScale();
  const Vector2 turned = Rotate({local.x * scale.x, local.y * scale.y}, rotation());
  const Vector3 origin = position();
  return {origin.x + turned.x, origin.y + turned.y, origin.z + local.z * scale.z};
}

// Undoes TransformPoint's steps in reverse order: world (10, 2) in that example gives (0, 2), then
// (2, 0), then (1, 0).
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Vector3 scale = lossyScale();
  const Vector3 origin = position();
  const Vector2 unturned = Rotate({world.x - origin.x, world.y - origin.y}, -rotation());
  return {SafeDivide(unturned.x, scale.x), SafeDivide(unturned.y, scale.y),
          SafeDivide(world.z - origin.z, scale.z)};
}

}  // namespace zelvaro
