/*
 * Checks the static settings interface on top of the per-app store. Plain calls act on the app
 * whose Scope is active, while Of names an app directly. Files are read back through separate
 * stores to see what really reached the disk. Catalogue keys add a type and a default to the plain
 * names.
 */
#include "persistence/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/base/Uuid.h"
#include "engine/App.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefsStore.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(root_); }

  AppSettings SettingsFor(const std::string& name) {
    AppSettings settings;
    settings.name = name;
    settings.dataDirectory = (root_ / name).string();
    return settings;
  }

  // Only a path with a unique name; each app gets a subdirectory named after it, so two apps in
  // one process do not share a file.
  fs::path root_ = fs::temp_directory_path() / ("zelvaro-playerprefs-" + NewUuid().value());
};

TEST_F(PlayerPrefsTest, each_app_keeps_its_own_file_in_its_data_directory) {
  App first(SettingsFor("client1"));
  App second(SettingsFor("client2"));
  {
    App::Scope scope(first);
    PlayerPrefs::SetString("choise_pl_online", "player1");
    PlayerPrefs::SetInt("match_port", 7001);
    EXPECT_TRUE(PlayerPrefs::Save());
  }
  {
    // Switching the scope switches the store: the port set under the first app is absent here.
    App::Scope scope(second);
    EXPECT_FALSE(PlayerPrefs::HasKey("match_port"));
    PlayerPrefs::SetString("choise_pl_online", "player2");
    EXPECT_TRUE(PlayerPrefs::Save());
  }
  EXPECT_TRUE(fs::exists(root_ / "client1" / PlayerPrefs::kFileName));
  EXPECT_EQ(PlayerPrefsStore((root_ / "client1" / PlayerPrefs::kFileName).string())
                .GetString("choise_pl_online"),
            "player1");
  // Works after both scopes have ended, because the app is passed in. The port falls back to 8888,
  // as only the first app set one.
  EXPECT_EQ(PlayerPrefs::Of(second).GetString("choise_pl_online"), "player2");
  EXPECT_EQ(PlayerPrefs::Of(second).GetInt("match_port", 8888), 8888);
}

TEST_F(PlayerPrefsTest, pausing_or_quitting_the_app_saves_pending_changes) {
  const fs::path file = root_ / "phone" / PlayerPrefs::kFileName;
  App app(SettingsFor("phone"));
  PlayerPrefs::Of(app).SetFloat("music_value", 0.5f);
  // No Save is called in this test, so the value can reach the file only through the pause.
  app.SimulatePause(true);
  EXPECT_EQ(PlayerPrefsStore(file.string()).GetFloat("music_value"), 0.5f);
  // Changed again after the pause, so that quitting has something new of its own to write.
  PlayerPrefs::Of(app).SetFloat("music_value", 0.25f);
  app.Quit();
  EXPECT_EQ(PlayerPrefsStore(file.string()).GetFloat("music_value"), 0.25f);
}

TEST_F(PlayerPrefsTest, catalogue_keys_read_their_default_until_set_and_write_under_their_name) {
  App app(SettingsFor("phone"));
  App::Scope scope(app);
  EXPECT_EQ(PlayerPrefs::Get(plain_settings::ChoisePlOnline()), "player1");
  EXPECT_EQ(PlayerPrefs::Get(plain_settings::MatchPort()), 7777);
  // WithDefault replaces the default for this read. Reading stores nothing, so Has is still false
  // after these calls.
  EXPECT_EQ(PlayerPrefs::Get(plain_settings::MatchPort().WithDefault(8888)), 8888);
  EXPECT_FALSE(PlayerPrefs::Has(plain_settings::MatchPort()));

  PlayerPrefs::Set(plain_settings::ChoisePlOnline(), "player2");
  PlayerPrefs::Set(plain_settings::MatchPort(), 7001);
  PlayerPrefs::Set(plain_settings::MusicValue(), 0.5f);
  EXPECT_EQ(PlayerPrefs::Get(plain_settings::ChoisePlOnline()), "player2");
  // Reading by plain name shows that the catalogue key and the string refer to the same entry.
  EXPECT_EQ(PlayerPrefs::GetInt("match_port"), 7001);
  EXPECT_EQ(PlayerPrefs::GetFloat("music_value"), 0.5f);

  // Deleting removes the stored entry, and the key's own default of 7777 shows through again.
  PlayerPrefs::Delete(plain_settings::MatchPort());
  EXPECT_FALSE(PlayerPrefs::HasKey("match_port"));
  EXPECT_EQ(PlayerPrefs::Get(plain_settings::MatchPort()), 7777);
}

}  // namespace
}  // namespace zelvaro
