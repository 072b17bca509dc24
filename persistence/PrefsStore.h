#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "persistence/PrefMap.h"
#include "persistence/PrefsCrypto.h"
#include "persistence/PrefsDiskWriter.h"
#include "persistence/PrefsSettings.h"
#include "persistence/SaveScheduler.h"

namespace zelvaro {

// The saved-state store of one data directory: typed values in memory, persisted as one
// encrypted and authenticated file with a one-generation backup beside it. The game reaches it
// through the class-level SecurePlayerPrefs; tests and tools may own one directly.
//
// Every public operation runs on the main thread and first loads the files (once). Reads and
// writes touch memory only; Save() encodes and writes a snapshot on a pool thread.
class PrefsStore {
 public:
  // The scheduler must outlive the store.
  PrefsStore(PrefsLocation location, SaveScheduler& scheduler, SaveSettings settings = {});
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  bool HasKey(std::string_view key);
  std::int32_t GetInt(std::string_view key, std::int32_t def);
  void SetInt(std::string_view key, std::int32_t value);
  float GetFloat(std::string_view key, float def);
  void SetFloat(std::string_view key, float value);
  // The default unless the key holds a present string.
  std::string GetString(std::string_view key, std::string_view def);
  // nullopt stores an absent string: read back as the default in this run, as "" after a reload.
  void SetString(std::string_view key, std::optional<std::string_view> value);
  void DeleteKey(std::string_view key);
  // Empties the store and deletes the main and backup files at once; writes nothing.
  void DeleteAll();
  // Requests an asynchronous save. During one in flight, queues exactly one follow-up save that
  // the runner starts when the spacing allows.
  void Save();

  // Encodes and writes a snapshot on the calling thread, after any write in flight; makes no
  // backup and leaves the asynchronous save state alone.
  Result<void> SaveBlocking();

  // The runner's handlers, called by the per-frame driver and the application's notifications.
  void Update();
  void OnApplicationPause(bool paused);
  void OnApplicationFocus(bool focused);
  void OnApplicationQuit();

  // State for tests, tools and benchmarks.
  PrefSnapshot Snapshot();
  bool isSaving() const { return isSaving_; }
  bool dirty() const { return dirty_; }
  double nextFlushTime() const { return nextFlushTime_; }
  double lastSaveTime() const { return lastSaveTime_; }
  bool backupMadeThisSession() const { return writer_->backupMadeThisSession(); }
  const PrefsPaths& paths() const { return writer_->paths(); }
  const PrefsLocation& location() const { return location_; }

 private:
  void EnsureLoaded();
  void EnsureKeys();
  void LoadFiles();
  bool LoadFile(const std::filesystem::path& path);
  void RequestSaveAsync();
  void OnSaveFinished();
  void MarkDirty();
  void SaveBlockingFor(std::string_view reason);
  void Store(std::string_view key, PrefValue value);
  // Takes the snapshot and its sequence number; syncRoot_ must be held.
  std::pair<PrefSnapshot, std::uint64_t> TakeSnapshot();

  const PrefsLocation location_;
  SaveScheduler& scheduler_;
  const SaveSettings settings_;
  const std::shared_ptr<PrefsDiskWriter> writer_;  // shared with save workers in flight
  // Continuations of saves still in flight check it, so a store destroyed first is left alone.
  const std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  std::mutex syncRoot_;
  PrefMap cache_;                    // guarded by syncRoot_
  std::uint64_t next_sequence_ = 0;  // guarded by syncRoot_
  std::atomic<bool> isLoaded_ = false;
  std::optional<PrefsKeys> keys_;  // set once under syncRoot_ during the load

  // Main thread only.
  bool dirty_ = false;
  double nextFlushTime_ = 0.0;
  double lastSaveTime_ = -999.0;
  bool isSaving_ = false;
  bool saveQueued_ = false;
};

}  // namespace zelvaro
