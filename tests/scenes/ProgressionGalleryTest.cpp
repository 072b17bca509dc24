/*
 * Tests the progression gallery scenes in two ways: in process, by loading pages headless and
 * finding or pressing named objects, and out of process, by running the built game under a virtual
 * display and counting exact colours in its screenshot. The in-process tests go through a page
 * object that owns an App and its data folder and opens an App::Scope around lookups. Both ways
 * start from a scratch folder that is emptied first, so saved state from an earlier run cannot
 * change the balances or panels being checked.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/PressByName.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"
#include "scenes/ProgressionGalleryScene.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

// The process id keeps parallel test processes apart. Within one process the same name gives the
// same path, so two holders of one name must not be alive together.
std::filesystem::path ScratchFolder(const std::string& name) {
  auto folder = std::filesystem::temp_directory_path() /
                ("zelvaro-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  return folder;
}

// Loads a gallery page headless over a fresh data folder and runs its first frames.
class GalleryPage {
 public:
  explicit GalleryPage(const std::string& scene) : folder_(ScratchFolder("gallery-page")) {
    RegisterScenes();
    AppSettings settings;
    settings.dataDirectory = folder_.string();
    app_ = std::make_unique<App>(settings);
    App::Scope scope(*app_);
    // The load is asynchronous and advances as frames are stepped: 30 frames of 1/60 s give it
    // half a second of game time. The outcome is stored because a gtest ASSERT cannot be used in a
    // constructor; the test asserts loaded() instead.
    auto load = SceneManager::LoadSceneAsync(scene);
    for (int frame = 0; frame < 30; ++frame) app_->Step(1.0f / 60);
    loaded_ = load->isDone();
  }
  ~GalleryPage() {
    // The app has to go before its data folder, or it could still be using files there while they
    // are removed.
    app_.reset();
    std::filesystem::remove_all(folder_);
  }
  bool loaded() const { return loaded_; }
  bool Shown(const char* name) {
    App::Scope scope(*app_);
    return GameObject::Find(name) != nullptr;
  }
  App& app() { return *app_; }
  // Presses by name, then runs the frame that shows what the press changed.
  bool Press(const char* name) {
    // The frame runs even if the press failed; the returned value is the result of the press
    // alone.
    const bool pressed = ui::Press(*app_, name).ok();
    app_->Step(1.0f / 60);
    return pressed;
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<App> app_;
  bool loaded_ = false;
};

TEST(ProgressionGallery, every_page_loads_and_shows_the_panel_it_opens) {
  const std::pair<const char*, const char*> pages[] = {
      {"progression_gallery", "CardSelected"},
      {"progression_gallery_card_info", "CardInfo"},
      {"progression_gallery_card_level_up", "CardLevelUp"},
      {"progression_gallery_packs", "PackSlot4"},
      {"progression_gallery_pack_dialog", "PackDialog"},
      {"progression_gallery_opening", "OpeningCard"},
      {"progression_gallery_summary", "OpeningSummary"},
      {"progression_gallery_ladder", "LeagueGift18View"},
      {"progression_gallery_crowns", "FreeGift60View"},
      {"progression_gallery_shop", "img"},
      {"progression_gallery_reward", "rewie_coin"},
      {"progression_gallery_level_up", "info_level_up"},
      {"progression_gallery_result", "victory"},
  };
  // Ties the table to the catalogue: a page added there without a row here fails at once. Just the
  // counts are compared, so the names still have to be kept in step by hand.
  ASSERT_EQ(ProgressionGalleryScenes().size(), std::size(pages));
  for (const auto& [scene, panel] : pages) {
    // The page is destroyed at the end of each round, which frees the shared folder name before
    // the next page takes it.
    GalleryPage page(scene);
    ASSERT_TRUE(page.loaded()) << scene;
    EXPECT_TRUE(page.Shown(panel)) << scene << " shows " << panel;
  }
}

// The shop page holds the 1500-coin offer open with 40 gems: too few, so its button only closes;
// the 300-coin offer then pays.
TEST(ProgressionGallery, its_panels_answer_presses_over_the_sample_profile) {
  GalleryPage page("progression_gallery_shop");
  auto balance = [&page] {
    App::Scope scope(page.app());
    return std::pair{SecurePlayerPrefs::Get(saved_state::Coins()), SecurePlayerPrefs::Get(saved_state::Gems())};
  };
  ASSERT_TRUE(page.Press("button_buy_coin"));
  // The sample profile starts at 1200 coins and 40 gems, and the refused purchase must leave both
  // as they were.
  EXPECT_EQ(balance(), std::pair(1200, 40));
  EXPECT_FALSE(page.Shown("img"));
  ASSERT_TRUE(page.Press("ShopOffer300"));
  ASSERT_TRUE(page.Press("button_buy_coin"));
  // 1200 + 300 = 1500 coins, paid with 15 gems: 40 - 15 = 25.
  EXPECT_EQ(balance(), std::pair(1500, 25));
}

struct Shot {
  // Stays -1 when the command could not be started or did not end by a normal exit, so a
  // comparison with 0 fails in those cases too.
  int exitCode = -1;
  std::string output;
};

Shot RunScreenshot(const std::string& scene, const std::string& path) {
  const std::filesystem::path data = ScratchFolder("gallery-shot");
  // Clearing the two display variables makes the game open on the virtual X display instead of the
  // desktop's own; -a picks a free display number. Error output is folded into the pipe so that a
  // failing test can print it.
  const std::string command =
      "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "
      "xvfb-run -a -s '-screen 0 1920x1080x24' " + std::string(ZELVARO_BINARY_DIR) +
      "/apps/zelvaro --data-dir " + data.string() + " --screenshot " + path + " --scene " + scene +
      " --size 1920x1080 --frames 30 2>&1";
  Shot shot;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return shot;
  // Lines longer than the buffer arrive in pieces and are joined again by appending. Reading to
  // the end before pclose keeps the child from blocking on a full pipe.
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) shot.output += buffer.data();
  const int status = pclose(pipe);
  shot.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::filesystem::remove_all(data);
  return shot;
}

// Samples every second pixel both ways, a quarter of the picture: 1920x1080 gives 960 x 540 =
// 518400 samples, so a count of 300 stands for about 1200 pixels. The match is exact, so blended
// edge pixels do not count.
int CountColour(const PixelImage& image, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  int count = 0;
  for (int y = 0; y < image.height; y += 2) {
    for (int x = 0; x < image.width; x += 2) {
      const std::uint8_t* p = image.pixel(x, y);
      count += p[0] == r && p[1] == g && p[2] == b;
    }
  }
  return count;
}

// The card screen on a 16:9 screen, drawn from the art: its panel, the level badges of the
// cards and the frames of all three rarities.
TEST(ProgressionGallery, the_card_screen_screenshot_draws_its_panels_and_cards) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zelvaro-progression-" + std::to_string(::getpid()) + ".png"))
          .string();
  const Shot shot = RunScreenshot(kProgressionGallerySceneName, path);
  ASSERT_EQ(shot.exitCode, 0) << shot.output;
  auto image = ReadPng(path);
  // Removed before the result is checked, so a picture that cannot be read leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(image.ok()) << image.error().message;
  const PixelImage& picture = image.value();
  ASSERT_EQ(picture.width, 1920);
  ASSERT_EQ(picture.height, 1080);
  EXPECT_GT(CountColour(picture, 0x24, 0x3B, 0x55), 20000) << "the screen's panel";
  EXPECT_GT(CountColour(picture, 0xFF, 0xD1, 0x66), 300) << "the cards' level badges";
  EXPECT_GT(CountColour(picture, 0xA4, 0x5C, 0xF2), 300) << "epic frames";
  EXPECT_GT(CountColour(picture, 0xF2, 0xB1, 0x34), 300) << "rare frames";
  EXPECT_GT(CountColour(picture, 0x8F, 0xA3, 0xB8), 300) << "common frames";
}

}  // namespace
}  // namespace zelvaro
