/*
 * Packs small SVG files from a temporary art folder into a FakeTextureStore, whose pages can be
 * read back, and compares the pixels under each sprite's uv rectangle with the colours that were
 * asked for. ArtFolder and Square make the input, Load turns it into pages, and PixelAt turns a
 * sprite's uv into a page pixel. Other tests cover the answers for sprites that are missing or
 * cannot be drawn, which LogCapture shows are reported once. The last test loads the game's own
 * art instead of a made folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ArtPaths.h"
#include "FakeTextureStore.h"
#include "common/base/Log.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/SvgRasterizer.h"

namespace zelvaro {
namespace {

namespace fs = std::filesystem;
using testing::FakeTextureStore;

// A temporary assets folder: palette.json next to art/ with the given files.
class ArtFolder {
 public:
  ArtFolder() {
    // The test's name keeps the folders of different tests apart. current_test_info() is null when
    // no test is running, so an ArtFolder can only be built inside a test.
    root_ = fs::temp_directory_path() /
            ("zelvaro-art-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that ended before the destructor may have left under the same
    // name.
    fs::remove_all(root_);
    fs::create_directories(root_ / "art");
    fs::copy_file(testing::AssetsDirectory() / "palette.json", root_ / "palette.json");
  }
  ~ArtFolder() { fs::remove_all(root_); }
  void Write(const std::string& relative, const std::string& text) {
    // An ofstream does not create folders, so "sub/blue.svg" needs "sub" to exist first.
    fs::create_directories((root_ / "art" / relative).parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // is complete before a Load reads it.
    std::ofstream(root_ / "art" / relative) << text;
  }
  fs::path art() const { return root_ / "art"; }

 private:
  fs::path root_;
};

// The rectangle covers the whole image, so every point inside the sprite should have the fill
// colour. The fill can be a palette role in braces, such as "{coin}".
std::string Square(const char* fill, int side = 40) {
  std::string s = std::to_string(side);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
         "\"><rect width=\"" + s + "\" height=\"" + s + "\" fill=\"" + fill + "\"/></svg>";
}

// The page pixel under a uv point (uv y up, page rows from the top).
const std::uint8_t* PixelAt(const PixelImage& page, const RectF& uv, float u, float v) {
  // Keep u and v strictly between 0 and 1: at a uv edge lying on the page's own edge, the column
  // or row could come out one past the last.
  int x = static_cast<int>((uv.x + uv.width * u) * page.width);
  // Flips v into a row. On a page 100 pixels high, uv.y 0.2, height 0.4 and v 0.5 give 1 - 0.4 =
  // 0.6, so row 60.
  int y = static_cast<int>((1 - (uv.y + uv.height * v)) * page.height);
  return page.pixel(x, y);
}

TEST(SpriteAtlas, BeforeLoadAnswersUntexturedSpritesOfTheDefaultSize) {
  SpriteAtlas atlas;
  Sprite sprite = atlas.Get("ball");
  EXPECT_FALSE(atlas.loaded());
  EXPECT_EQ(sprite.name, "ball");
  EXPECT_EQ(sprite.texture, kNoTexture);
  EXPECT_EQ(sprite.size.x, 100);
  // Not being loaded yet is not treated as a fault. Once a Load has succeeded, an unknown name
  // does give a placeholder.
  EXPECT_FALSE(sprite.placeholder);
  EXPECT_FALSE(atlas.Has("ball"));
}

TEST(SpriteAtlas, UvPointsAtTheSpritesOwnPixels) {
  ArtFolder folder;
  folder.Write("red.svg", Square("{danger}", 40));
  folder.Write("sub/blue.svg", Square("{shirt_own}", 24));
  // Only red has an entry, so blue shows the default pivot of 0.5 below. The fourth border number
  // is the one read back as top.
  folder.Write("sprites.json", R"({"sprites": {"red": {"pivot": [0.25, 0], "border": [1, 2, 3, 4]}}})");
  FakeTextureStore store;
  SpriteAtlas atlas;
  ASSERT_TRUE(atlas.Load(folder.art(), 2, store).ok());
  // A sprite is named after its file without folder or extension, and the list goes by name: by
  // path, red.svg would come before sub/blue.svg.
  EXPECT_EQ(atlas.names(), (std::vector<std::string>{"blue", "red"}));
  EXPECT_EQ(atlas.scale(), 2);

  Sprite red = atlas.Get("red");
  EXPECT_EQ(red.size.x, 40);
  EXPECT_EQ(red.size.y, 40);
  EXPECT_EQ(red.pivot.x, 0.25f);
  EXPECT_EQ(red.border.top, 4);
  const PixelImage& page = store.image(red.texture);
  // The reported size stays at the SVG's 40 while the page holds 40 * 2 = 80 pixels, because the
  // scale changes only the detail.
  EXPECT_NEAR(red.uv.width * page.width, 80, 1e-3);
  EXPECT_NEAR(red.uv.height * page.height, 80, 1e-3);
  // The points near two opposite corners lie 0.02 * 80 = 1.6 pixels inside the edge, so a shifted
  // or upside-down rectangle would be noticed there.
  for (auto [u, v] : {std::pair{0.02f, 0.02f}, std::pair{0.98f, 0.98f}, std::pair{0.5f, 0.5f}}) {
    const std::uint8_t* pixel = PixelAt(page, red.uv, u, v);
    // These bytes are the danger colour of the copied palette.json, so a change of that role has
    // to be repeated here.
    EXPECT_EQ(pixel[0], 0xE6);
    EXPECT_EQ(pixel[1], 0x39);
    EXPECT_EQ(pixel[3], 255);
  }
  Sprite blue = atlas.Get("blue");
  const std::uint8_t* pixel = PixelAt(store.image(blue.texture), blue.uv, 0.5f, 0.5f);
  EXPECT_EQ(pixel[2], 0xD6);
  EXPECT_EQ(blue.pivot.x, 0.5f);
}

TEST(SpriteAtlas, ABrokenFileGivesThePlaceholderAndOneLogLineWhileOthersLoad) {
  ArtFolder folder;
  folder.Write("good.svg", Square("{coin}"));
  // The text ends inside the opening tag, so it can never parse as XML.
  folder.Write("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"");
  FakeTextureStore store;
  SpriteAtlas atlas;
  // The capture starts before Load because a broken file is reported while loading, not when it is
  // first asked for.
  LogCapture log;
  ASSERT_TRUE(atlas.Load(folder.art(), 1, store).ok());
  EXPECT_EQ(log.Count("[Atlas] cannot draw broken:"), 1u);

  Sprite broken = atlas.Get("broken");
  // A second Get must not add a line: the count of "broken" further down covers the load and both
  // calls.
  atlas.Get("broken");
  EXPECT_TRUE(broken.placeholder);
  EXPECT_EQ(broken.name, "broken");
  EXPECT_NE(broken.texture, kNoTexture);
  EXPECT_FALSE(atlas.Has("broken"));
  EXPECT_EQ(log.Count("broken"), 1u);
  const PixelImage& page = store.image(broken.texture);
  // A small u and a large v pick the upper left corner, since v points up.
  const std::uint8_t* corner = PixelAt(page, broken.uv, 0.05f, 0.95f);
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 0);
  EXPECT_EQ(corner[2], 255);

  EXPECT_TRUE(atlas.Has("good"));
  EXPECT_FALSE(atlas.Get("good").placeholder);
}

TEST(SpriteAtlas, AMissingNameIsLoggedOnceAndDrawnAsThePlaceholder) {
  ArtFolder folder;
  folder.Write("good.svg", Square("{coin}"));
  FakeTextureStore store;
  SpriteAtlas atlas;
  ASSERT_TRUE(atlas.Load(folder.art(), 1, store).ok());
  // Here the capture can start after Load, because a missing name is only noticed by Get.
  LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(atlas.Get("nothing_here").placeholder);
  EXPECT_EQ(log.Count("[Atlas] no sprite named nothing_here"), 1u);
}

TEST(SpriteAtlas, AnUnknownColourIsDrawnMagentaAndLogged) {
  ArtFolder folder;
  // The misspelt role is the case under test; correcting it would leave nothing to report.
  folder.Write("typo.svg", Square("{grass_lihgt}"));
  FakeTextureStore store;
  SpriteAtlas atlas;
  LogCapture log;
  ASSERT_TRUE(atlas.Load(folder.art(), 1, store).ok());
  EXPECT_EQ(log.Count("[Atlas] typo: unknown colour {grass_lihgt}"), 1u);
  Sprite typo = atlas.Get("typo");
  const std::uint8_t* pixel = PixelAt(store.image(typo.texture), typo.uv, 0.5f, 0.5f);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_EQ(pixel[2], 255);
}

TEST(SpriteAtlas, AnUnreadableFolderIsAnError) {
  FakeTextureStore store;
  SpriteAtlas atlas;
  EXPECT_FALSE(atlas.Load("/no/such/folder/art", 1, store).ok());
  EXPECT_FALSE(atlas.loaded());
}

TEST(SpriteAtlas, ReloadingReplacesThePages) {
  ArtFolder folder;
  folder.Write("good.svg", Square("{coin}"));
  FakeTextureStore store;
  SpriteAtlas atlas;
  ASSERT_TRUE(atlas.Load(folder.art(), 1, store).ok());
  std::size_t pages = store.count();
  ASSERT_TRUE(atlas.Load(folder.art(), 2, store).ok());
  // An equal count means the first load's pages did not stay in the store beside the new ones.
  EXPECT_EQ(store.count(), pages);
  // The size is still 40 although the second load drew at scale 2.
  EXPECT_EQ(atlas.Get("good").size.x, 40);
}

TEST(SpriteAtlas, LoadsTheGamesArtWithHeadsAndNamedParts) {
  FakeTextureStore store;
  SpriteAtlas atlas;
  LogCapture log;
  ASSERT_TRUE(atlas.Load(testing::ArtDirectory(), 1, store).ok());
  EXPECT_EQ(log.Count("[Atlas] cannot draw"), 0u);
  EXPECT_EQ(log.Count("unknown colour"), 0u);
  for (const char* name :
       {"BodyMid", "BodySleeveRight", "BodySleeveLeft", "ShortsPattern", "goal_net", "ball",
        "ball_shadow", "sky", "pitch", "panel", "coin", "gem", "tolvar_idle", "nordel_cry",
        "yestro_laugh", "league_emblem_4", "card_frame_epic", "chest_4_open", "crown"}) {
    EXPECT_TRUE(atlas.Has(name)) << name;
  }
  EXPECT_EQ(atlas.Get("panel").border.left, 40);
  Sprite head = atlas.Get("tolvar_idle");
  EXPECT_EQ(head.size.y, 264);
  // The sky is drawn at an eighth of the detail: its reference size stays the canvas.
  Sprite sky = atlas.Get("sky");
  EXPECT_EQ(sky.size.x, 2220);
  // 2220 / 8 is 277.5, which is not a whole number of pixels, hence the tolerance of 1.
  EXPECT_NEAR(sky.uv.width * store.SizeOf(sky.texture).width, 2220 / 8.0, 1);
  for (TextureId page : atlas.pages()) {
    EXPECT_LE(store.SizeOf(page).width, 2048);
    EXPECT_LE(store.SizeOf(page).height, 2048);
  }
}

}  // namespace
}  // namespace zelvaro
