#pragma once

#include <cmath>

namespace zelvaro::rules {

// A plain 2D vector for the match rules, which stay free of engine types so that they can be
// tested and reasoned about on their own. Units are the stadium's (units, units/s, ...).
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

constexpr float SquaredLength(Vec2 v) {
  return v.x * v.x + v.y * v.y;
}
inline float Length(Vec2 v) {
  return std::sqrt(SquaredLength(v));
}
inline float Distance(Vec2 a, Vec2 b) {
  return Length(a - b);
}

// The unit direction of v; zero for vectors of length 1e-5 or less, so that a resting ball has
// no direction instead of a division by zero.
inline Vec2 Direction(Vec2 v) {
  float length = Length(v);
  if (length <= 1e-5f) return {};
  return {v.x / length, v.y / length};
}

}  // namespace zelvaro::rules
