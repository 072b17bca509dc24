/*
 * Reads and replaces whole files through POSIX descriptors, turning failed calls into Errors that
 * carry the path and the errno text. A replacement stops at its first failed step up to the
 * rename. After that the new contents are in place, so a failed directory flush is not reported.
 */
#include "common/base/FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zelvaro {
namespace {

// Reads errno, so it must run before close() or any other call that may overwrite it.
Error SystemError(std::string_view what, const std::string& path) {
  return MakeError(std::string(what) + " " + path + ": " + std::strerror(errno));
}

// write() may take only part of the bytes: if it takes 4096 of 10000, the next round offers the
// remaining 5904.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as failure too, since retrying without progress could loop forever.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

Result<void> WriteAndSync(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return SystemError("cannot create", path);
  Result<void> result;
  if (!WriteAll(fd, bytes) || fsync(fd) != 0) result = SystemError("cannot write", path);
  // close() can still report a write error, but an earlier failure keeps its own message.
  if (close(fd) != 0 && result) result = SystemError("cannot write", path);
  return result;
}

void SyncDirectoryOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare name such as "a.json" has no parent part, so its directory is the current one.
  const std::filesystem::path directory = parent.empty() ? std::filesystem::path(".") : parent;
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself has already happened
  close(fd);
}

}  // namespace

Result<std::string> ReadWholeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot open", path);
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      Error error = SystemError("cannot read", path);
      close(fd);
      return error;
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  close(fd);
  return bytes;
}

Result<void> WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".tmp";
  Result<void> written = WriteAndSync(temporary, bytes);
  // The temporary file sits beside the target because rename() cannot cross file systems.
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    written = SystemError("cannot replace", path);
  }
  if (!written) {
    unlink(temporary.c_str());
    return written;
  }
  SyncDirectoryOf(path);
  return {};
}

}  // namespace zelvaro
