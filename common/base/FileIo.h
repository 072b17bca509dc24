#pragma once

#include <string>
#include <string_view>

#include "common/base/Result.h"

namespace zelvaro {

// The whole file's bytes. Fails when it is missing or cannot be read.
Result<std::string> ReadWholeFile(const std::string& path);

// Replaces the file so that a crash at any moment leaves either the old or the new contents:
// writes path + ".tmp", flushes it to the disk, renames it over path and flushes the directory.
// On failure the old file is untouched and the temporary file is removed.
Result<void> WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zelvaro
