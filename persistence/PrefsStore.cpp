/*
 * Keeps the saved values in memory and decides when they reach the disk. The first access derives
 * the keys and loads the main file, or else the backup; after that, reads and changes work on the
 * cache under syncRoot_. An asynchronous save hands a numbered snapshot to a worker, and its
 * continuation either ends the cycle or schedules the follow-up that was queued meanwhile.
 * Blocking saves take the same numbered snapshots but skip that cycle. The disk writer orders them
 * all by number.
 */
#include "persistence/PrefsStore.h"

#include <algorithm>
#include <exception>
#include <string>

#include "common/base/Log.h"
#include "persistence/PrefsFileImage.h"

namespace zelvaro {
namespace {

// Never throws: the continuation must run after every save, or no asynchronous save would start
// again in this run.
void WriteInBackground(PrefsDiskWriter& writer, const PrefSnapshot& snapshot,
                       std::uint64_t sequence, const std::optional<PrefsKeys>& keys) {
  try {
    Result<void> written =
        keys ? writer.Write(snapshot, sequence, *keys, BackupPolicy::RefreshOncePerRun)
             : Result<void>(MakeError("no keys"));
    if (!written) LogWarning("[SecurePlayerPrefs] save failed: " + written.error().message);
  } catch (const std::exception& error) {
    LogWarning(std::string("[SecurePlayerPrefs] save failed: ") + error.what());
  }
}

}  // namespace

// writer_ is built from location_, not from the parameter, which has been moved from by then. This
// relies on location_ being declared before writer_.
PrefsStore::PrefsStore(PrefsLocation location, SaveScheduler& scheduler, SaveSettings settings)
    : location_(std::move(location)),
      scheduler_(scheduler),
      settings_(settings),
      writer_(std::make_shared<PrefsDiskWriter>(PrefsPaths::In(location_.data_directory))) {}

PrefsStore::~PrefsStore() = default;

bool PrefsStore::HasKey(std::string_view key) {
  // Must come before the lock: loading takes syncRoot_ itself, and a std::mutex cannot be locked
  // twice by one thread.
  EnsureLoaded();
  std::lock_guard lock(syncRoot_);
  return cache_.Find(key) != nullptr;
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t def) {
  EnsureLoaded();
  std::lock_guard lock(syncRoot_);
  const PrefValue* value = cache_.Find(key);
  // Types are not converted: a key holding the float 3.0 yields the default here, just like an
  // absent key.
  return value && value->ValueType == Type::Int ? value->IntVal : def;
}

float PrefsStore::GetFloat(std::string_view key, float def) {
  EnsureLoaded();
  std::lock_guard lock(syncRoot_);
  const PrefValue* value = cache_.Find(key);
  return value && value->ValueType == Type::Float ? value->FloatVal : def;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view def) {
  EnsureLoaded();
  std::lock_guard lock(syncRoot_);
  const PrefValue* value = cache_.Find(key);
  if (value && value->ValueType == Type::String && value->StrVal) return *value->StrVal;
  return std::string(def);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
  Store(key, PrefValue::OfInt(value));
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  Store(key, PrefValue::OfFloat(value));
}

void PrefsStore::SetString(std::string_view key, std::optional<std::string_view> value) {
  Store(key, PrefValue::OfString(value ? std::optional<std::string>(*value) : std::nullopt));
}

void PrefsStore::Store(std::string_view key, PrefValue value) {
  EnsureLoaded();
  {
    std::lock_guard lock(syncRoot_);
    cache_.Set(key, std::move(value));
  }
  if (settings_.AutoSave) MarkDirty();
}

void PrefsStore::DeleteKey(std::string_view key) {
  EnsureLoaded();
  bool removed = false;
  {
    std::lock_guard lock(syncRoot_);
    removed = cache_.Erase(key);
  }
  // Deleting an absent key changes nothing, so it does not trigger a save.
  if (removed && settings_.AutoSave) MarkDirty();
}

void PrefsStore::DeleteAll() {
  EnsureLoaded();
  std::lock_guard lock(syncRoot_);
  // The lock is held from here through the file deletion, so no snapshot can be taken between
  // emptying the cache and numbering the deletion. If a save in flight holds 4, the deletion gets
  // 5, and the writer drops 4 if it arrives afterwards.
  cache_.Clear();
  dirty_ = false;
  // The deletion counts as the newest state: a save still in flight must not bring back what
  // was just deleted.
  Result<void> deleted = writer_->DeleteFiles(++next_sequence_);
  if (!deleted) LogWarning("[SecurePlayerPrefs] " + deleted.error().message);
}

PrefSnapshot PrefsStore::Snapshot() {
  EnsureLoaded();
  std::lock_guard lock(syncRoot_);
  return cache_.Snapshot();
}

std::pair<PrefSnapshot, std::uint64_t> PrefsStore::TakeSnapshot() {
  return {cache_.Snapshot(), ++next_sequence_};
}

void PrefsStore::EnsureLoaded() {
  // The acquire load pairs with the release store below, so seeing true also means seeing the
  // loaded cache and keys. The second check, under the lock, stops a thread that waited there from
  // loading again.
  if (isLoaded_.load(std::memory_order_acquire)) return;
  std::lock_guard lock(syncRoot_);
  if (isLoaded_.load(std::memory_order_relaxed)) return;
  EnsureKeys();
  if (keys_) LoadFiles();
  // Set even when there are no keys or no readable file: the store then runs on an empty cache and
  // the load is not retried.
  isLoaded_.store(true, std::memory_order_release);
}

void PrefsStore::EnsureKeys() {
  if (keys_) return;
  Result<PrefsKeys> keys =
      CachedPrefsKeys(location_.application_identifier, location_.key_derivation);
  if (!keys) {
    LogError("[SecurePlayerPrefs] no keys, the store stays empty: " + keys.error().message);
    return;
  }
  keys_ = keys.value();
}

// Runs with syncRoot_ held and keys_ set. A backup that decodes is written back at once as the
// main file; if that write fails, the loaded values stay in use.
void PrefsStore::LoadFiles() {
  if (LoadFile(paths().main)) return;
  if (LoadFile(paths().backup)) {
    auto [snapshot, sequence] = TakeSnapshot();
    // No backup refresh here: it would copy the unreadable main file over the good backup just
    // loaded.
    Result<void> rewritten = writer_->Write(snapshot, sequence, *keys_, BackupPolicy::None);
    if (!rewritten) {
      LogWarning("[SecurePlayerPrefs] main file not restored: " + rewritten.error().message);
    }
    return;
  }
  cache_.Clear();
}

bool PrefsStore::LoadFile(const std::filesystem::path& path) {
  Result<std::optional<Bytes>> image = ReadWholeFile(path);
  // A missing file is silent, since a first run has none; only a file that fails to decode is
  // logged.
  if (!image || !image.value()) return false;
  Result<PrefMap> decoded = LoadFromEncryptedBytes(*image.value(), *keys_);
  if (!decoded) {
    LogWarning("[SecurePlayerPrefs] " + path.filename().string() +
               " unreadable: " + decoded.error().message);
    return false;
  }
  // Replaced only after a full decode, so a failed main file leaves nothing behind when the backup
  // is tried.
  cache_ = std::move(decoded).value();
  return true;
}

void PrefsStore::Save() {
  EnsureLoaded();
  RequestSaveAsync();
}

void PrefsStore::RequestSaveAsync() {
  if (isSaving_) {
    // A flag, not a count: five requests during one save lead to a single follow-up, whose
    // snapshot is taken later and holds all their changes.
    saveQueued_ = true;
    return;
  }
  std::pair<PrefSnapshot, std::uint64_t> taken;
  {
    std::lock_guard lock(syncRoot_);
    taken = TakeSnapshot();
  }
  isSaving_ = true;
  // Cleared when the snapshot is taken, not when the write ends, so a change marked dirty during
  // the write still gets its own save.
  dirty_ = false;
  // The worker owns copies of all it needs, including a share of the writer, so it can finish
  // after the store is destroyed.
  auto work = [writer = writer_, snapshot = std::move(taken.first), sequence = taken.second,
               keys = keys_] { WriteInBackground(*writer, snapshot, sequence, keys); };
  scheduler_.RunInBackground(std::move(work), [this, alive = std::weak_ptr<int>(alive_)] {
    // Checked before any member is touched, as `this` may be gone. The continuation changes
    // main-thread-only fields, so the scheduler must run it on that thread.
    if (!alive.expired()) OnSaveFinished();
  });
}

void PrefsStore::OnSaveFinished() {
  isSaving_ = false;
  // Set before the queued request is handled, because MarkDirty() computes the spacing from it. A
  // failed save counts too, so failures are spaced like successes.
  lastSaveTime_ = scheduler_.Now();
  if (saveQueued_) {
    saveQueued_ = false;
    MarkDirty();
  }
}

// Takes the later of two limits. With the default settings, a save that ended at 10.0 and a change
// at 10.2 give max(10.6, 10.9) = 10.9. Each further change moves the debounce limit on, so a
// steady stream of them postpones the save. The initial lastSaveTime_ of -999 leaves only the
// debounce for the first save.
void PrefsStore::MarkDirty() {
  dirty_ = true;
  nextFlushTime_ = std::max(scheduler_.Now() + settings_.SaveDebounceSeconds,
                            lastSaveTime_ + settings_.MinIntervalBetweenSaves);
}

Result<void> PrefsStore::SaveBlocking() {
  EnsureLoaded();
  if (!keys_) return MakeError("no keys");
  std::pair<PrefSnapshot, std::uint64_t> taken;
  {
    std::lock_guard lock(syncRoot_);
    taken = TakeSnapshot();
  }
  // Its number is higher than that of any save in flight, so a worker that reaches the writer
  // later is dropped. dirty_ is left as it was, so a pending runner save still happens.
  return writer_->Write(taken.first, taken.second, *keys_, BackupPolicy::None);
}

void PrefsStore::Update() {
  const double now = scheduler_.Now();
  // The last test is not redundant: a save may end after nextFlushTime_ was computed. If a change
  // at 10.2 set it to 10.6 and the save in flight ended at 10.5, the next one waits until 11.4.
  if (dirty_ && now >= nextFlushTime_ && now - lastSaveTime_ >= settings_.MinIntervalBetweenSaves) {
    Save();
  }
}

// The notification handlers have no caller to return an error to, so a failure is logged with the
// event that caused it.
void PrefsStore::SaveBlockingFor(std::string_view reason) {
  Result<void> saved = SaveBlocking();
  if (!saved) {
    LogError("[SecurePlayerPrefs] save on " + std::string(reason) +
             " failed: " + saved.error().message);
  }
}

void PrefsStore::OnApplicationPause(bool paused) {
  // Blocks because a paused application may be killed before a background save finishes. Resuming
  // saves nothing.
  if (paused) SaveBlockingFor("pause");
}

void PrefsStore::OnApplicationFocus(bool focused) {
  if (!focused) SaveBlockingFor("focus loss");
}

void PrefsStore::OnApplicationQuit() {
  SaveBlockingFor("quit");
}

}  // namespace zelvaro
