/*
 * Turns hex text into float colours and float channels back into bytes, with no state kept between
 * calls.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>

namespace zelvaro {

namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// A wrong length or a single bad digit gives nullopt, so no half-read colour gets out. In
// "#FF8000" the pair 80 is 8 * 16 + 0 = 128, stored as 128 / 255 = 0.502, which g8() turns back
// into 128.
std::optional<Color> Color::FromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha stays 1 when only six digits are given.
  float channels[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    std::optional<int> high = HexDigit(hex[i]);
    std::optional<int> low = HexDigit(hex[i + 1]);
    if (!high || !low) return std::nullopt;
    channels[i / 2] = static_cast<float>(*high * 16 + *low) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::uint8_t Color::r8() const { return ToByte(r); }
std::uint8_t Color::g8() const { return ToByte(g); }
std::uint8_t Color::b8() const { return ToByte(b); }
std::uint8_t Color::a8() const { return ToByte(a); }

}  // namespace zelvaro
