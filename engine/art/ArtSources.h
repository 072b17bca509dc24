#pragma once

// The SVG documents the atlas rasterises, by sprite name: every .svg file under the art folder
// (named by its file name without ".svg"; the heads/ folder holds parts, not sprites) and every
// head of heads/heads.json in every expression (HeadComposer.h), tokens already substituted.

#include <filesystem>
#include <string>
#include <vector>

#include "common/base/Result.h"
#include "engine/art/Palette.h"

namespace zelvaro {

struct ArtSource {
  std::string name;
  std::filesystem::path origin;  // the file, or the heads manifest
  Result<std::string> svg = std::string();  // an error when the file cannot be read
  std::vector<std::string> unknown_tokens;
};

// Sorted by name. Fails only when the folder cannot be listed; a broken heads manifest is logged
// ("[Atlas] heads: ...") and gives no heads. Of two files with one name the first path wins and
// the other is logged.
Result<std::vector<ArtSource>> CollectArtSources(const std::filesystem::path& art_directory,
                                                 const Palette& palette);

}  // namespace zelvaro
