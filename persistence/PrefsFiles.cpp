/*
 * Reads, replaces and deletes whole files through POSIX calls, turning failures into errors that
 * carry the path and the system's message. A replacement is staged in a temporary file, flushed,
 * renamed over the target, and followed by a sync of the directory. Copying is a full read
 * followed by that same replacement, so it gives the same guarantee. The temporary name depends
 * only on the target path, so callers must not write one path concurrently.
 */
#include "persistence/PrefsFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace zelvaro {
namespace {

// Reads errno, so it must run before any clean-up call that could overwrite it.
Error SystemError(const std::string& what, const std::filesystem::path& path) {
  return MakeError(what + " " + path.string() + ": " + std::strerror(errno));
}

// Owns one descriptor and closes it on every return path; a negative value means the open failed
// and nothing is closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }
  // Closes now so that a failed close (a late write error) is reported.
  bool Close() {
    const int descriptor = descriptor_;
    // Cleared before closing so the destructor does not close the same number again, which another
    // open may have received by then.
    descriptor_ = -1;
    return ::close(descriptor) == 0;
  }

 private:
  int descriptor_;
};

// write() may accept only part of the data: if it takes 60 of 100 bytes, the loop goes on with the
// remaining 40. An interrupted call is repeated, and a zero result counts as failure so the loop
// cannot spin forever.
bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// A rename is durable only once its directory entry is.
void SyncDirectory(const std::filesystem::path& directory) {
  FileDescriptor descriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Best effort: by now the rename has succeeded, so a failure here is not reported.
  if (descriptor.valid()) ::fsync(descriptor.get());
}

Result<void> WriteAndSync(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // O_TRUNC discards whatever an interrupted write left under this name. Mode 0600 gives a newly
  // created file to its owner alone.
  FileDescriptor descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!descriptor.valid()) return SystemError("cannot create", path);
  if (!WriteAll(descriptor.get(), bytes)) return SystemError("cannot write", path);
  // The data must reach the device before the caller renames the file; otherwise a power loss
  // could leave the new name on incomplete contents.
  if (::fsync(descriptor.get()) != 0) return SystemError("cannot flush", path);
  if (!descriptor.Close()) return SystemError("cannot close", path);
  return {};
}

}  // namespace

PrefsPaths PrefsPaths::In(const std::filesystem::path& data_directory) {
  return {data_directory / "secureprefs.dat", data_directory / "secureprefs.dat.bak"};
}

std::filesystem::path PrefsPaths::TemporaryFor(const std::filesystem::path& path) {
  std::filesystem::path temporary = path;
  // Appending, not replacing the extension, keeps the two stores' staging files apart:
  // "secureprefs.dat.tmp" and "secureprefs.dat.bak.tmp". Staying in the same directory also keeps
  // the rename within one file system.
  temporary += ".tmp";
  return temporary;
}

Result<std::optional<Bytes>> ReadWholeFile(const std::filesystem::path& path) {
  FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!descriptor.valid()) {
    // An absent file is a normal result, distinct from both an error and an existing empty file.
    if (errno == ENOENT) return std::optional<Bytes>();
    return SystemError("cannot open", path);
  }
  Bytes contents;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return SystemError("cannot read", path);
    if (count == 0) break;
    contents.insert(contents.end(), buffer, buffer + count);
  }
  return std::optional<Bytes>(std::move(contents));
}

Result<void> WriteFileAtomic(const std::filesystem::path& path,
                             std::span<const std::uint8_t> image) {
  std::error_code ignored;
  // A failure here is not checked because creating the temporary file then fails and reports the
  // path.
  std::filesystem::create_directories(path.parent_path(), ignored);
  const std::filesystem::path temporary = PrefsPaths::TemporaryFor(path);
  Result<void> staged = WriteAndSync(temporary, image);
  if (!staged) {
    std::filesystem::remove(temporary, ignored);
    return staged;
  }
  // rename() replaces the old file in one step; deleting it first would open a window in which
  // neither the old nor the new file is at the path.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    // The error is built before the removal, which may change errno.
    Error error = SystemError("cannot rename over", path);
    std::filesystem::remove(temporary, ignored);
    return error;
  }
  SyncDirectory(path.parent_path());
  return {};
}

Result<void> CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to) {
  Result<std::optional<Bytes>> contents = ReadWholeFile(from);
  if (!contents) return contents.error();
  if (!contents.value()) return MakeError("no file to copy at " + from.string());
  return WriteFileAtomic(to, *contents.value());
}

Result<void> RemoveFileIfPresent(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return SystemError("cannot delete", path);
  return {};
}

}  // namespace zelvaro
