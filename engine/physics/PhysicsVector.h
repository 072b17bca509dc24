#pragma once

#include <cmath>

namespace zelvaro::physics {

// A 2D vector in world units (the stadium's units; 1 unit is treated as 1 metre by the solver).
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;

  float Length() const { return std::sqrt(x * x + y * y); }
};

}  // namespace zelvaro::physics
