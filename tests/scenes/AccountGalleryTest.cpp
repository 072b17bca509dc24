// The account gallery's pages load headless and show the panel each one opens.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Text.h"
#include "scenes/AccountGalleryScene.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

// Each row pairs a gallery scene with a widget that only counts as found once the page's own panel
// is up, so a scene that loads but opens nothing still fails.
TEST(AccountGallery, every_page_loads_and_shows_the_panel_it_opens) {
  const std::pair<const char*, const char*> pages[] = {
      {"account_gallery", "set_username_2"},
      {"account_gallery_registered", "nulluser_name"},
      {"account_gallery_rename", "change_username_btn"},
      {"account_gallery_rename_paid", "num_gem_change_user"},
      {"account_gallery_profile", "profile_cards"},
      {"account_gallery_other_profile", "profile_cards"},
      {"account_gallery_leaderboard", "rank_row_10"},
      {"account_gallery_friends", "friend_row_3"},
      {"account_gallery_friends_guest", "set_username_signup"},
      {"account_gallery_friends_offline", "friends_net_error"},
  };
  // Equal counts are checked before any scene loads, so a page added to the catalogue without a
  // row in this table stops the test here.
  ASSERT_EQ(AccountGalleryScenes().size(), std::size(pages));
  RegisterScenes();
  for (const auto& [scene, widget] : pages) {
    const auto folder = std::filesystem::temp_directory_path() / ("zelvaro-account-gallery-" + std::to_string(::getpid()));
    // The process id alone names the folder, so all rows share it; clearing it first makes each
    // page start without the state saved by the page before.
    std::filesystem::remove_all(folder);
    {
      AppSettings settings;
      settings.dataDirectory = folder.string();
      App app(settings);
      // The static calls below take no app, so they need this scope; the inner block ends both
      // scope and app before the folder is removed.
      App::Scope scope(app);
      auto load = SceneManager::LoadSceneAsync(scene);
      // Thirty steps of 1/60 s give the load half a second of app time, whatever the real time
      // spent.
      for (int frame = 0; frame < 30; ++frame) app.Step(1.0f / 60);
      ASSERT_TRUE(load->isDone()) << scene;
      EXPECT_NE(GameObject::Find(widget), nullptr) << scene << " shows " << widget;
      if (std::string(scene) == "account_gallery_other_profile") {
        EXPECT_EQ(GameObject::Find("profile_username")->GetComponent<Text>()->text, "سارا_گلزن");
      }
    }
    std::filesystem::remove_all(folder);
  }
}

}  // namespace
}  // namespace zelvaro
