/*
 * Checks where the corners of a sprite's quad land and which texture corner goes with each. The
 * first test changes one property at a time and resets flip, scale and rotation before the next
 * step, while the size and the zero pivot stay in force for the later steps. Corners are listed
 * from the lower left counter-clockwise, as the unflipped sprite has them.
 */
#include <gtest/gtest.h>

#include <array>

#include "RenderFixture.h"

namespace zelvaro {
namespace {

void ExpectCorners(const std::array<Vector2, 4>& actual, const std::array<Vector2, 4>& expected) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << "corner " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << "corner " << i;
  }
}

TEST(SpriteRenderer, world_corners_follow_size_pivot_scale_rotation_flip_and_skew) {
  RenderFixture world;
  SpriteRenderer* sprite = world.AddSprite("post", 1, 2);
  sprite->sprite.size = {200, 100};  // 2 x 1 units
  // The pivot starts at the centre, so a 2 x 1 quad at (1, 2) spans x 0 to 2 and y 1.5 to 2.5.
  ExpectCorners(sprite->WorldCorners(), {{{0, 1.5f}, {2, 1.5f}, {2, 2.5f}, {0, 2.5f}}});

  sprite->sprite.pivot = {0, 0};
  ExpectCorners(sprite->WorldCorners(), {{{1, 2}, {3, 2}, {3, 3}, {1, 3}}});

  sprite->flipX = true;  // mirrored about the pivot
  ExpectCorners(sprite->WorldCorners(), {{{1, 2}, {-1, 2}, {-1, 3}, {1, 3}}});
  sprite->flipX = false;

  sprite->transform().localScale = {2, 3, 1};
  ExpectCorners(sprite->WorldCorners(), {{{1, 2}, {5, 2}, {5, 5}, {1, 5}}});
  sprite->transform().localScale = {1, 1, 1};

  sprite->transform().SetRotation(90);
  // The turn is counter-clockwise about the pivot: the lower right offset (2, 0) becomes (0, 2),
  // which lands at (1, 4).
  ExpectCorners(sprite->WorldCorners(), {{{1, 2}, {1, 4}, {0, 4}, {0, 2}}});
  sprite->transform().SetRotation(0);

  sprite->skew = {Vector2{0, 0}, Vector2{0.5f, 0}, Vector2{0, 0}, Vector2{0, -0.25f}};
  // Each skew entry moves the corner of the same index: (3, 2) plus (0.5, 0) gives (3.5, 2).
  ExpectCorners(sprite->WorldCorners(), {{{1, 2}, {3.5f, 2}, {3, 3}, {1, 2.75f}}});
}

TEST(SpriteRenderer, flipping_swaps_which_texture_corner_lands_where) {
  RenderFixture world;
  SpriteRenderer* sprite = world.AddSprite("flag", 0, 0);
  sprite->sprite.uv = {0.25f, 0.5f, 0.25f, 0.5f};
  sprite->flipY = true;
  const DrawList& list = world.Frame();
  ASSERT_EQ(list.vertices().size(), 4u);
  // The texture's lower-left corner now sits at the top of the quad, its upper left below.
  EXPECT_EQ(list.vertices()[0].uv, (Vector2{0.25f, 0.5f}));
  EXPECT_FLOAT_EQ(list.vertices()[0].position.y, 540 + 50);
  // The uv rectangle holds a corner and a size, so its top is 0.5 + 0.5 = 1.
  EXPECT_EQ(list.vertices()[3].uv, (Vector2{0.25f, 1.0f}));
  EXPECT_FLOAT_EQ(list.vertices()[3].position.y, 540 - 50);
}

}  // namespace
}  // namespace zelvaro
