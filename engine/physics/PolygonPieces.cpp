/*
 * Tests polygon outlines and cuts them into triangles, using the sign of a cross product to tell
 * left turns from right ones. Triangulate first brings the outline into counter-clockwise order,
 * then removes one ear after another until three corners remain. Comparisons are against exact
 * zero, so near-duplicate points should be gone before an outline gets here.
 */
#include "engine/physics/PolygonPieces.h"

#include <algorithm>
#include <cstddef>

namespace zelvaro::physics {

namespace {

// Positive when origin, a, b turn counter-clockwise: (0,0), (1,0), (0,1) gives 1 * 1 - 0 * 0 = 1.
// Zero means collinear.
float Cross(Vector2 origin, Vector2 a, Vector2 b) {
  return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
}

// Needs a, b, c counter-clockwise. The border counts as inside, so a point lying on the cut line
// blocks the ear.
bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Counter-clockwise corner `i` of the remaining outline is an ear when it is convex and no other
// remaining point lies in its triangle.
bool IsEar(const std::vector<Vector2>& ring, std::size_t i) {
  const std::size_t n = ring.size();
  const Vector2 a = ring[(i + n - 1) % n];
  const Vector2 b = ring[i];
  const Vector2 c = ring[(i + 1) % n];
  if (Cross(a, b, c) <= 0.0f) return false;
  for (std::size_t j = 0; j < n; ++j) {
    // The triangle's own corners lie on its border and would otherwise block every ear.
    if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
    if (InsideTriangle(ring[j], a, b, c)) return false;
  }
  return true;
}

bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const float abc = Cross(a, b, c), abd = Cross(a, b, d);
  const float cda = Cross(c, d, a), cdb = Cross(c, d, b);
  // A proper crossing: each segment's ends lie strictly on opposite sides of the other. Zeros are
  // left to the touching test below.
  if (((abc > 0) != (abd > 0)) && ((cda > 0) != (cdb > 0)) && abc != 0 && abd != 0 &&
      cda != 0 && cdb != 0) {
    return true;
  }
  auto onSegment = [](Vector2 p, Vector2 q, Vector2 r) {  // r on pq, given collinear
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (abc == 0 && onSegment(a, b, c)) || (abd == 0 && onSegment(a, b, d)) ||
         (cda == 0 && onSegment(c, d, a)) || (cdb == 0 && onSegment(c, d, b));
}

}  // namespace

bool IsSimple(const std::vector<Vector2>& points) {
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      // Neighbouring edges share a corner and would count as touching; 0 and n - 1 are neighbours
      // too. For a square, this leaves the pairs 0-2 and 1-3.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (SegmentsMeet(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) {
        return false;
      }
    }
  }
  return true;
}

float TwiceSignedArea(const std::vector<Vector2>& points) {
  float area = 0.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector2 a = points[i];
    const Vector2 b = points[(i + 1) % points.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area;
}

// Straight corners count for neither side. A self-crossing star can also turn one way throughout,
// so crossings must be ruled out separately.
bool IsConvex(const std::vector<Vector2>& points) {
  const std::size_t n = points.size();
  bool positive = false;
  bool negative = false;
  for (std::size_t i = 0; i < n; ++i) {
    const float turn = Cross(points[i], points[(i + 1) % n], points[(i + 2) % n]);
    positive = positive || turn > 0.0f;
    negative = negative || turn < 0.0f;
  }
  return !(positive && negative);
}

std::vector<std::vector<Vector2>> Triangulate(const std::vector<Vector2>& points) {
  std::vector<Vector2> ring = points;
  if (TwiceSignedArea(ring) < 0.0f) ring.assign(points.rbegin(), points.rend());
  std::vector<std::vector<Vector2>> triangles;
  while (ring.size() > 3) {
    std::size_t ear = 0;
    while (ear < ring.size() && !IsEar(ring, ear)) ++ear;
    // Drops the triangles already cut, so the caller does not get a partly covered polygon.
    if (ear == ring.size()) return {};
    const std::size_t n = ring.size();
    triangles.push_back({ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  if (ring.size() == 3 && Cross(ring[0], ring[1], ring[2]) > 0.0f) triangles.push_back(ring);
  return triangles;
}

}  // namespace zelvaro::physics
