#pragma once

// The application's persistent data directory and the device identifier kept in it.

#include <string>

namespace zelvaro {

// configured when set, else $XDG_DATA_HOME/zelvaro, else $HOME/.local/share/zelvaro (else
// ./zelvaro-data). Creates the directory; a failure is logged and the path still returned.
std::string ResolveDataDirectory(const std::string& configured);

// 32 lowercase hexadecimal digits from the system's secure random source.
std::string GenerateDeviceIdentifier();

// The identifier in "<directory>/device_id", made and written there on first use. A file that
// cannot be read or holds anything else is replaced; when it cannot be written, the new
// identifier is still returned (and a warning logged), so it lives for this run only.
std::string LoadOrCreateDeviceIdentifier(const std::string& directory);

}  // namespace zelvaro
