/*
 * Holds three sources of a Theme to the same look: a freshly built one, one loaded from the
 * shipped files, and one whose loads all failed. The first test spells out the default values, and
 * ExpectSameTheme then compares the other two with a default Theme. The last test covers the
 * fallback answers for unknown names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ArtPaths.h"
#include "common/base/Log.h"
#include "engine/art/Theme.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;

// Compares a sample of names, not whole themes. A name unknown to both sides would pass unnoticed,
// since both would give the same fallback, so list only names that exist.
void ExpectSameTheme(const Theme& a, const Theme& b) {
  for (const char* role : {"grass_light", "panel", "button_primary", "rarity_rare", "league_4",
                           "letterbox", "skin_6"}) {
    EXPECT_EQ(a.color(role), b.color(role)) << role;
  }
  for (const char* style : {"title", "button", "body", "small", "score", "clock"}) {
    EXPECT_EQ(a.text(style), b.text(style)) << style;
  }
  for (const char* metric : {"panel_radius", "button_radius", "outline", "shadow", "icon",
                             "hit_icon", "match_button", "move_pad_width"}) {
    EXPECT_EQ(a.metric(metric), b.metric(metric)) << metric;
  }
}

TEST(Theme, DefaultsAreTheLook) {
  Theme theme;
  struct Case {
    const char* name;
    FontWeight weight;
    float size;
    float outline;
  } cases[] = {{"title", FontWeight::Bold, 64, 0},  {"button", FontWeight::Bold, 44, 0},
               {"body", FontWeight::Regular, 36, 0}, {"small", FontWeight::Regular, 28, 0},
               {"score", FontWeight::Bold, 96, 4},  {"clock", FontWeight::Bold, 56, 4}};
  for (const Case& c : cases) {
    TextStyle style = theme.text(c.name);
    EXPECT_EQ(style.font, "Noto Sans Arabic") << c.name;
    EXPECT_EQ(style.weight, c.weight) << c.name;
    EXPECT_EQ(style.size, c.size) << c.name;
    EXPECT_EQ(style.outlineWidth, c.outline) << c.name;
    EXPECT_EQ(style.color, Color::White()) << c.name;
  }
  EXPECT_EQ(theme.metric("panel_radius"), 28);
  EXPECT_EQ(theme.metric("move_pad_width"), 420);
  EXPECT_EQ(theme.color("button_primary"), *Color::FromHex("#FF9F1C"));
}

TEST(Theme, ShippedFilesGiveTheDefaults) {
  Theme loaded;
  Result<void> result = loaded.Load(testing::AssetsDirectory());
  ASSERT_TRUE(result.ok()) << result.error().message;
  ExpectSameTheme(loaded, Theme{});
}

TEST(Theme, MissingOrBrokenFilesAreErrorsAndKeepTheDefaults) {
  fs::path folder = fs::temp_directory_path() / "zelvaro-theme-test";
  fs::remove_all(folder);
  fs::create_directories(folder);
  Theme theme;
  // The folder is still empty, so this is the case of missing files.
  EXPECT_FALSE(theme.Load(folder).ok());
  // With a good palette in place, the failures that follow can only come from theme.json.
  fs::copy_file(testing::AssetsDirectory() / "palette.json", folder / "palette.json");
  // In turn: JSON that is cut off, an unknown weight, a colour role that does not exist, and a
  // string where a number belongs.
  for (const char* text : {"{", R"({"text": {"title": {"weight": "Heavy"}}})",
                           R"({"text": {"title": {"color": "no_such_role"}}})",
                           R"({"metrics": {"icon": "big"}})"}) {
    // Opening the stream truncates the file, so each text replaces the one before it, and the
    // temporary closes before Load reads.
    std::ofstream(folder / "theme.json") << text;
    EXPECT_FALSE(theme.Load(folder).ok()) << text;
  }
  // The same Theme has been through five failed loads, so a value applied before an error was
  // found would show up here.
  ExpectSameTheme(theme, Theme{});
  fs::remove_all(folder);
}

TEST(Theme, UnknownNamesAnswerVisiblyAndAreLoggedOnce) {
  Theme theme;
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(theme.color("grass_lihgt"), (Color{1, 0, 1, 1}));
    EXPECT_EQ(theme.metric("no_metric"), 0);
    // An unknown style falls back to the body style, so the text stays readable.
    EXPECT_EQ(theme.text("no_style"), theme.text("body"));
  }
  EXPECT_EQ(log.Count("[Theme] unknown colour grass_lihgt"), 1u);
  EXPECT_EQ(log.Count("[Theme] unknown metric no_metric"), 1u);
  EXPECT_EQ(log.Count("[Theme] unknown text style no_style"), 1u);
}

}  // namespace
}  // namespace zelvaro
