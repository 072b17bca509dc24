#pragma once

// Plain 2D and 3D vectors in world units (the stadium's units; the physics solver treats one unit
// as one metre), shared by the engine, its physics, the network layer and the match rules, so
// nothing converts between vector types. Value types, no invariants; z is the drawing depth.
// Each operation is spelled out component by component in a fixed order: the match's
// determinism hash depends on the exact float operations.

#include <cmath>

namespace zelvaro {

struct Vector2 {
  float x = 0;
  float y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_value, float y_value) : x(x_value), y(y_value) {}

  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // The unit vector in the same direction; zero for a length of 1e-5 or less, so that a resting
  // ball has no direction instead of a division by zero.
  Vector2 normalized() const {
    float length = magnitude();
    return length > 1e-5f ? Vector2{x / length, y / length} : Vector2{};
  }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return Vector2{a.x - b.x, a.y - b.y}.magnitude(); }
  // Unclamped: t outside [0, 1] extrapolates.
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_value, float y_value, float z_value = 0)
      : x(x_value), y(y_value), z(z_value) {}
  // Implicit on purpose: a 2D point is the 3D point at depth 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}

  constexpr Vector2 xy() const { return {x, y}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }

  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  friend constexpr bool operator==(Vector3 a, Vector3 b) = default;
};

}  // namespace zelvaro
