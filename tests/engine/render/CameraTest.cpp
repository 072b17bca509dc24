/*
 * Converts world points to screen pixels and back through one camera whose viewport, mirroring and
 * position change from case to case. The expected pixels are written as viewport centre plus
 * offset, so each term can be checked by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"

namespace zelvaro {
namespace {

TEST(Camera, world_and_screen_points_convert_both_ways_with_mirror_and_viewport_offset) {
  struct Case {
    RectF rect;
    bool mirror;
    Vector3 eye;
    Vector3 world;
    Vector2 screen;
  };
  // 2220 x 1080 screen; orthographic size 5.4: 100 px per unit in a full-height viewport.
  const std::vector<Case> cases = {
      {{0, 0, 1, 1}, false, {0, 0, 0}, {1, 2, 0}, {1110 + 100, 540 + 200}},
      {{0, 0, 1, 1}, true, {0, 0, 0}, {1, 2, 0}, {1110 - 100, 540 + 200}},
      {{0, 0, 1, 1}, false, {3, -1, -10}, {3, -1, 0}, {1110, 540}},
      // bars above and below (1920 x 1080 fit): 0.865 of the height, so 86.5 px per unit
      {{0, 0.0676f, 1, 0.865f}, false, {0, 0, 0}, {2, 1, 0}, {1110 + 173, 73.008f + 467.1f + 86.5f}},
      {{0.0375f, 0, 0.925f, 1}, true, {1, 0, 0}, {0, 0, 0}, {83.25f + 1026.75f + 100, 540}},
  };
  RenderFixture world;
  for (const Case& c : cases) {
    // Each case sets all three properties, so nothing carries over from the one before.
    world.camera->rect = c.rect;
    world.camera->mirrorX = c.mirror;
    world.camera->transform().SetPosition(c.eye);
    const Vector3 screen = world.camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(screen.x, c.screen.x, 0.01f) << c.rect.y << " mirror " << c.mirror;
    EXPECT_NEAR(screen.y, c.screen.y, 0.01f) << c.rect.y << " mirror " << c.mirror;
    // The screen point's z is the distance from the eye along z, 10 in the third case. The way
    // back needs it to restore the world z.
    EXPECT_NEAR(screen.z, c.world.z - c.eye.z, 1e-5f);
    const Vector3 back = world.camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, c.world.x, 1e-4f);
    EXPECT_NEAR(back.y, c.world.y, 1e-4f);
    EXPECT_NEAR(back.z, c.world.z, 1e-4f);
  }
}

}  // namespace
}  // namespace zelvaro
