/*
 * Checks the quads and triangles that images and texts turn into: how much area they cover, where
 * the corners lie and which part of the texture they show. The mesh tests call the fill and slice
 * functions directly on an empty draw list; the text test goes through a whole canvas with a fake
 * text picture. Screen y grows upwards, so larger values are nearer the top.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/ImageMesh.h"
#include "engine/ui/Text.h"

namespace zelvaro {
namespace {

// Total area of the list's triangles.
float Area(const DrawList& list) {
  float area = 0;
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  // Writing i + 2 on the left keeps the test correct for an empty list, where size() - 2 would
  // wrap round.
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    // Half the cross product of two edges. The absolute value makes the winding irrelevant, and
    // overlapping triangles count twice, so a matching total also speaks against overlap.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

TEST(ImageMesh, radial_fill_from_the_top_clockwise_covers_its_share) {
  const RectF rect{100, 100, 200, 100};
  Sprite sprite;
  struct Case {
    float amount;
    float share;
  };
  // Quarter turns cut a rectangle into equal parts whatever its shape, so the share equals the
  // amount even at 200 x 100.
  for (Case c : {Case{0, 0}, Case{0.25f, 0.25f}, Case{0.5f, 0.5f}, Case{1, 1}}) {
    DrawList list;
    AddFilled(list, sprite, rect, {FillMethod::Radial360, 2, true, c.amount}, Color::White());
    EXPECT_NEAR(Area(list), c.share * rect.width * rect.height, 1e-2) << c.amount;
    if (c.amount == 0) {
      EXPECT_TRUE(list.indices().empty());
    }
    if (c.amount == 0.25f) {
      for (const DrawVertex& vertex : list.vertices()) {  // the upper right quarter
        // The centre is {200, 150}: 100 + 200 / 2 and 100 + 100 / 2.
        EXPECT_GE(vertex.position.x, 200 - 1e-3);
        EXPECT_GE(vertex.position.y, 150 - 1e-3);
      }
    }
  }
}

TEST(ImageMesh, counter_clockwise_from_the_bottom_sweeps_the_other_way) {
  DrawList list;
  AddFilled(list, Sprite{}, {0, 0, 100, 100}, {FillMethod::Radial360, 0, false, 0.25f},
            Color::White());
  EXPECT_NEAR(Area(list), 2500, 1e-2);
  for (const DrawVertex& vertex : list.vertices()) {  // bottom, turning towards the right
    EXPECT_GE(vertex.position.x, 50 - 1e-3);
    EXPECT_LE(vertex.position.y, 50 + 1e-3);
  }
}

TEST(ImageMesh, horizontal_fill_keeps_the_texture_in_step_with_the_rectangle) {
  Sprite sprite;
  sprite.texture = 3;
  sprite.uv = {0.5f, 0, 0.5f, 0.5f};
  DrawList list;
  AddFilled(list, sprite, {0, 0, 400, 50}, {FillMethod::Horizontal, 1, true, 0.25f}, Color::White());
  ASSERT_EQ(list.vertices().size(), 4u);
  EXPECT_FLOAT_EQ(list.vertices()[0].position.x, 300);  // from the right
  // The fill begins at 300 of 400, three quarters across, and the sprite uses the texture from 0.5
  // to 1: 0.5 + 0.75 x 0.5.
  EXPECT_FLOAT_EQ(list.vertices()[0].uv.x, 0.875f);
  EXPECT_FLOAT_EQ(list.vertices()[1].uv.x, 1.0f);
}

TEST(ImageMesh, nine_slice_keeps_corners_at_their_scaled_size) {
  Sprite sprite;
  sprite.texture = 3;
  sprite.size = {100, 100};
  sprite.border = {20, 20, 20, 20};
  DrawList list;
  AddSliced(list, sprite, {0, 0, 600, 300}, 0.5f, Color::White());
  ASSERT_EQ(list.vertices().size(), 36u);  // nine quads
  const DrawVertex* corner = &list.vertices()[0];  // the lower-left patch
  // Vertex 2 is the corner opposite vertex 0. The border of 20 is drawn at 20 x 0.5 = 10, while
  // the texture is still cut at 20 / 100.
  EXPECT_FLOAT_EQ(corner[2].position.x, 10);
  EXPECT_FLOAT_EQ(corner[2].position.y, 10);
  EXPECT_FLOAT_EQ(corner[2].uv.x, 0.2f);
  EXPECT_NEAR(Area(list), 600 * 300, 1e-2);
  DrawList squeezed;  // borders wider than the rectangle shrink, no patch turns inside out
  // Two borders of 20 need 40, but the rectangle is 10 wide.
  AddSliced(squeezed, sprite, {0, 0, 10, 300}, 1, Color::White());
  EXPECT_NEAR(Area(squeezed), 10 * 300, 1e-2);
}

class TextPlacement : public UiFixture, public ::testing::Test {};

TEST_F(TextPlacement, the_picture_is_asked_at_screen_size_and_placed_by_alignment) {
  app_.Service<Screen>() = {1110, 540, 1};  // canvas scale 0.5
  GameObject* label = Widget("label", nullptr, {0, 0}, {0, 0}, {400, 200});
  auto* text = label->AddComponent<Text>();
  text->text = "سطح 7";  // five letters
  text->style.size = 40;
  text->style.alignment = TextAnchor::UpperRight;
  DrawList list = Draw();
  ASSERT_EQ(list.vertices().size(), 4u);
  EXPECT_EQ(list.steps().back().draw.texture, kFakeTextTexture);
  // 20 px font at scale 0.5: 50 x 20 px, in the upper right of the 200 x 100 px box.
  EXPECT_FLOAT_EQ(list.vertices()[0].position.x, 150);
  // The box is 200 x 0.5 = 100 high and the text 20, so the lower edge is at 100 - 20.
  EXPECT_FLOAT_EQ(list.vertices()[0].position.y, 80);
  EXPECT_FLOAT_EQ(list.vertices()[2].position.x, 200);
}

}  // namespace
}  // namespace zelvaro
