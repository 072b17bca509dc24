/*
 * Builds small scenes in a RenderFixture, steps one frame and reads the DrawList that reached the
 * recording backend. Most tests give each sprite or drawer its own texture number, so the textures
 * of the draw commands in order show what was drawn and when. Others look at vertex positions,
 * clear commands and the renderer's counters for the last frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/render/ScreenDrawer.h"

namespace zelvaro {
namespace {

// The textures of the list's draw commands, in order.
std::vector<TextureId> DrawnTextures(const DrawList& list) {
  std::vector<TextureId> textures;
  for (const DrawList::Step& step : list.steps()) {
    if (!step.isClear && step.draw.indexCount > 0) textures.push_back(step.draw.texture);
  }
  return textures;
}

// Sprites merged into one batch count once, so this is the number of draw calls and not of
// sprites.
std::size_t DrawCommands(const DrawList& list) { return DrawnTextures(list).size(); }

TEST(SceneRenderer, sprites_draw_by_sorting_layer_then_order_then_enable_order) {
  RenderFixture world;
  // texture = the place it must take
  world.AddSprite("front effect", 0, 0, 5)->sortingLayer = SortingLayer::Effects;
  world.AddSprite("default second", 0, 0, 3)->sortingOrder = 1;
  world.AddSprite("default first", 0, 0, 2);
  world.AddSprite("default first, enabled later", 0, 0, 4)->sortingOrder = 0;
  world.AddSprite("background", 0, 0, 1)->sortingLayer = SortingLayer::Background;
  // enabled later but same layer and order as texture 2: stays after it
  EXPECT_EQ(DrawnTextures(world.Frame()), (std::vector<TextureId>{1, 2, 4, 3, 5}));
}

TEST(SceneRenderer, sprites_outside_the_view_off_the_mask_or_disabled_are_not_drawn) {
  RenderFixture world;
  world.AddSprite("inside", 0, 0, 1);
  world.AddSprite("touching the right edge", 11.6f, 0, 2);  // its left edge at 11.1 = view edge
  // Its left edge is at 11.5, beyond the view's edge at 11.1. The next sprite's lower edge at 5.5
  // is likewise above the top at 5.4.
  world.AddSprite("far right", 12.0f, 0, 3);
  world.AddSprite("above", 0, 6.0f, 4);
  SpriteRenderer* hidden_layer = world.AddSprite("ui layer", 0, 0, 5);
  hidden_layer->gameObject().layer = 5;
  // Shows every layer except 5, the one the sprite above was put on.
  world.camera->cullingMask = ~(1u << 5);
  world.AddSprite("disabled", 0, 0, 6)->SetEnabled(false);
  world.AddSprite("inactive", 0, 0, 7)->gameObject().SetActive(false);
  EXPECT_EQ(DrawnTextures(world.Frame()), (std::vector<TextureId>{1, 2}));
  // Only the two sprites outside the view count as culled; the masked, disabled and inactive ones
  // do not.
  EXPECT_EQ(world.renderer->lastFrame().spritesCulled, 2u);
}

TEST(SceneRenderer, a_sprite_maps_through_the_camera_and_a_mirrored_camera_mirrors_it) {
  RenderFixture world;
  world.AddSprite("right of centre", 3, 1);
  // Frame returns a reference to the backend's last list, so plain has to be checked before the
  // next Frame call.
  const DrawList& plain = world.Frame();
  ASSERT_EQ(plain.vertices().size(), 4u);
  EXPECT_FLOAT_EQ(plain.vertices()[0].position.x, 1110 + 250);  // lower left at x = 2.5 units
  EXPECT_FLOAT_EQ(plain.vertices()[0].position.y, 540 + 50);
  EXPECT_FLOAT_EQ(plain.vertices()[2].position.x, 1110 + 350);
  world.camera->mirrorX = true;
  const DrawList& mirrored = world.Frame();
  // Vertex 0 is still the sprite's own lower left corner, but it now lies to the right of vertex
  // 2.
  EXPECT_FLOAT_EQ(mirrored.vertices()[0].position.x, 1110 - 250);
  EXPECT_FLOAT_EQ(mirrored.vertices()[2].position.x, 1110 - 350);
  EXPECT_FLOAT_EQ(mirrored.vertices()[0].position.y, 540 + 50);
}

TEST(SceneRenderer, sprites_of_one_texture_are_one_draw_call_and_alternating_textures_split) {
  RenderFixture world;
  std::vector<SpriteRenderer*> sprites;
  // Fills 20 columns by 10 rows, with x from -10 to 9 and y from -5 to 4, so all 200 are in view.
  // The integer division i / 20 gives the row.
  for (int i = 0; i < 200; ++i) sprites.push_back(world.AddSprite("s", (i % 20) - 10.0f, (i / 20) - 5.0f));
  EXPECT_EQ(DrawCommands(world.Frame()), 1u);
  EXPECT_EQ(world.renderer->lastFrame().spritesDrawn, 200u);
  for (int i = 0; i < 200; ++i) sprites[i]->sprite.texture = i % 2 == 0 ? 1 : 2;
  // Only neighbours in draw order can share a call, so alternating textures cost one call per
  // sprite.
  EXPECT_EQ(DrawCommands(world.Frame()), 200u);
  for (int i = 0; i < 200; ++i) sprites[i]->sortingOrder = sprites[i]->sprite.texture;
  EXPECT_EQ(DrawCommands(world.Frame()), 2u);  // sorted by order: one run per texture
}

TEST(SceneRenderer, cameras_clear_by_their_flags_in_depth_order_over_their_viewports) {
  RenderFixture world;
  world.camera->rect = {0.5f, 0, 0.5f, 1};
  world.camera->depth = 1;
  world.camera->backgroundColor = Color{1, 0, 0, 1};
  Camera* below = GameObject::Create("below")->AddComponent<Camera>();
  below->depth = -5;
  below->backgroundColor = Color{0, 0, 1, 1};
  Camera* overlay = GameObject::Create("overlay")->AddComponent<Camera>();
  overlay->depth = 3;
  // DepthOnly must add no colour clear, which is why three cameras and the frame itself give three
  // clears and not four.
  overlay->clearFlags = CameraClearFlags::DepthOnly;
  std::vector<ClearCommand> clears;
  for (const DrawList::Step& step : world.Frame().steps()) {
    if (step.isClear) clears.push_back(step.clear);
  }
  ASSERT_EQ(clears.size(), 3u);  // the frame's black, below's blue, the main camera's red
  EXPECT_EQ(clears[0].color, Color::Black());
  EXPECT_EQ(clears[1].color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(clears[1].area, (RectF{0, 0, 2220, 1080}));
  EXPECT_EQ(clears[2].color, (Color{1, 0, 0, 1}));
  // The viewport's 0.5 of 2220 pixels puts both its left edge and its width at 1110.
  EXPECT_EQ(clears[2].area, (RectF{1110, 0, 1110, 1080}));
}

// Draws one small rectangle in its own texture, so its place in the list shows when it was called.
// The camera is not owned, and null means that the drawer belongs to no camera.
struct RecordingDrawer : ScreenDrawer {
  RecordingDrawer(const Camera* camera_to_follow, int order_value, TextureId texture_value)
      : on(camera_to_follow), order(order_value), texture(texture_value) {}
  const Camera* on;
  int order;
  TextureId texture;
  const Camera* camera() const override { return on; }
  int sortingOrder() const override { return order; }
  void DrawScreen(ScreenDrawContext& context) override {
    context.list.AddRect(texture, {0, 0, 10, 10}, {0, 0, 1, 1}, Color::White());
  }
};

TEST(SceneRenderer, screen_drawers_follow_their_cameras_sprites_and_null_camera_drawers_come_last) {
  RenderFixture world;
  world.AddSprite("sprite", 0, 0, 1);
  // The lowest order of the three, yet it must come last: order only counts among drawers of the
  // same camera.
  RecordingDrawer overlay(nullptr, -10, 9);
  RecordingDrawer late(world.camera, 5, 3);
  RecordingDrawer early(world.camera, 2, 2);
  auto& drawers = world.app.Service<ScreenDrawers>();
  drawers.Add(overlay);
  drawers.Add(late);
  drawers.Add(early);
  EXPECT_EQ(DrawnTextures(world.Frame()), (std::vector<TextureId>{1, 2, 3, 9}));
  // The drawers are destroyed before the fixture's App, so they are taken off its list while they
  // still exist.
  drawers.Remove(overlay);
  drawers.Remove(late);
  drawers.Remove(early);
}

}  // namespace
}  // namespace zelvaro
