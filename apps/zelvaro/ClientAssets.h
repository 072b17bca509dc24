#pragma once

#include <filesystem>
#include <optional>

namespace zelvaro {

class App;
class TextureStore;

// The folder of the game's art, palette, theme and sounds: ZELVARO_ASSETS when set, else the
// first "assets" folder holding a palette beside the program or above it (an installed tree and
// the build tree alike).
std::optional<std::filesystem::path> FindAssetsDirectory();

// Loads the theme and rasterises the art for the App's screen (its Screen must be set): at the
// canvas's fit, so sprites are crisp at the size they are drawn. Without the assets the theme's
// defaults and the atlas's placeholders stand in, and one line says so.
void LoadClientAssets(App& app, TextureStore& textures);

}  // namespace zelvaro
