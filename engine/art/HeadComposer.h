#pragma once

// Builds each head of the manifest, in each expression, as one SVG document: the part files'
// contents layered in order (hair behind, face, facial hair under the mouth, mouth, moustache,
// eyes, both brows, hair in front, the expression's extra, the evolution's overlay), each moved
// to the face shape's feature lines, with the head's skin and hair colours and its tint applied
// to the palette tokens. Part files are whole SVG documents of the manifest's size, so each one
// can be looked at on its own.

#include <filesystem>
#include <string>
#include <vector>

#include "common/base/Result.h"
#include "engine/art/HeadManifest.h"
#include "engine/art/Palette.h"

namespace zelvaro {

struct HeadDocument {
  std::string name;  // "<key>_<expression>"
  Result<std::string> svg = std::string();  // tokens substituted; an error when a part is missing
  std::vector<std::string> unknown_tokens;
};

// One document per head and expression, heads in manifest order, expressions in
// kHeadExpressions order. The manifest must be one ParseHeadManifest accepted (every choice
// names a table entry); parts_directory holds the part files it names.
std::vector<HeadDocument> ComposeHeads(const HeadManifest& manifest,
                                       const std::filesystem::path& parts_directory,
                                       const Palette& palette);

// The palette a head is drawn with: "skin" and "hair" (and their shades) are the head's tones,
// every colour mixed towards the evolution's tint.
Palette HeadPalette(const HeadLook& look, const Palette& palette);

}  // namespace zelvaro
