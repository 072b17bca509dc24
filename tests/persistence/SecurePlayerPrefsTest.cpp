/*
 * Runs the prefs store inside real App objects, with the app's thread pool, clock and files under
 * a temporary directory. Most checks decrypt the file on disk instead of asking the store, so they
 * show what a later start would load. Save() only starts a write: the pool has to finish it and a
 * frame has to run before isSaving() turns false, and FinishSave does both in that order. Pause,
 * loss of focus and quitting are checked without that help, because their saves must be on disk
 * when the call returns.
 */
#include "persistence/SecurePlayerPrefs.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/ThreadPool.h"
#include "persistence/PrefsFileImage.h"
#include "persistence/SavedStateKeys.h"
#include "tests/persistence/PrefsTestSupport.h"

namespace zelvaro {
namespace {

using testing::ReadBytes;
using testing::TemporaryDirectory;

class SecurePlayerPrefsTest : public ::testing::Test {
 protected:
  // The directory depends only on the name, so a second app made with the same name opens the
  // files the first one left.
  std::unique_ptr<App> MakeApp(const std::string& name) {
    AppSettings settings;
    settings.name = name;
    settings.dataDirectory = (root.path() / name).string();
    return std::make_unique<App>(settings);
  }
  // Derives the keys from the default identifier and default derivation settings, which fits
  // MakeApp because it changes neither. A file that cannot be decrypted with them gives an empty
  // map, not a test failure.
  PrefMap DiskContents(const std::string& name) {
    const PrefsKeys keys = CachedPrefsKeys(AppSettings{}.identifier, {}).value();
    Result<PrefMap> map =
        LoadFromEncryptedBytes(ReadBytes(PrefsPaths::In(root.path() / name).main), keys);
    return map.ok() ? std::move(map).value() : PrefMap();
  }
  // Lets the pool finish the save in flight and the next frame run its continuation.
  static void FinishSave(App& app, float seconds = 0.0f) {
    // The wait has to come first: a frame stepped while the worker is still writing could find no
    // continuation to run, and the save would still count as in flight.
    app.threadPool().WaitIdle();
    app.Step(seconds);
  }

  // A fixture member outlives the apps created in the test bodies, so the directory still exists
  // while they shut down.
  TemporaryDirectory root;
};

TEST_F(SecurePlayerPrefsTest, gives_every_app_its_own_store_in_its_data_directory) {
  auto server = MakeApp("server");
  auto phone = MakeApp("phone");
  {
    App::Scope scope(*phone);
    SecurePlayerPrefs::Set(saved_state::Coins(), 5000);
    SecurePlayerPrefs::Mark(saved_state::OneTimeLogin());
    SecurePlayerPrefs::Mark(saved_state::FirstStartEconomy());
  }
  {
    App::Scope scope(*server);
    EXPECT_EQ(SecurePlayerPrefs::Get(saved_state::Coins()), 0);
    EXPECT_FALSE(SecurePlayerPrefs::Has(saved_state::OneTimeLogin()));
  }
  App::Scope scope(*phone);
  // Reads the marks back by their raw names to pin the stored form, after the server's scope has
  // ended and the phone is current again.
  EXPECT_EQ(SecurePlayerPrefs::GetString("one_time_login", ""), "ok");
  EXPECT_EQ(SecurePlayerPrefs::GetInt("isup@#", 0), 1);
  EXPECT_NE(GameObject::Find("[SecurePlayerPrefs]"), nullptr);
}

TEST_F(SecurePlayerPrefsTest, saves_on_the_pool_and_finishes_on_the_main_thread) {
  auto app = MakeApp("phone");
  PrefsStore& store = SecurePlayerPrefs::Of(*app);
  store.SetInt("level", 4);
  store.Save();
  EXPECT_TRUE(store.isSaving());
  FinishSave(*app);
  EXPECT_FALSE(store.isSaving());
  EXPECT_EQ(DiskContents("phone").Find("level")->IntVal, 4);
}

TEST_F(SecurePlayerPrefsTest, runner_starts_one_follow_up_save_no_sooner_than_0_9_s_after_a_save) {
  auto app = MakeApp("phone");
  PrefsStore& store = SecurePlayerPrefs::Of(*app);
  // Sets the clock to 1.0 s. The save then finishes in a 0.5 s step, which puts its end at 1.5 s.
  app->Step(1.0f);
  store.SetInt("a", 1);
  store.Save();
  // The first save already holds a = 1, so the value 2 can only reach the disk through the
  // follow-up. The three Save() calls made meanwhile must merge into that single one.
  store.SetInt("a", 2);
  store.Save();
  store.Save();
  store.Save();
  FinishSave(*app, 0.5f);
  const double ended = store.lastSaveTime();
  EXPECT_NEAR(ended, 1.5, 1e-6);
  // Eight frames of 0.1 s reach 2.3 s, only 0.8 s after the save ended. The ninth reaches 2.4 s,
  // and the follow-up starts.
  for (int frame = 0; frame < 8; ++frame) {
    app->Step(0.1f);
    EXPECT_FALSE(store.isSaving()) << "at " << app->realtimeSinceStartup();
  }
  app->Step(0.1f);
  EXPECT_TRUE(store.isSaving());
  FinishSave(*app, 0.1f);
  EXPECT_EQ(DiskContents("phone").Find("a")->IntVal, 2);
  // Three more seconds, over three times the gap, show that no further save was queued.
  for (int frame = 0; frame < 30; ++frame) {
    app->Step(0.1f);
    EXPECT_FALSE(store.isSaving());
  }
}

// Blocking saves race real pool writes here; whichever reaches the disk last, the file must be
// whole and hold the snapshot taken last.
TEST_F(SecurePlayerPrefsTest, a_blocking_save_during_a_pool_write_leaves_the_later_snapshot) {
  auto app = MakeApp("phone");
  PrefsStore& store = SecurePlayerPrefs::Of(*app);
  // Each round gives the odd number to the pool save and the next even one to the blocking save,
  // ending with 39 and 40. The file must hold the even one even if the pool write finishes later.
  for (int generation = 1; generation <= 40; generation += 2) {
    store.SetInt("generation", generation);
    store.Save();
    store.SetInt("generation", generation + 1);
    ASSERT_TRUE(store.SaveBlocking().ok());
    FinishSave(*app, 1.0f);
    EXPECT_EQ(DiskContents("phone").Find("generation")->IntVal, generation + 1);
  }
}

TEST_F(SecurePlayerPrefsTest, saves_when_the_app_is_paused_loses_focus_or_quits) {
  auto app = MakeApp("phone");
  PrefsStore& store = SecurePlayerPrefs::Of(*app);
  app->Step(0.0f);
  store.SetInt("a", 1);
  app->SimulatePause(true);
  EXPECT_EQ(DiskContents("phone").Find("a")->IntVal, 1);
  store.SetInt("a", 2);
  // Coming back from a pause must not save: the file still holds 1 although the store already has
  // 2.
  app->SimulatePause(false);
  EXPECT_EQ(DiskContents("phone").Find("a")->IntVal, 1);
  app->SimulateFocus(false);
  EXPECT_EQ(DiskContents("phone").Find("a")->IntVal, 2);
  store.SetInt("a", 3);
  app->Quit();
  EXPECT_EQ(DiskContents("phone").Find("a")->IntVal, 3);
}

TEST_F(SecurePlayerPrefsTest, reads_its_files_with_the_configured_key_derivation) {
  SecurePrefsSettings settings;
  settings.key_derivation.salt = "Other0Salt12";
  {
    auto app = MakeApp("phone");
    // Configure comes before the first Of() in both apps, so the store is opened with the other
    // salt from the start.
    SecurePlayerPrefs::Configure(*app, settings);
    SecurePlayerPrefs::Of(*app).SetInt("a", 7);
    app->Quit();
  }
  // Decryption with the default salt is meant to fail here, so console logging is off just for
  // that read.
  Logger::SetConsoleEnabled(false);
  EXPECT_EQ(DiskContents("phone").size(), 0u);  // not readable with the default salt
  Logger::SetConsoleEnabled(true);
  auto again = MakeApp("phone");
  SecurePlayerPrefs::Configure(*again, settings);
  EXPECT_EQ(SecurePlayerPrefs::Of(*again).GetInt("a", 0), 7);
}

// Nothing waits for the pool here: destroying the app right after Save() has to let the write
// finish, or the 9 would be lost.
TEST_F(SecurePlayerPrefsTest, waits_for_a_save_in_flight_when_the_app_is_destroyed) {
  {
    auto app = MakeApp("phone");
    PrefsStore& store = SecurePlayerPrefs::Of(*app);
    store.SetInt("a", 9);
    store.Save();
  }
  EXPECT_EQ(DiskContents("phone").Find("a")->IntVal, 9);
}

}  // namespace
}  // namespace zelvaro
