/*
 * Gathers the atlas's SVG sources from two places into one list sorted by name. CollectArtSources
 * lists the files, reads each one with its palette tokens replaced, then adds the composed heads.
 * Problems with a single source stay inside its svg result, so one unreadable file does not stop
 * the rest.
 */
#include "engine/art/ArtSources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "common/base/Log.h"
#include "engine/art/HeadComposer.h"
#include "engine/art/PaletteTokens.h"

namespace zelvaro {

namespace {

namespace fs = std::filesystem;

Result<std::vector<fs::path>> ListSvgFiles(const fs::path& art_directory) {
  std::error_code error;
  fs::recursive_directory_iterator walk(art_directory, error);
  if (error) return MakeError("cannot list " + art_directory.string() + ": " + error.message());
  std::vector<fs::path> files;
  for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    if (error) return MakeError("cannot list " + art_directory.string() + ": " + error.message());
    if (walk->is_directory() && walk->path().filename() == "heads") {
      // Keeps the walk from entering the folder. This applies to a folder named heads at any
      // depth, not just the one directly under the art folder.
      walk.disable_recursion_pending();
    } else if (walk->is_regular_file() && walk->path().extension() == ".svg") {
      files.push_back(walk->path());
    }
  }
  // Directory order is unspecified; sorting by path makes the choice between files of the same
  // name repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

ArtSource ReadFileSource(const fs::path& file, const Palette& palette) {
  ArtSource source;
  source.name = file.stem().string();
  source.origin = file;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // The source is still returned, with its name and origin, so the caller can tell which art
    // failed.
    source.svg = MakeError("cannot read the file");
    return source;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TokenSubstitution substituted = SubstitutePaletteTokens(text, palette);
  source.svg = std::move(substituted.text);
  source.unknown_tokens = std::move(substituted.unknown);
  return source;
}

void AddHeads(const fs::path& art_directory, const Palette& palette,
              std::vector<ArtSource>& sources) {
  fs::path manifest_file = art_directory / "heads" / "heads.json";
  std::error_code error;
  // Having no manifest is a normal case and gives no heads without a warning.
  if (!fs::exists(manifest_file, error)) return;
  Result<HeadManifest> manifest = LoadHeadManifest(manifest_file);
  if (!manifest.ok()) {
    LogWarning("[Atlas] heads: " + manifest.error().message + "; no heads are drawn");
    return;
  }
  for (HeadDocument& head :
       ComposeHeads(manifest.value(), art_directory / "heads" / "parts", palette)) {
    // Every head names the manifest as its origin, and its svg may hold the error of a failed
    // composition.
    sources.push_back({std::move(head.name), manifest_file, std::move(head.svg),
                       std::move(head.unknown_tokens)});
  }
}

}  // namespace

Result<std::vector<ArtSource>> CollectArtSources(const fs::path& art_directory,
                                                 const Palette& palette) {
  ZELVARO_TRY(files, ListSvgFiles(art_directory));
  std::vector<ArtSource> sources;
  std::set<std::string> seen;
  for (const fs::path& file : files) {
    // Only the stem counts, not the folder: with a/coin.svg and b/coin.svg, the first is kept and
    // the second is logged and skipped.
    if (!seen.insert(file.stem().string()).second) {
      LogWarning("[Atlas] " + file.stem().string() + ": a second file of that name, " +
                 file.string() + ", is left out");
      continue;
    }
    sources.push_back(ReadFileSource(file, palette));
  }
  AddHeads(art_directory, palette, sources);
  // Stable, so sources with equal names keep the order in which they were added, files before
  // heads.
  std::stable_sort(sources.begin(), sources.end(),
                   [](const ArtSource& a, const ArtSource& b) { return a.name < b.name; });
  return sources;
}

}  // namespace zelvaro
