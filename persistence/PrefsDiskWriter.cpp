/*
 * Encrypts a snapshot before taking the mutex, then writes it only if its sequence number is still
 * current. Deletions take the same mutex and advance that number, so a slower save cannot undo
 * them.
 */
#include "persistence/PrefsDiskWriter.h"

#include <filesystem>

#include "common/base/Log.h"
#include "persistence/PrefsFileImage.h"

namespace zelvaro {

Result<void> PrefsDiskWriter::Write(const PrefSnapshot& snapshot, std::uint64_t sequence,
                                    const PrefsKeys& keys, BackupPolicy backup) {
  Result<Bytes> image = SerializeAndEncrypt(snapshot, keys);
  if (!image) return image.error();
  std::lock_guard lock(mutex_);
  // A dropped write reports success: once 5 is recorded, a late snapshot 4 has nothing to add.
  if (sequence < written_sequence_) return {};
  if (backup == BackupPolicy::RefreshOncePerRun) RefreshBackup();
  Result<void> written = WriteFileAtomic(paths_.main, image.value());
  if (written) written_sequence_ = sequence;
  return written;
}

Result<void> PrefsDiskWriter::DeleteFiles(std::uint64_t sequence) {
  std::lock_guard lock(mutex_);
  written_sequence_ = sequence;
  // Both removals are attempted before either error is returned, and the main file's error wins.
  Result<void> main = RemoveFileIfPresent(paths_.main);
  Result<void> backup = RemoveFileIfPresent(paths_.backup);
  backupMadeThisSession_ = false;
  if (!main) return main;
  return backup;
}

// A failed copy leaves the flag false, so the next asynchronous save of the run tries again.
void PrefsDiskWriter::RefreshBackup() {
  if (backupMadeThisSession_) return;
  std::error_code error;
  // With no main file yet the flag stays false, so a later asynchronous save can still make the
  // backup.
  if (!std::filesystem::exists(paths_.main, error)) return;
  Result<void> copied = CopyFileAtomic(paths_.main, paths_.backup);
  if (!copied) {
    LogWarning("[SecurePlayerPrefs] backup not refreshed: " + copied.error().message);
    return;
  }
  backupMadeThisSession_ = true;
}

}  // namespace zelvaro
