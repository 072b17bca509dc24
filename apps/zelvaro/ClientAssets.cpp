/*
 * Finds the assets folder and loads theme and art from it, with the art's scale derived from the
 * screen size. Each failure is logged and the client carries on, so a missing folder never stops
 * the start.
 */
#include "apps/zelvaro/ClientAssets.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/render/Screen.h"

namespace zelvaro {

namespace {

constexpr float kReferenceWidth = 2220;
constexpr float kReferenceHeight = 1080;
// Past this the atlas pages cost more memory than the extra detail is worth on a phone.
constexpr float kLargestArtScale = 1.5f;

// The palette file marks a real assets folder. Errors such as a forbidden folder count as "not
// here", so the search goes on.
bool HoldsAssets(const std::filesystem::path& folder) {
  std::error_code ignored;
  return std::filesystem::exists(folder / "palette.json", ignored);
}

}  // namespace

std::optional<std::filesystem::path> FindAssetsDirectory() {
  // A set variable wins without a check for the palette; an empty one counts as unset.
  if (const char* set = std::getenv("ZELVARO_ASSETS"); set != nullptr && *set != '\0') {
    return std::filesystem::path(set);
  }
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  // For a program in /opt/game/bin this tries /opt/game/bin, /opt/game, /opt and then /, each with
  // both folder layouts.
  for (std::filesystem::path folder = program.parent_path(); !folder.empty();
       folder = folder.parent_path()) {
    if (HoldsAssets(folder / "assets")) return folder / "assets";
    if (HoldsAssets(folder / "share" / "zelvaro" / "assets")) return folder / "share" / "zelvaro" / "assets";
    // The parent of the root is the root itself, so without this the loop would never end.
    if (folder == folder.root_path()) break;
  }
  return std::nullopt;
}

void LoadClientAssets(App& app, TextureStore& textures) {
  std::optional<std::filesystem::path> assets = FindAssetsDirectory();
  if (!assets) {
    LogWarning("[zelvaro] no assets folder found (set ZELVARO_ASSETS): drawing placeholders");
    return;
  }
  // A failed theme is just a warning, and the art is still loaded.
  if (Result<void> theme = app.Service<Theme>().Load(*assets); !theme.ok()) {
    LogWarning("[zelvaro] theme: " + theme.error().message);
  }
  const Screen& screen = app.Service<Screen>();
  // The tighter side decides: 1280x720 gives 0.577 by width and 0.667 by height, so 0.577 is used.
  // A 4440x2160 screen would give 2 and is held at 1.5.
  float fit = std::min(static_cast<float>(screen.width) / kReferenceWidth,
                       static_cast<float>(screen.height) / kReferenceHeight);
  float scale = std::clamp(fit, 0.25f, kLargestArtScale);
  auto started = std::chrono::steady_clock::now();
  if (Result<void> art = app.Service<SpriteAtlas>().Load(*assets / "art", scale, textures);
      !art.ok()) {
    LogWarning("[zelvaro] art: " + art.error().message);
    return;
  }
  auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - started).count();
  LogInfo("[zelvaro] art drawn at scale " + std::to_string(scale) + " in " +
          std::to_string(milliseconds) + " ms");
}

}  // namespace zelvaro
