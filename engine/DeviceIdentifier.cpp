/*
 * Supplies a data directory and a random identifier that persists in it.
 * LoadOrCreateDeviceIdentifier accepts stored text only in the format that
 * GenerateDeviceIdentifier produces; otherwise it generates a fresh identifier and writes it back
 * atomically. File errors are logged or lead to a new identifier instead of reaching the caller.
 */
#include "engine/DeviceIdentifier.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/base/FileIo.h"
#include "common/base/Log.h"

namespace zelvaro {
namespace {

constexpr const char* kDeviceIdFile = "device_id";
constexpr std::size_t kDeviceIdBytes = 16;

// Uppercase digits are refused too, so a file edited that way gets a new identifier.
bool IsDeviceIdentifier(const std::string& text) {
  return text.size() == kDeviceIdBytes * 2 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// getrandom may deliver fewer bytes than asked, so the pointer and the count advance by what
// arrived.
void FillRandom(unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t got = getrandom(bytes, count, 0);
    if (got < 0) continue;  // interrupted by a signal: retry
    bytes += got;
    count -= static_cast<std::size_t>(got);
  }
}

}  // namespace

std::string ResolveDataDirectory(const std::string& configured) {
  std::filesystem::path path;
  // XDG_DATA_HOME and HOME count as unset when empty; otherwise the path would become relative.
  if (!configured.empty()) {
    path = configured;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    path = std::filesystem::path(xdg) / "zelvaro";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    path = std::filesystem::path(home) / ".local" / "share" / "zelvaro";
  } else {
    path = "zelvaro-data";
  }
  // The error_code overload reports failure without throwing, and an existing directory is no
  // error.
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) {
    LogWarning("[Application] cannot create the data directory " + path.string() + ": " +
               error.message());
  }
  return path.string();
}

std::string GenerateDeviceIdentifier() {
  std::array<unsigned char, kDeviceIdBytes> bytes{};
  FillRandom(bytes.data(), bytes.size());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    // High half first: byte 0x3f becomes "3f".
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return text;
}

std::string LoadOrCreateDeviceIdentifier(const std::string& directory) {
  const std::string file = (std::filesystem::path(directory) / kDeviceIdFile).string();
  if (Result<std::string> stored = ReadWholeFile(file); stored.ok()) {
    std::string text = stored.value();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (IsDeviceIdentifier(text)) return text;
  }
  std::string fresh = GenerateDeviceIdentifier();
  if (Result<void> written = WriteFileAtomically(file, fresh + "\n"); !written.ok()) {
    LogWarning("[Application] cannot keep the device identifier in " + file + ": " +
               written.error().message);
  }
  return fresh;
}

}  // namespace zelvaro
