/*
 * Checks how command lines are turned into client options, without starting the client. The tests
 * hand plain argument lists to one helper, which builds the argc and argv pair the parser takes.
 * They then look either at the parsed values or at the refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/zelvaro/ClientOptions.h"

namespace zelvaro {
namespace {

Result<ClientOptions> Parse(std::vector<std::string> arguments) {
  // The program name goes in first, as argv[0], so the listed arguments start at index 1 as they
  // do in a real main.
  arguments.insert(arguments.begin(), "zelvaro");
  std::vector<char*> argv;
  // The pointers lead into the strings' own buffers, so they are collected only after the insert
  // above, which may move the strings. They stay good until the function returns.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return ParseClientOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(ClientOptions, no_options_mean_the_window_and_screenshot_options_are_read) {
  Result<ClientOptions> plain = Parse({});
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain.value().headless);
  EXPECT_TRUE(plain.value().screenshot.path.empty());

  Result<ClientOptions> shot =
      Parse({"--screenshot", "out.png", "--scene", "ui_gallery", "--size", "1920x1080", "--frames", "5"});
  ASSERT_TRUE(shot.ok()) << shot.error().message;
  EXPECT_EQ(shot.value().screenshot.path, "out.png");
  EXPECT_EQ(shot.value().screenshot.scene, "ui_gallery");
  EXPECT_EQ(shot.value().screenshot.width, 1920);
  EXPECT_EQ(shot.value().screenshot.height, 1080);
  EXPECT_EQ(shot.value().screenshot.frames, 5);

  // Only the path is given here: the frame count falls back to 30 and the scene stays empty.
  Result<ClientOptions> defaults = Parse({"--screenshot", "out.png"});
  ASSERT_TRUE(defaults.ok());
  EXPECT_EQ(defaults.value().screenshot.frames, 30);
  EXPECT_TRUE(defaults.value().screenshot.scene.empty());
}

TEST(ClientOptions, malformed_or_misplaced_screenshot_options_are_refused) {
  // Options that are fine alone are refused in the wrong company: a size or scene without a
  // screenshot, a screenshot together with headless. In "0x1080" the width is zero.
  const std::vector<std::vector<std::string>> bad = {
      {"--screenshot"},
      {"--screenshot", ""},
      {"--screenshot", "a.png", "--size", "1920"},
      {"--screenshot", "a.png", "--size", "0x1080"},
      {"--screenshot", "a.png", "--size", "1920x1080x3"},
      {"--screenshot", "a.png", "--frames", "0"},
      {"--screenshot", "a.png", "--frames", "many"},
      {"--size", "1920x1080"},
      {"--scene", "menu1_online"},
      {"--screenshot", "a.png", "--headless"},
      {"--tour", "--data-dir", "d"},
      {"--headless", "--tour"},
      {"--headless", "--tour", "--bot", "--data-dir", "d"},
      {"--headless", "--screenshots", "p", "--data-dir", "d"},
      {"--headless", "--tour", "--data-dir", "d", "--screenshots"},
  };
  for (const auto& arguments : bad) {
    std::string joined;
    for (const std::string& argument : arguments) joined += argument + " ";
    EXPECT_FALSE(Parse(arguments).ok()) << joined;
  }
}

TEST(ClientOptions, the_usage_names_every_option) {
  const std::string usage = kClientUsage;
  for (const char* option : {"--help", "--headless", "--data-dir", "--bot", "--screenshot", "--scene",
                             "--size", "--frames", "--connect", "--side", "--credential-stdin", "--tour",
                             "--screenshots"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace zelvaro
