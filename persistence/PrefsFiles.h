#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "common/base/Result.h"
#include "persistence/PrefsCrypto.h"

namespace zelvaro {

// The files of one store, all in its data directory.
struct PrefsPaths {
  std::filesystem::path main;    // "secureprefs.dat"
  std::filesystem::path backup;  // "secureprefs.dat.bak"

  static PrefsPaths In(const std::filesystem::path& data_directory);
  // Where a write of `path` stages its bytes: the full path with ".tmp" appended.
  static std::filesystem::path TemporaryFor(const std::filesystem::path& path);
};

// The whole file, or nullopt when there is no file at the path.
Result<std::optional<Bytes>> ReadWholeFile(const std::filesystem::path& path);

// Writes the image to path + ".tmp", flushes it to the device and renames it over the path, so
// that at every moment the path holds either the old file or the whole new one.
Result<void> WriteFileAtomic(const std::filesystem::path& path,
                             std::span<const std::uint8_t> image);

// Replaces `to` with a copy of `from`, through the same atomic write.
Result<void> CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

Result<void> RemoveFileIfPresent(const std::filesystem::path& path);

}  // namespace zelvaro
