/*
 * Checks ShelfPack by its results: each picture gets a place on a page, inside its bounds and
 * clear of the others. ExpectValidPacking holds these rules for any input, and the tests add what
 * is special to theirs, such as page limits, an oversized picture or no pictures.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/art/ShelfPacker.h"

namespace zelvaro {
namespace {

struct Box {
  int page, left, top, right, bottom;  // padded
};

void ExpectValidPacking(const std::vector<TextureSize>& sizes, const PackedPages& packed,
                        int padding) {
  ASSERT_EQ(packed.places.size(), sizes.size());
  std::vector<Box> boxes;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const PackedPlace& place = packed.places[i];
    ASSERT_LT(place.page, static_cast<int>(packed.pages.size()));
    TextureSize page = packed.pages[place.page];
    // Places give the picture's own corner, so padding is added on all sides: 100 wide at x 2 with
    // padding 2 covers 0 to 104.
    Box box{place.page, place.x - padding, place.y - padding, place.x + sizes[i].width + padding,
            place.y + sizes[i].height + padding};
    EXPECT_GE(box.left, 0);
    EXPECT_GE(box.top, 0);
    EXPECT_LE(box.right, page.width);
    EXPECT_LE(box.bottom, page.height);
    for (const Box& other : boxes) {
      // Right and bottom are exclusive, so boxes that only touch count as apart.
      bool apart = other.page != box.page || box.right <= other.left || other.right <= box.left ||
                   box.bottom <= other.top || other.bottom <= box.top;
      EXPECT_TRUE(apart) << "picture " << i << " overlaps another one";
    }
    boxes.push_back(box);
  }
}

TEST(ShelfPacker, PacksManyPicturesOverSeveralPagesWithoutOverlap) {
  // The fixed seed repeats the same sizes on each run, so a failure can be reproduced.
  std::mt19937 random(3);
  std::uniform_int_distribution<int> side(8, 500);
  std::vector<TextureSize> sizes;
  for (int i = 0; i < 300; ++i) sizes.push_back({side(random), side(random)});
  PackedPages packed = ShelfPack(sizes, 2048, 2);
  ExpectValidPacking(sizes, packed, 2);
  EXPECT_GT(packed.pages.size(), 1u);
  for (TextureSize page : packed.pages) {
    EXPECT_LE(page.width, 2048);
    EXPECT_LE(page.height, 2048);
  }
}

TEST(ShelfPacker, GivesAnOversizedPictureItsOwnPageAndTrimsPages) {
  std::vector<TextureSize> sizes = {{100, 50}, {3000, 40}, {60, 60}};
  PackedPages packed = ShelfPack(sizes, 2048, 2);
  ExpectValidPacking(sizes, packed, 2);
  ASSERT_EQ(packed.pages.size(), 2u);
  // 3000 plus 2 on each side, above the 2048 limit that other pages keep to.
  EXPECT_EQ(packed.pages[packed.places[1].page].width, 3004);
  EXPECT_NE(packed.places[0].page, packed.places[1].page);
  EXPECT_EQ(packed.places[0].page, packed.places[2].page);
  TextureSize shared = packed.pages[packed.places[0].page];
  // The two small pictures stand side by side, 100 + 4 and 60 + 4 wide; the page is cut to that
  // 168 and to the taller one's 64.
  EXPECT_EQ(shared.width, 104 + 64);
  EXPECT_EQ(shared.height, 64);
}

TEST(ShelfPacker, NothingToPackGivesNoPages) {
  PackedPages packed = ShelfPack({}, 2048, 2);
  EXPECT_TRUE(packed.pages.empty());
  EXPECT_TRUE(packed.places.empty());
}

}  // namespace
}  // namespace zelvaro
