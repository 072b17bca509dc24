// Runs the built `zelvaro` program with no display, as a headless machine or a CI job would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/Screenshot.h"
#include "tests/apps/CommandOutcome.h"

namespace zelvaro {
namespace {

constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
// The GL driver keeps allocations past exit in libraries it unloads; sanitizer builds must not
// count them as the client's.
constexpr const char* kVirtualDisplay =
    "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "
    "xvfb-run -a -s '-screen 0 2560x1440x24' ";

// Runs the client (by default with no display) with a private data directory.
Outcome RunClient(const std::string& arguments, const std::string& prefix = kNoDisplay) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("zelvaro-client-test-" + std::to_string(::getpid()));
  return RunCommand(prefix + std::string(ZELVARO_BINARY_DIR) + "/apps/zelvaro --data-dir " +
                    data.string() + " " + arguments + " 2>&1");
}

TEST(ClientProgram, without_a_display_the_window_run_says_so_in_one_line_and_points_at_headless) {
  const Outcome outcome = RunClient("");
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.output.find("no display"), std::string::npos) << outcome.output;
  EXPECT_NE(outcome.output.find("--headless"), std::string::npos) << outcome.output;
}

TEST(ClientProgram, a_screenshot_without_a_display_renders_offscreen_at_the_asked_size) {
  const std::string path = (std::filesystem::temp_directory_path() / "zelvaro-offscreen.png").string();
  std::filesystem::remove(path);
  const Outcome outcome = RunClient("--screenshot " + path + " --size 640x360 --frames 3");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  auto image = ReadPng(path);
  ASSERT_TRUE(image.ok()) << image.error().message;
  EXPECT_EQ(image.value().width, 640);
  EXPECT_EQ(image.value().height, 360);
  std::filesystem::remove(path);

  const Outcome unknown = RunClient("--screenshot " + path + " --scene no_such_scene");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.output.find("no_such_scene"), std::string::npos) << unknown.output;
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ClientProgram, a_screenshot_on_a_display_draws_in_a_window) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
  const std::string path = (std::filesystem::temp_directory_path() / "zelvaro-window.png").string();
  std::filesystem::remove(path);
  const Outcome outcome =
      RunClient("--screenshot " + path + " --size 1920x1080 --frames 2", kVirtualDisplay);
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("in a window"), std::string::npos) << outcome.output;
  auto image = ReadPng(path);
  ASSERT_TRUE(image.ok()) << image.error().message;
  EXPECT_EQ(image.value().width, 1920);
  EXPECT_EQ(image.value().height, 1080);
  std::filesystem::remove(path);
}

bool Black(const PixelImage& image, int x, int y) {
  const std::uint8_t* p = image.pixel(x, y);
  return p[0] < 8 && p[1] < 8 && p[2] < 8;
}

// The widget gallery on a 16:9 screen: letterboxed above and below, widgets drawn in the theme's
// colours inside.
TEST(ClientProgram, the_gallery_screenshot_is_letterboxed_and_shows_its_widgets) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("zelvaro-gallery-" + std::to_string(::getpid()) + ".png")).string();
  const Outcome outcome = RunClient(
      "--screenshot " + path + " --scene ui_gallery --size 1920x1080 --frames 3", kVirtualDisplay);
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  auto image = ReadPng(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(image.ok()) << image.error().message;
  const PixelImage& shot = image.value();
  ASSERT_EQ(shot.width, 1920);
  ASSERT_EQ(shot.height, 1080);
  // 1920 x 1080 shows the 37:18 picture 934 px tall: 73 px bars above and below.
  int bar_pixels = 0, primary_button = 0, stand = 0;
  for (int x = 0; x < shot.width; ++x) {
    bar_pixels += Black(shot, x, 0) + Black(shot, x, shot.height - 1) + Black(shot, x, 70);
    for (int y = 80; y < shot.height - 80; y += 4) {
      const std::uint8_t* p = shot.pixel(x, y);
      primary_button += p[0] == 0xFF && p[1] == 0x9F && p[2] == 0x1C;  // button_primary
      stand += p[0] == 0x37 && p[1] == 0x47 && p[2] == 0x4F;           // the canvas ground
    }
  }
  EXPECT_EQ(bar_pixels, 3 * shot.width) << "the top and bottom rows are the bar colour";
  EXPECT_GT(primary_button, 100) << "the play button is drawn";
  EXPECT_GT(stand, 1000) << "the picture inside the bars is not the bar colour";
}

// The boot screen on a 16:9 screen: letterboxed above and below, its loading bar filled in the
// primary colour and its status line written on the bar's panel.
TEST(ClientProgram, the_boot_screen_screenshot_is_letterboxed_and_draws_the_bar_and_its_status) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("zelvaro-boot-" + std::to_string(::getpid()) + ".png")).string();
  const Outcome outcome = RunClient(
      "--screenshot " + path + " --scene load_game3 --size 1920x1080 --frames 30", kVirtualDisplay);
  ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
  auto image = ReadPng(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(image.ok()) << image.error().message;
  const PixelImage& shot = image.value();
  ASSERT_EQ(shot.width, 1920);
  ASSERT_EQ(shot.height, 1080);
  int bar_pixels = 0;
  for (int x = 0; x < shot.width; ++x) {
    bar_pixels += Black(shot, x, 0) + Black(shot, x, shot.height - 1) + Black(shot, x, 70);
  }
  EXPECT_EQ(bar_pixels, 3 * shot.width) << "the top and bottom rows are the bar colour";
  // Rows crossing the loading bar's panel hold mostly the panel's colours (its fill, the bar's
  // well); in them, the bar's fill and the status line's white letters.
  int panel_rows = 0, fill = 0, letters = 0;
  for (int y = 80; y < shot.height - 80; ++y) {
    int panel = 0;
    for (int x = 360; x < shot.width - 360; ++x) {
      const std::uint8_t* p = shot.pixel(x, y);
      panel += (p[0] == 0x24 && p[1] == 0x3B && p[2] == 0x55) ||  // panel
               (p[0] == 0x16 && p[1] == 0x28 && p[2] == 0x3D);    // the bar's well
    }
    if (panel < 400) continue;
    ++panel_rows;
    for (int x = 360; x < shot.width - 360; ++x) {
      const std::uint8_t* p = shot.pixel(x, y);
      fill += p[0] == 0xFF && p[1] == 0x9F && p[2] == 0x1C;        // button_primary
      letters += p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;     // panel_text
    }
  }
  EXPECT_GT(panel_rows, 100) << "the loading bar's panel is drawn";
  EXPECT_GT(fill, 500) << "the bar shows its progress";
  EXPECT_GT(letters, 300) << "the status line is written";
}

}  // namespace
}  // namespace zelvaro
