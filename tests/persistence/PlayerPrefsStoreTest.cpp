/*
 * Tests the settings store against real files: typed values held in memory, written out by Save
 * and read back by a fresh store on the same path. Most checks open a second store, because the
 * first would answer from memory and hide a faulty file. A failed save has to leave the old file
 * intact, and a damaged file has to be set aside without blocking new settings.
 */
#include "persistence/PlayerPrefsStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/base/FileIo.h"
#include "common/base/Log.h"
#include "common/base/Uuid.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unique name keeps test runs apart. Neither this directory nor its data subdirectory is
    // created here, so a first Save has to create both.
    directory_ = fs::temp_directory_path() / ("zelvaro-prefs-" + NewUuid().value());
    path_ = (directory_ / "data" / "playerprefs.json").string();
  }
  void TearDown() override { fs::remove_all(directory_); }

  void WriteRaw(const std::string& bytes) {
    fs::create_directories(fs::path(path_).parent_path());
    ASSERT_TRUE(WriteFileAtomically(path_, bytes).ok());
  }

  fs::path directory_;
  std::string path_;
};

TEST_F(PlayerPrefsStoreTest, an_absent_file_reads_as_defaults) {
  PlayerPrefsStore store(path_);
  EXPECT_FALSE(store.HasKey("match_port"));
  EXPECT_EQ(store.GetInt("match_port"), 0);
  EXPECT_EQ(store.GetFloat("music_value"), 0.0f);
  EXPECT_EQ(store.GetString("server_ip"), "");
  EXPECT_EQ(store.GetInt("match_port", 7), 7);
  EXPECT_EQ(store.GetString("server_ip", "none"), "none");
  // With nothing changed, Save succeeds without creating a file.
  EXPECT_TRUE(store.Save().ok());
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(PlayerPrefsStoreTest, values_survive_a_save_and_a_fresh_load_with_their_types) {
  {
    PlayerPrefsStore store(path_);
    store.SetInt("match_port", 7777);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    store.SetInt("negative", -2147483647 - 1);
    store.SetFloat("music_value", 0.1f);
    // A whole number stored as a float has to come back as a float, so the file must keep 2.0
    // distinct from the integer 2.
    store.SetFloat("whole", 2.0f);
    store.SetString("server_ip", "10.0.0.7");
    store.SetString("choise_pl_online", "\xd8\xa8\xd8\xa7\xd8\xb2\xdb\x8c");
    store.SetString("gone", "x");
    store.DeleteKey("gone");
    ASSERT_TRUE(store.Save().ok());
    EXPECT_FALSE(store.unsaved());
  }
  PlayerPrefsStore store(path_);
  EXPECT_EQ(store.GetInt("match_port"), 7777);
  EXPECT_EQ(store.GetInt("negative"), -2147483647 - 1);
  EXPECT_EQ(store.GetFloat("music_value"), 0.1f);
  EXPECT_EQ(store.GetFloat("whole"), 2.0f);
  EXPECT_EQ(store.GetString("server_ip"), "10.0.0.7");
  EXPECT_EQ(store.GetString("choise_pl_online"), "\xd8\xa8\xd8\xa7\xd8\xb2\xdb\x8c");
  EXPECT_FALSE(store.HasKey("gone"));
  // A key holds one type: read as another, it gives the default; set as another, it changes.
  EXPECT_EQ(store.GetInt("server_ip", -1), -1);
  EXPECT_EQ(store.GetString("match_port", "?"), "?");
  EXPECT_EQ(store.GetFloat("match_port", 1.5f), 1.5f);
  store.SetString("match_port", "7778");
  // The key now holds a string, so reading it as an int gives the default 0 and does not parse
  // "7778".
  EXPECT_EQ(store.GetInt("match_port"), 0);
  store.DeleteAll();
  ASSERT_TRUE(store.Save().ok());
  EXPECT_FALSE(PlayerPrefsStore(path_).HasKey("server_ip"));
}

TEST_F(PlayerPrefsStoreTest, a_failed_save_keeps_the_old_file_and_retries_later) {
  PlayerPrefsStore store(path_);
  store.SetInt("sound_value", 1);
  ASSERT_TRUE(store.Save().ok());
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
  const std::string saved = ReadWholeFile(path_).value();

  fs::create_directory(path_ + ".tmp");  // the temporary file cannot be created
  store.SetInt("sound_value", 0);
  // The failed save keeps the change marked as unsaved. That lets the later Save write the 0
  // without another SetInt.
  EXPECT_FALSE(store.Save().ok());
  EXPECT_TRUE(store.unsaved());
  EXPECT_EQ(ReadWholeFile(path_).value(), saved);

  fs::remove(path_ + ".tmp");
  ASSERT_TRUE(store.Save().ok());
  EXPECT_EQ(PlayerPrefsStore(path_).GetInt("sound_value", -1), 0);
}

TEST_F(PlayerPrefsStoreTest, a_damaged_file_loads_empty_is_kept_aside_and_logged) {
  // An empty file counts as damaged, unlike an absent one. The others are broken JSON, a root that
  // is not an object, unsupported value types, and 4294967296, which is 2 to the power 32 and too
  // big for an int.
  const char* damaged[] = {"",
                           "{\"a\":",
                           "not json",
                           "[1,2]",
                           R"({"a":true})",
                           R"({"a":null})",
                           R"({"a":[1]})",
                           R"({"a":4294967296})"};
  for (const char* bytes : damaged) {
    WriteRaw(bytes);
    // Set up before the store, so that it catches what loading logs.
    LogCapture log;
    PlayerPrefsStore store(path_);
    EXPECT_FALSE(store.HasKey("a")) << bytes;
    EXPECT_EQ(log.Count("[PlayerPrefs] damaged settings file"), 1u) << bytes;
    // The path is the same in each round, so the copy set aside has to replace the one from the
    // round before.
    EXPECT_EQ(ReadWholeFile(path_ + ".damaged").value(), bytes);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save().ok());
    EXPECT_EQ(PlayerPrefsStore(path_).GetInt("a"), 1) << bytes;
  }
}

}  // namespace
}  // namespace zelvaro
