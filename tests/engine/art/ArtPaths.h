/*
 * Builds asset paths from the ZELVARO_SOURCE_DIR macro, so tests don't depend on the working
 * directory.
 */
#pragma once

#include <filesystem>

namespace zelvaro::testing {

inline std::filesystem::path AssetsDirectory() {
  return std::filesystem::path(ZELVARO_SOURCE_DIR) / "assets";
}
inline std::filesystem::path ArtDirectory() { return AssetsDirectory() / "art"; }

}  // namespace zelvaro::testing
