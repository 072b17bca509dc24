/*
 * Holds the built-in colour roles, reads a palette from JSON and computes the derived colours.
 * Defaults and FromJson are two separate ways to fill the same role map, and neither falls back on
 * the other, so a role that a file leaves out is simply not found. ShadeOf and MixTowards are pure
 * functions on colours and need no palette.
 */
#include "engine/art/Palette.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

namespace zelvaro {

namespace {

struct DefaultRole {
  const char* role;
  const char* hex;
};

// The look's colours; assets/palette.json holds the same values (a test keeps them equal).
constexpr DefaultRole kDefaultRoles[] = {
    {"grass_light", "#4CAF50"}, {"grass_dark", "#3E9142"},
    {"sky_top", "#5BB8F0"}, {"sky_horizon", "#BFE6FF"},
    {"stand", "#37474F"}, {"crowd", "#546E7A"},
    {"fleck_1", "#FFCA28"}, {"fleck_2", "#EF5350"}, {"fleck_3", "#42A5F5"},
    {"shirt_own", "#1E63D6"}, {"shirt_opponent", "#D63A2F"},
    {"panel", "#243B55"}, {"panel_edge", "#16283D"}, {"panel_text", "#FFFFFF"},
    {"button_primary", "#FF9F1C"}, {"button_primary_pressed", "#E07F00"},
    {"button_primary_text", "#3A2300"},
    {"button_secondary", "#2EC4B6"}, {"button_secondary_pressed", "#1E9E92"},
    {"button_secondary_text", "#063B36"},
    {"danger", "#E63946"}, {"notice", "#FFD166"},
    {"coin", "#FFC83D"}, {"coin_edge", "#B8860B"}, {"gem", "#29D3F5"}, {"gem_edge", "#0E7FA0"},
    {"rarity_common", "#8FA3B8"}, {"rarity_rare", "#F2B134"}, {"rarity_epic", "#A45CF2"},
    {"league_1", "#C27C3E"}, {"league_2", "#B8C4CF"}, {"league_3", "#F5C542"},
    {"league_4", "#67E8F9"},
    {"letterbox", "#000000"},
    // Neutrals and character colours the art needs besides the screen roles.
    {"white", "#FFFFFF"}, {"neutral", "#E9EEF2"}, {"ink", "#2B2F3A"}, {"eye_white", "#FFFFFF"},
    {"mouth", "#7A2630"}, {"tongue", "#E8707A"}, {"tear", "#8FD8FF"}, {"blush", "#F08A7A"},
    {"frost", "#CFF4FF"}, {"frost_tint", "#6FD0FF"},
    {"net", "#F4F7FA"}, {"post", "#FFFFFF"}, {"ball_patch", "#2F3A4A"},
    {"board_1", "#FF9F1C"}, {"board_2", "#2EC4B6"}, {"board_3", "#E63946"},
    {"light_glow", "#FFF6D5"},
    {"skin_1", "#FCD9C0"}, {"skin_2", "#F1BD98"}, {"skin_3", "#DDA47A"},
    {"skin_4", "#BF8156"}, {"skin_5", "#96603A"}, {"skin_6", "#6B4228"},
    {"hair_1", "#2A2420"}, {"hair_2", "#5A3A24"}, {"hair_3", "#A0652E"},
    {"hair_4", "#E8C15A"}, {"hair_5", "#C8502A"},
};

// Keeps a mixing amount in range, so 1.5 counts as 1 and -0.2 as 0.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// The darker shades scale the channels and the highlight mixes towards white; alpha is kept in
// every case. For a channel of 0.5, Edge gives 0.31 in red and green but 0.33 in blue, and Light
// gives 0.5 + 0.5 * 0.38 = 0.69. The slightly higher blue factor makes outlines and shadows a
// little cooler than the fill.
Color ShadeOf(Color fill, Shade shade) {
  switch (shade) {
    case Shade::Fill:
      return fill;
    case Shade::Edge:
      return {fill.r * 0.62f, fill.g * 0.62f, fill.b * 0.66f, fill.a};
    case Shade::Shadow:
      return {fill.r * 0.84f, fill.g * 0.84f, fill.b * 0.87f, fill.a};
    case Shade::Light:
      return MixTowards(fill, Color::White(), 0.38f);
  }
  // Reached only by a value outside the enumerators; it then counts as a plain fill.
  return fill;
}

// Each channel moves the same fraction of its distance to the tint: 0.2 towards 0.8 by 0.25 gives
// 0.35. The clamp stops the result from overshooting the tint.
Color MixTowards(Color colour, Color tint, float amount) {
  float t = Clamp01(amount);
  return {colour.r + (tint.r - colour.r) * t, colour.g + (tint.g - colour.g) * t,
          colour.b + (tint.b - colour.b) * t, colour.a};
}

Palette Palette::Defaults() {
  Palette palette;
  for (const DefaultRole& entry : kDefaultRoles) {
    // A table entry that does not parse would show up as opaque magenta instead of stopping the
    // program.
    palette.colors_[entry.role] = Color::FromHex(entry.hex).value_or(Color{1, 0, 1, 1});
  }
  return palette;
}

Result<Palette> Palette::FromJson(std::string_view text) {
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) return MakeError("palette: not valid JSON");
  auto colors = document.find("colors");
  // Looking up "colors" before this test is allowed, since find on a JSON array or number returns
  // end().
  if (!document.is_object() || colors == document.end() || !colors->is_object()) {
    return MakeError("palette: no \"colors\" object");
  }
  Palette palette;
  for (auto& [role, value] : colors->items()) {
    std::optional<Color> colour;
    if (value.is_string()) colour = Color::FromHex(value.get<std::string>());
    // One bad value fails the whole document, so callers never get a half-read palette.
    if (!colour) return MakeError("palette: \"" + role + "\" is not a #RRGGBB colour");
    palette.colors_[role] = *colour;
  }
  return palette;
}

Result<Palette> Palette::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError("palette: cannot read " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromJson(text);
}

// The map's transparent comparator lets a string_view be looked up without building a string.
std::optional<Color> Palette::Find(std::string_view role) const {
  auto found = colors_.find(role);
  if (found == colors_.end()) return std::nullopt;
  return found->second;
}

// Adds the role or replaces the colour it had.
void Palette::Set(std::string role, Color colour) { colors_[std::move(role)] = colour; }

}  // namespace zelvaro
