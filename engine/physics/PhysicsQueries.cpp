/*
 * Answers geometric questions about the world with Box2D's own tests. OverlapCircle gathers
 * fixtures whose bounding boxes meet the circle's, then filters and tests them exactly in the
 * callback; ClosestPoint measures the distance to the shapes of one collider and keeps the nearest
 * point.
 */
#include <algorithm>
#include <limits>

#include "engine/physics/WorldState.h"

namespace zelvaro::physics {

namespace {

class CircleOverlap final : public b2QueryCallback {
 public:
  CircleOverlap(const PhysicsWorld::State& state, Vector2 center, float radius,
                std::uint32_t layerMask, bool includeTriggers)
      : state_(state), layerMask_(layerMask), includeTriggers_(includeTriggers) {
    circle_.m_radius = radius;
    where_.Set(ToB2(center), 0.0f);
  }

  bool ReportFixture(b2Fixture* fixture) override {
    // Returning true tells Box2D to go on with the next fixture, so a skipped one does not end the
    // query.
    if (fixture->IsSensor() && !includeTriggers_) return true;
    const ColliderId id = state_.IdOf(fixture);
    const int layer = state_.colliders.Get(id).definition.layer;
    // Mask 8 admits layer 3, as 8 >> 3 is 1, but not layer 2, as 8 >> 2 is 2 with its lowest bit
    // clear.
    if (((layerMask_ >> layer) & 1u) == 0) return true;
    // A collider may own several fixtures but is listed once.
    if (std::find(found.begin(), found.end(), id) != found.end()) return true;
    if (b2TestOverlap(&circle_, 0, fixture->GetShape(), 0, where_,
                      fixture->GetBody()->GetTransform())) {
      found.push_back(id);
    }
    return true;
  }

  std::vector<ColliderId> found;

 private:
  const PhysicsWorld::State& state_;
  b2CircleShape circle_;
  b2Transform where_;
  std::uint32_t layerMask_;
  bool includeTriggers_;
};

}  // namespace

std::vector<ColliderId> PhysicsWorld::OverlapCircle(Vector2 center, float radius,
                                                    std::uint32_t layerMask,
                                                    bool includeTriggers) const {
  // A negative radius would turn the box inside out; as 0 it asks about a single point.
  radius = std::max(radius, 0.0f);
  CircleOverlap query(*state_, center, radius, layerMask, includeTriggers);
  b2AABB box;
  box.lowerBound = ToB2(center) - b2Vec2(radius, radius);
  box.upperBound = ToB2(center) + b2Vec2(radius, radius);
  state_->world.QueryAABB(&query, box);
  // Handles are issued in increasing generations, so this is creation order.
  std::sort(query.found.begin(), query.found.end(),
            [](ColliderId a, ColliderId b) { return a.generation < b.generation; });
  return std::move(query.found);
}

Vector2 PhysicsWorld::ClosestPoint(ColliderId id, Vector2 point) const {
  const ColliderRecord& record = state_->colliders.Get(id);
  const b2Transform& pose = state_->BodyOf(record.body)->GetTransform();
  const b2Vec2 target = ToB2(point);
  Vector2 best = point;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& shape : record.shapes) {
    b2DistanceInput input;
    input.proxyA.Set(shape.get(), 0);
    // Polygons carry a thin collision skin; the outline itself is what callers mean.
    if (shape->GetType() != b2Shape::e_circle) input.proxyA.m_radius = 0.0f;
    input.proxyB.Set(&target, 1, 0.0f);
    input.transformA = pose;
    input.transformB.SetIdentity();
    // Makes the distance run to a circle's rim, not its centre: radius 1 at the origin and point
    // (3, 0) give distance 2 and pointA (1, 0).
    input.useRadii = true;
    b2SimplexCache cache;
    // A count of 0 starts b2Distance without a simplex from an earlier call.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    if (output.distance <= 0.0f) return point;
    if (output.distance < bestDistance) {
      bestDistance = output.distance;
      best = FromB2(output.pointA);
    }
  }
  return best;
}

}  // namespace zelvaro::physics
