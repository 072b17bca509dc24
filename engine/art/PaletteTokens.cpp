/*
 * Replaces the palette tokens in a text in one pass from left to right and collects the roles the
 * palette lacks. SubstitutePaletteTokens finds a pair of braces, ParseToken decides whether its
 * contents are a token, and the colour found is shaded and written by HexOf. The output is not
 * scanned again, so replaced text is never taken for a token.
 */
#include "engine/art/PaletteTokens.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace zelvaro {

namespace {

constexpr std::string_view kMagenta = "#FF00FF";

// The narrow character set keeps other braces out: a style rule such as "{fill:red}" fails on its
// colon and stays as written.
bool IsRoleCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// An empty name means the plain fill, so "{ink.}" gives the same colour as "{ink}".
std::optional<Shade> ShadeNamed(std::string_view name) {
  if (name.empty()) return Shade::Fill;
  if (name == "edge") return Shade::Edge;
  if (name == "shadow") return Shade::Shadow;
  if (name == "light") return Shade::Light;
  return std::nullopt;
}

// The role is a view into the scanned text, so a token must not outlive it.
struct Token {
  std::string_view role;
  Shade shade;
};

// body is the text between the braces.
std::optional<Token> ParseToken(std::string_view body) {
  std::string_view role = body;
  std::string_view shade_name;
  // Only the first dot splits: "ink.edge.light" asks for a shade named "edge.light", which does
  // not exist, so it is no token.
  if (std::size_t dot = body.find('.'); dot != std::string_view::npos) {
    role = body.substr(0, dot);
    shade_name = body.substr(dot + 1);
  }
  if (role.empty() || !std::all_of(role.begin(), role.end(), IsRoleCharacter)) return std::nullopt;
  std::optional<Shade> shade = ShadeNamed(shade_name);
  if (!shade) return std::nullopt;
  return Token{role, *shade};
}

}  // namespace

std::string HexOf(Color colour) {
  // Room for the longest form: the hash sign, eight digits and the closing null.
  char buffer[10];
  if (colour.a8() == 255) {
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", colour.r8(), colour.g8(), colour.b8());
  } else {
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", colour.r8(), colour.g8(),
                  colour.b8(), colour.a8());
  }
  return buffer;
}

TokenSubstitution SubstitutePaletteTokens(std::string_view text, const Palette& palette) {
  TokenSubstitution result;
  result.text.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t open = text.find('{', position);
    std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // Covers both no further brace and a brace that is never closed; the append after the loop
    // copies the remaining text.
    if (close == std::string_view::npos) break;
    result.text.append(text.substr(position, open - position));
    std::optional<Token> token = ParseToken(text.substr(open + 1, close - open - 1));
    if (!token) {
      // Only the opening brace is consumed, so a token inside the rejected braces is still found.
      // In "{ {ink} }" the first try reads " {ink" and fails, and the next one starts at the inner
      // brace and succeeds.
      result.text.push_back('{');
      position = open + 1;
      continue;
    }
    if (std::optional<Color> colour = palette.Find(token->role)) {
      result.text.append(HexOf(ShadeOf(*colour, token->shade)));
    } else {
      result.text.append(kMagenta);
      std::string role(token->role);
      if (std::find(result.unknown.begin(), result.unknown.end(), role) == result.unknown.end()) {
        result.unknown.push_back(std::move(role));
      }
    }
    position = close + 1;
  }
  result.text.append(text.substr(position));
  return result;
}

}  // namespace zelvaro
