// Runs the built `zelvaro` program with no display, as a headless machine or a CI job would.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Screenshot.h"

namespace zelvaro {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
// The GL driver keeps allocations past exit in libraries it unloads; sanitizer builds must not
// count them as the client's.
constexpr const char* kVirtualDisplay =
    "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "
    "xvfb-run -a -s '-screen 0 2560x1440x24' ";

// Runs the client (by default with no display) with a private data directory.
Outcome RunClient(const std::string& arguments, const std::string& prefix = kNoDisplay) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "zelvaro-client-test";
  const std::string command = prefix +
                              std::string(ZELVARO_BINARY_DIR) + "/apps/zelvaro --data-dir " +
                              data.string() + " " + arguments + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.output += buffer.data();
  const int status = pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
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

}  // namespace
}  // namespace zelvaro
