#pragma once

// Palette tokens in art files: a colour is written "{role}" (the role's colour) or "{role.edge}",
// "{role.shadow}", "{role.light}" (its derived shades, Palette.h), and becomes "#RRGGBB" (or
// "#RRGGBBAA") when the file is loaded, so one palette file drives every picture. Braces that do
// not hold a token of that form are left as they are.

#include <string>
#include <string_view>
#include <vector>

#include "engine/art/Palette.h"

namespace zelvaro {

struct TokenSubstitution {
  std::string text;
  // Roles the palette does not know (each once, in order of appearance); drawn magenta.
  std::vector<std::string> unknown;
};

TokenSubstitution SubstitutePaletteTokens(std::string_view text, const Palette& palette);
// "#RRGGBB", or "#RRGGBBAA" when not opaque.
std::string HexOf(Color colour);

}  // namespace zelvaro
