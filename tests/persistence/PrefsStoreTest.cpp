/*
 * Tests the preference store from its in-memory values down to the files it leaves behind. A
 * hand-driven scheduler stands in for threads and clock: Save queues a worker that writes the
 * file, then a continuation reports back to the store, and a test decides when each one runs. This
 * lets a test place a deletion, a blocking save or the end of the store between those steps.
 * Opening another store over the same directory plays the next run of the app, while reading a
 * file directly shows what is on disk without setting off the store's own repair.
 */
#include "persistence/PrefsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/base/Log.h"
#include "persistence/PrefsFileImage.h"
#include "tests/persistence/PrefsTestSupport.h"

namespace zelvaro {
namespace {

using testing::ManualSaveScheduler;
using testing::ReadBytes;
using testing::TemporaryDirectory;
using testing::TestLocation;
using testing::WriteBytes;

// A store made by Reopen starts a new session: it loads from disk and may make one backup of its
// own.
class PrefsStoreTest : public ::testing::Test {
 protected:
  // Damaged files are logged; keep the test output readable.
  void SetUp() override { Logger::SetConsoleEnabled(false); }
  void TearDown() override { Logger::SetConsoleEnabled(true); }

  // A new store over the same directory: what the next run of the app sees.
  std::unique_ptr<PrefsStore> Reopen() {
    return std::make_unique<PrefsStore>(TestLocation(directory.path()), scheduler);
  }
  PrefsPaths paths() const { return PrefsPaths::In(directory.path()); }
  // Reads a file without a store, because opening one can rewrite the main file from the backup
  // and so hide what was there. An unreadable file fails the test and yields an empty map.
  PrefMap Decode(const std::filesystem::path& path) {
    static const PrefsKeys keys = DerivePrefsKeys("org.zelvaro.tests", {}).value();
    Result<PrefMap> map = LoadFromEncryptedBytes(ReadBytes(path), keys);
    EXPECT_TRUE(map.ok()) << path << ": " << (map.ok() ? "" : map.error().message);
    return map.ok() ? std::move(map).value() : PrefMap();
  }
  // Two runs: the first leaves coins 100 in the main file, the second saves coins 200 over it,
  // so the backup holds 100 and the main file 200.
  void WriteMainAndBackup() {
    auto first = Reopen();
    first->SetInt("coinui", 100);
    ASSERT_TRUE(first->SaveBlocking().ok());
    auto second = Reopen();
    second->SetInt("coinui", 200);
    second->Save();
    scheduler.FinishSave();
    ASSERT_EQ(Decode(paths().backup).Find("coinui")->IntVal, 100);
  }

  TemporaryDirectory directory;
  // Shared by the stores of a test, so the clock and the count of started workers carry over from
  // one store to the next.
  ManualSaveScheduler scheduler;
};

// No backup appears because there was no earlier main file to copy. The saving flag stays set from
// Save until the continuation has run.
TEST_F(PrefsStoreTest, starts_empty_and_creates_only_the_main_file_at_the_first_save) {
  auto store = Reopen();
  EXPECT_EQ(store->GetInt("level", 1), 1);
  store->SetInt("level", 2);
  store->Save();
  EXPECT_TRUE(store->isSaving());
  scheduler.FinishSave();

  EXPECT_FALSE(store->isSaving());
  EXPECT_EQ(Decode(paths().main).Find("level")->IntVal, 2);
  EXPECT_FALSE(std::filesystem::exists(paths().backup));
  EXPECT_EQ(Reopen()->GetInt("level", 1), 2);
}

// Getters don't convert: a value of another type reads as the caller's default, although HasKey
// still finds the key.
TEST_F(PrefsStoreTest, reads_only_the_type_that_was_stored) {
  auto store = Reopen();
  store->SetFloat("a", 1.5f);
  store->SetInt("b", 2);
  store->SetString("c", "text");
  EXPECT_EQ(store->GetInt("a", 3), 3);
  EXPECT_TRUE(store->HasKey("a"));
  EXPECT_EQ(store->GetFloat("b", 0.5f), 0.5f);
  EXPECT_EQ(store->GetInt("c", 4), 4);
  EXPECT_EQ(store->GetString("b", "def"), "def");
  store->SetInt("a", 9);  // a set replaces a value of any type
  EXPECT_EQ(store->GetInt("a", 3), 9);
  EXPECT_EQ(store->GetFloat("a", 0.25f), 0.25f);
}

TEST_F(PrefsStoreTest, tells_keys_apart_by_case) {
  auto store = Reopen();
  store->SetInt("Level", 5);
  EXPECT_FALSE(store->HasKey("level"));
  store->SetInt("level", 6);
  ASSERT_TRUE(store->SaveBlocking().ok());
  auto reopened = Reopen();
  EXPECT_EQ(reopened->GetInt("Level", 0), 5);
  EXPECT_EQ(reopened->GetInt("level", 0), 6);
}

// In memory the absent string is kept apart from an empty one, but both are written as empty text.
// After a reload the key therefore holds "" and the default no longer applies.
TEST_F(PrefsStoreTest, reads_an_absent_string_as_the_default_until_it_was_saved) {
  auto store = Reopen();
  store->SetString("name", std::nullopt);
  EXPECT_TRUE(store->HasKey("name"));
  EXPECT_EQ(store->GetString("name", "def"), "def");
  ASSERT_TRUE(store->SaveBlocking().ok());
  EXPECT_EQ(Reopen()->GetString("name", "def"), "");
}

TEST_F(PrefsStoreTest, deletes_one_key) {
  auto store = Reopen();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  store->DeleteKey("a");
  store->DeleteKey("missing");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("b", 0), 2);
}

// The first asynchronous save of the run copies the old main file (200) to the backup before
// writing 300. The second must not copy again, or the backup would hold 300 and the state from
// before this run would be gone.
TEST_F(PrefsStoreTest, refreshes_the_backup_once_per_run_from_the_previous_main_file) {
  WriteMainAndBackup();
  const Bytes backup = ReadBytes(paths().backup);
  auto third = Reopen();
  third->SetInt("coinui", 300);
  third->Save();
  scheduler.FinishSave();
  EXPECT_EQ(Decode(paths().backup).Find("coinui")->IntVal, 200);
  third->SetInt("coinui", 400);
  third->Save();
  scheduler.FinishSave();
  EXPECT_EQ(Decode(paths().backup).Find("coinui")->IntVal, 200);
  EXPECT_EQ(Decode(paths().main).Find("coinui")->IntVal, 400);
  EXPECT_NE(ReadBytes(paths().backup), backup);
}

TEST_F(PrefsStoreTest, makes_no_backup_on_a_blocking_save) {
  WriteMainAndBackup();
  auto store = Reopen();
  store->SetInt("coinui", 300);
  ASSERT_TRUE(store->SaveBlocking().ok());
  EXPECT_EQ(Decode(paths().backup).Find("coinui")->IntVal, 100);
  EXPECT_FALSE(store->backupMadeThisSession());
}

// Starts after the four magic bytes and goes through tag, version, IV and ciphertext. Each load
// also repairs the main file from the backup, so every round writes a complete damaged image
// again, and the backup must stay byte for byte the same.
TEST_F(PrefsStoreTest, falls_back_to_the_backup_when_any_byte_after_the_magic_is_flipped) {
  WriteMainAndBackup();
  const Bytes main = ReadBytes(paths().main);
  const Bytes backup = ReadBytes(paths().backup);
  for (std::size_t offset = 4; offset < main.size(); ++offset) {
    Bytes damaged = main;
    damaged[offset] ^= 0x01;
    WriteBytes(paths().main, damaged);
    EXPECT_EQ(Reopen()->GetInt("coinui", -1), 100) << "byte " << offset;
    EXPECT_EQ(Decode(paths().main).Find("coinui")->IntVal, 100) << "main rewritten, " << offset;
    EXPECT_EQ(ReadBytes(paths().backup), backup);
  }
}

TEST_F(PrefsStoreTest, falls_back_to_the_backup_for_every_unreadable_main_file) {
  WriteMainAndBackup();
  const Bytes main = ReadBytes(paths().main);
  Bytes wrong_magic = main;
  wrong_magic[1] = 'X';
  // Empty, one byte below the 69-byte minimum, wrong magic, and one block short. The last cuts the
  // 101-byte file to 85, which still leaves whole blocks, so size checks alone can't catch it.
  const Bytes cases[] = {{},
                         Bytes(main.begin(), main.begin() + 68),
                         wrong_magic,
                         Bytes(main.begin(), main.end() - 16)};
  for (const Bytes& damaged : cases) {
    WriteBytes(paths().main, damaged);
    EXPECT_EQ(Reopen()->GetInt("coinui", -1), 100) << damaged.size() << " bytes";
  }
}

TEST_F(PrefsStoreTest, starts_empty_when_the_main_file_is_damaged_and_there_is_no_backup) {
  auto first = Reopen();
  first->SetInt("coinui", 100);
  ASSERT_TRUE(first->SaveBlocking().ok());
  Bytes damaged = ReadBytes(paths().main);
  // Offset 40 lies in the IV, so the tag no longer matches. With no backup to restore from, the
  // load must leave the damaged bytes alone.
  damaged[40] ^= 0xff;
  WriteBytes(paths().main, damaged);

  auto store = Reopen();
  EXPECT_FALSE(store->HasKey("coinui"));
  EXPECT_EQ(ReadBytes(paths().main), damaged);  // left for the next save to replace
}

// A file that decrypts and parses is a good file even with nothing in it. Falling back here would
// bring back the 100 coins of an older state.
TEST_F(PrefsStoreTest, loads_a_file_without_entries_as_empty_without_the_backup) {
  WriteMainAndBackup();
  static const PrefsKeys keys = DerivePrefsKeys("org.zelvaro.tests", {}).value();
  const Iv128 iv{1};
  const std::string plaintext = R"({"other":1})";
  // Sealed by hand because the writer puts out an entries member even for an empty map.
  Bytes body{kPrefsFormatVersion};
  body.insert(body.end(), iv.begin(), iv.end());
  Bytes cipher = AesEncrypt(keys.master, iv, Bytes(plaintext.begin(), plaintext.end())).value();
  body.insert(body.end(), cipher.begin(), cipher.end());
  const Bytes image = SealPrefsBody(body, keys);
  WriteBytes(paths().main, image);

  EXPECT_FALSE(Reopen()->HasKey("coinui"));
  EXPECT_EQ(ReadBytes(paths().main), image);
}

TEST_F(PrefsStoreTest, uses_the_backup_when_a_crash_left_only_the_temporary_file) {
  WriteMainAndBackup();
  // The temporary file holds a complete image with 200, yet the load must not use it: the value
  // comes from the backup, which also restores the main file.
  std::filesystem::rename(paths().main, PrefsPaths::TemporaryFor(paths().main));
  const Bytes backup = ReadBytes(paths().backup);

  EXPECT_EQ(Reopen()->GetInt("coinui", -1), 100);
  EXPECT_EQ(Decode(paths().main).Find("coinui")->IntVal, 100);
  EXPECT_EQ(ReadBytes(paths().backup), backup);
}

// The first call starts a worker and the other three merge into one pending request. When the
// first save ends at 10.0 the store stays dirty, and the follow-up may start 0.9 seconds later, at
// 10.9.
TEST_F(PrefsStoreTest, runs_exactly_one_follow_up_save_for_saves_requested_while_saving) {
  auto store = Reopen();
  store->SetInt("a", 1);
  store->Save();
  store->Save();
  store->Save();
  store->Save();
  ASSERT_TRUE(scheduler.RunWorker());
  scheduler.now = 10.0;
  ASSERT_TRUE(scheduler.RunContinuation());
  EXPECT_EQ(store->lastSaveTime(), 10.0);
  EXPECT_TRUE(store->dirty());

  for (double now = 10.0; now < 10.9; now += 0.05) {
    scheduler.now = now;
    store->Update();
  }
  EXPECT_EQ(scheduler.workers_started(), 1);
  scheduler.now = 10.9;
  store->Update();
  EXPECT_EQ(scheduler.workers_started(), 2);
  scheduler.FinishSave();
  // Ten more seconds of frames show that the merged requests were used up by that single
  // follow-up.
  for (int frame = 0; frame < 100; ++frame) {
    scheduler.now += 0.1;
    store->Update();
  }
  EXPECT_EQ(scheduler.workers_started(), 2);
}

TEST_F(PrefsStoreTest, debounces_an_auto_save_and_spaces_it_from_the_last_save) {
  SaveSettings settings;
  settings.AutoSave = true;
  PrefsStore store(TestLocation(directory.path()), scheduler, settings);
  scheduler.now = 5.0;
  store.SetInt("a", 1);
  // A change waits 0.4 seconds for others to join it: 5.0 + 0.4 = 5.4.
  EXPECT_DOUBLE_EQ(store.nextFlushTime(), 5.4);
  scheduler.now = 5.39;
  store.Update();
  EXPECT_EQ(scheduler.workers_started(), 0);
  scheduler.now = 5.4;
  store.Update();
  EXPECT_EQ(scheduler.workers_started(), 1);
  scheduler.FinishSave();  // ends at 5.4
  store.SetInt("a", 2);
  // Two limits apply and the later one wins: 0.4 after the change gives 5.8, but 0.9 after the
  // last save at 5.4 gives 6.3.
  EXPECT_DOUBLE_EQ(store.nextFlushTime(), 6.3);
  store.DeleteKey("missing");
  EXPECT_DOUBLE_EQ(store.nextFlushTime(), 6.3);
}

// The worker runs after the blocking save but carries an older snapshot. Without an order between
// snapshots it would put 1 back over 2.
TEST_F(PrefsStoreTest, keeps_the_later_snapshot_when_a_blocking_save_overtakes_a_worker) {
  auto store = Reopen();
  store->SetInt("coinui", 1);
  store->Save();  // worker holds the snapshot with 1 but has not written yet
  store->SetInt("coinui", 2);
  ASSERT_TRUE(store->SaveBlocking().ok());
  scheduler.FinishSave();
  EXPECT_EQ(Decode(paths().main).Find("coinui")->IntVal, 2);
  EXPECT_EQ(Reopen()->GetInt("coinui", 0), 2);
}

TEST_F(PrefsStoreTest, saves_blocking_on_pause_focus_loss_and_quit_only) {
  struct Case {
    const char* name;
    void (*event)(PrefsStore&);
    bool saves;
  };
  const Case cases[] = {
      {"pause", [](PrefsStore& s) { s.OnApplicationPause(true); }, true},
      {"resume", [](PrefsStore& s) { s.OnApplicationPause(false); }, false},
      {"focus loss", [](PrefsStore& s) { s.OnApplicationFocus(false); }, true},
      {"focus gain", [](PrefsStore& s) { s.OnApplicationFocus(true); }, false},
      {"quit", [](PrefsStore& s) { s.OnApplicationQuit(); }, true},
  };
  for (const Case& c : cases) {
    // Each case starts without a main file, so its existence afterwards shows whether this event
    // saved. No backup gets in the way, since blocking saves don't make one.
    std::filesystem::remove(paths().main);
    auto store = Reopen();
    store->SetInt("a", 1);
    c.event(*store);
    EXPECT_EQ(std::filesystem::exists(paths().main), c.saves) << c.name;
    // No worker may start: these saves must be finished when the event handler returns, because
    // the app may not get to run again.
    EXPECT_EQ(scheduler.workers_started(), 0) << c.name;
  }
}

// DeleteAll removes both files at once. The save on quit then writes the empty map as a valid main
// file, and being a blocking save it makes no backup.
TEST_F(PrefsStoreTest, delete_all_then_quit_leaves_an_empty_main_file_and_no_backup) {
  WriteMainAndBackup();
  auto store = Reopen();
  store->DeleteAll();
  EXPECT_FALSE(std::filesystem::exists(paths().main));
  EXPECT_FALSE(std::filesystem::exists(paths().backup));
  EXPECT_FALSE(store->HasKey("coinui"));
  store->OnApplicationQuit();
  EXPECT_EQ(Decode(paths().main).size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(paths().backup));
}

// The worker still holds a snapshot from before the deletion. If it wrote that, the next run would
// find the deleted values again.
TEST_F(PrefsStoreTest, delete_all_is_not_undone_by_a_save_still_in_flight) {
  WriteMainAndBackup();
  auto store = Reopen();
  store->Save();
  store->DeleteAll();
  scheduler.FinishSave();
  EXPECT_FALSE(std::filesystem::exists(paths().main));
  EXPECT_FALSE(std::filesystem::exists(paths().backup));
  EXPECT_FALSE(Reopen()->HasKey("coinui"));
}

TEST_F(PrefsStoreTest, delete_all_lets_the_next_save_of_the_run_make_a_backup_again) {
  auto store = Reopen();
  store->SetInt("a", 1);
  store->Save();
  // This save finds no main file to copy, so the backup is made by the next one. The same two
  // steps are needed again after DeleteAll.
  scheduler.FinishSave();
  store->Save();
  scheduler.FinishSave();
  ASSERT_TRUE(store->backupMadeThisSession());
  store->DeleteAll();
  EXPECT_FALSE(store->backupMadeThisSession());
  store->SetInt("a", 2);
  store->Save();
  scheduler.FinishSave();
  store->Save();
  scheduler.FinishSave();
  // If the flag had stayed set, the last save would have skipped the copy and there would be no
  // backup to decode.
  EXPECT_EQ(Decode(paths().backup).Find("a")->IntVal, 2);
}

TEST_F(PrefsStoreTest, keeps_values_in_memory_when_an_asynchronous_save_fails) {
  std::filesystem::create_directories(paths().main);  // a directory where the file should go
  auto store = Reopen();
  store->SetInt("a", 7);
  store->Save();
  scheduler.FinishSave();
  EXPECT_FALSE(store->isSaving());
  EXPECT_EQ(store->GetInt("a", 0), 7);
  EXPECT_FALSE(store->SaveBlocking().ok());
  // With the obstacle gone the same store can save again, which shows that the failure didn't
  // leave it stuck in the saving state.
  std::filesystem::remove(paths().main);
  store->Save();
  scheduler.FinishSave();
  EXPECT_EQ(Reopen()->GetInt("a", 0), 7);
}

TEST_F(PrefsStoreTest, retries_a_failed_backup_copy_at_the_next_save) {
  WriteMainAndBackup();
  std::filesystem::remove(paths().backup);
  // A directory that isn't empty can't be replaced by a file, so the backup copy fails while the
  // main file can still be written.
  std::filesystem::create_directories(paths().backup / "blocker");
  auto store = Reopen();
  store->SetInt("coinui", 300);
  store->Save();
  scheduler.FinishSave();
  EXPECT_FALSE(store->backupMadeThisSession());
  EXPECT_EQ(Decode(paths().main).Find("coinui")->IntVal, 300);

  std::filesystem::remove_all(paths().backup);
  store->Save();
  scheduler.FinishSave();
  EXPECT_TRUE(store->backupMadeThisSession());
  // The retry copies the main file as it is now, so the backup holds 300 and not the 200 from
  // before this run.
  EXPECT_EQ(Decode(paths().backup).Find("coinui")->IntVal, 300);
}

// The worker has already written the file when the store goes away. The continuation is still
// queued and must run without touching the destroyed store, and the saved value must survive for
// the next run.
TEST_F(PrefsStoreTest, ignores_the_continuation_of_a_save_that_outlived_its_store) {
  auto store = Reopen();
  store->SetInt("a", 1);
  store->Save();
  ASSERT_TRUE(scheduler.RunWorker());
  store.reset();
  EXPECT_TRUE(scheduler.RunContinuation());
  EXPECT_EQ(Reopen()->GetInt("a", 0), 1);
}

}  // namespace
}  // namespace zelvaro
