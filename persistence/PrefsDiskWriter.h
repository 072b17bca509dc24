#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "common/base/Result.h"
#include "persistence/PrefMap.h"
#include "persistence/PrefsCrypto.h"
#include "persistence/PrefsFiles.h"

namespace zelvaro {

enum class BackupPolicy {
  None,               // blocking saves and the rewrite after a load from the backup
  RefreshOncePerRun,  // asynchronous saves: copy the main file to the backup before the first write
};

// The disk side of one store, shared between the main thread and the save worker.
//
// Every write and delete of the store's files goes through here, one at a time, under one lock,
// because all writers share the temporary file names. Each snapshot carries the sequence number
// the store gave it when it was taken; a write whose snapshot is older than the one already on
// disk is dropped, so whichever order the writers reach the lock in, the later snapshot is the one
// left on disk.
class PrefsDiskWriter {
 public:
  explicit PrefsDiskWriter(PrefsPaths paths) : paths_(std::move(paths)) {}

  // Encodes outside the lock (so a blocking save can encode while a worker writes), then writes.
  Result<void> Write(const PrefSnapshot& snapshot, std::uint64_t sequence, const PrefsKeys& keys,
                     BackupPolicy backup);
  // Deletes the main and backup files and forgets the backup of this run. Writes of snapshots
  // taken before `sequence` are dropped from now on.
  Result<void> DeleteFiles(std::uint64_t sequence);

  bool backupMadeThisSession() const { return backupMadeThisSession_; }
  const PrefsPaths& paths() const { return paths_; }

 private:
  void RefreshBackup();

  const PrefsPaths paths_;
  std::mutex mutex_;
  std::uint64_t written_sequence_ = 0;  // guarded by mutex_
  std::atomic<bool> backupMadeThisSession_ = false;
};

}  // namespace zelvaro
