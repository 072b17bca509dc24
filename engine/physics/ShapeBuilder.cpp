/*
 * Turns collider definitions into Box2D shapes in the body frame, or an error saying why the
 * geometry is unusable. BuildShapes picks the Build overload for the shape held. Circles and boxes
 * give one shape, edges one per usable segment, and polygons either one convex piece or a set of
 * triangles. Polygon points are checked for finite values, simplified and tested for crossings
 * before being split, and each step relies on the ones before it.
 */
#include <cmath>
#include <string>

#include "engine/physics/PolygonPieces.h"
#include "engine/physics/WorldState.h"

namespace zelvaro::physics {

namespace {

using Shapes = std::vector<std::unique_ptr<b2Shape>>;

// Box2D merges points closer than half a linear slop; we refuse anything near that.
constexpr float kMinimumLength = b2_linearSlop;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool AllFinite(const std::vector<Vector2>& points) {
  for (Vector2 p : points) {
    if (!Finite(p)) return false;
  }
  return true;
}

// Drops repeated points and points on a straight line between their neighbours.
std::vector<Vector2> Simplify(const std::vector<Vector2>& points) {
  std::vector<Vector2> ring;
  for (Vector2 p : points) {
    // Measures from the last kept point, so tiny steps add up: with steps of 0.4 of the minimum,
    // every third point is kept.
    if (ring.empty() || (p - ring.back()).magnitude() >= kMinimumLength) ring.push_back(p);
  }
  // The outline closes by itself, so a last point that repeats the first would make a zero-length
  // edge.
  while (ring.size() > 1 && (ring.front() - ring.back()).magnitude() < kMinimumLength) {
    ring.pop_back();
  }
  for (std::size_t i = 0; ring.size() >= 3 && i < ring.size();) {
    const std::size_t n = ring.size();
    const Vector2 a = ring[(i + n - 1) % n];
    const Vector2 b = ring[i];
    const Vector2 c = ring[(i + 1) % n];
    const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // cross is twice the area of the triangle a, b, c, so a value near zero means b adds no real
    // corner.
    if (std::fabs(cross) <= kMinimumLength * kMinimumLength) {
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      // Removing a corner gives its neighbours new neighbours, so corners already passed are
      // checked again. Each restart follows a removal, so the loop ends.
      i = 0;
    } else {
      ++i;
    }
  }
  return ring;
}

// The points must form a convex outline of at most b2_maxPolygonVertices corners; the callers here
// pass a checked ring or a triangle.
std::unique_ptr<b2Shape> ConvexPiece(const std::vector<Vector2>& points) {
  std::vector<b2Vec2> vertices;
  for (Vector2 p : points) vertices.push_back(ToB2(p));
  auto polygon = std::make_unique<b2PolygonShape>();
  polygon->Set(vertices.data(), static_cast<int32>(vertices.size()));
  return polygon;
}

Result<Shapes> Build(const CircleShape& circle) {
  // Written as a negated >= so that a NaN radius fails too.
  if (!Finite(circle.center) || !(circle.radius >= kMinimumLength)) {
    return MakeError("circle collider needs a finite centre and a radius of at least " +
                     std::to_string(kMinimumLength));
  }
  auto shape = std::make_unique<b2CircleShape>();
  shape->m_p = ToB2(circle.center);
  shape->m_radius = circle.radius;
  Shapes shapes;
  shapes.push_back(std::move(shape));
  return shapes;
}

Result<Shapes> Build(const BoxShape& box) {
  if (!Finite(box.center) || !std::isfinite(box.rotation) || !(box.size.x >= kMinimumLength) ||
      !(box.size.y >= kMinimumLength)) {
    return MakeError("box collider needs a finite centre and rotation and a positive size");
  }
  auto shape = std::make_unique<b2PolygonShape>();
  // SetAsBox takes half sizes and radians: a 2 by 1 box turned 90 degrees passes 1, 0.5 and about
  // 1.571.
  shape->SetAsBox(box.size.x * 0.5f, box.size.y * 0.5f, ToB2(box.center),
                  box.rotation / kDegreesPerRadian);
  Shapes shapes;
  shapes.push_back(std::move(shape));
  return shapes;
}

Result<Shapes> Build(const PolygonShape& polygon) {
  if (!AllFinite(polygon.points)) return MakeError("polygon collider has a non-finite point");
  const std::vector<Vector2> ring = Simplify(polygon.points);
  if (ring.size() < 3) return MakeError("polygon collider needs at least 3 distinct corners");
  if (!IsSimple(ring)) return MakeError("polygon collider outline crosses itself");
  Shapes shapes;
  // A convex ring with too many corners for one Box2D polygon is triangulated like a concave one.
  if (ring.size() <= b2_maxPolygonVertices && IsConvex(ring)) {
    shapes.push_back(ConvexPiece(ring));
    return shapes;
  }
  const auto triangles = Triangulate(ring);
  if (triangles.empty()) return MakeError("polygon collider outline cannot be split");
  for (const auto& triangle : triangles) {
    // One thin part fails the whole collider instead of leaving a gap in it.
    if (TwiceSignedArea(triangle) <= kMinimumLength * kMinimumLength) {
      return MakeError("polygon collider has a part too thin to simulate");
    }
    shapes.push_back(ConvexPiece(triangle));
  }
  return shapes;
}

Result<Shapes> Build(const EdgeShape& edge) {
  if (!AllFinite(edge.points)) return MakeError("edge collider has a non-finite point");
  Shapes shapes;
  for (std::size_t i = 1; i < edge.points.size(); ++i) {
    const Vector2 a = edge.points[i - 1];
    const Vector2 b = edge.points[i];
    // Skips the short segment alone; points A, A, B still give the segment from A to B.
    if ((b - a).magnitude() < kMinimumLength) continue;
    auto segment = std::make_unique<b2EdgeShape>();
    segment->SetTwoSided(ToB2(a), ToB2(b));
    shapes.push_back(std::move(segment));
  }
  if (shapes.empty()) return MakeError("edge collider needs at least 2 distinct points");
  return shapes;
}

}  // namespace

// A new alternative in Shape needs its own Build overload, or this does not compile.
Result<std::vector<std::unique_ptr<b2Shape>>> BuildShapes(const Shape& shape) {
  return std::visit([](const auto& concrete) { return Build(concrete); }, shape);
}

}  // namespace zelvaro::physics
