#pragma once

// A straight-alpha sRGB colour with float channels 0 to 1, as the palette and the widgets give
// it. FromHex reads the palette's "#RRGGBB" and "#RRGGBBAA" forms.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvaro {

struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  static std::optional<Color> FromHex(std::string_view hex);
  // Channels scaled to 0-255 and rounded, clamped first.
  std::uint8_t r8() const;
  std::uint8_t g8() const;
  std::uint8_t b8() const;
  std::uint8_t a8() const;

  // Component by component, as a tint multiplies a sprite's colour.
  friend constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  friend constexpr bool operator==(Color, Color) = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace zelvaro
