/*
 * Checks how a widget's rectangle is worked out, first for one RectTransform against a given
 * parent, then through a whole canvas. The CanvasLayout tests build a small tree with the fixture,
 * call Layout, and then read canvasRect in reference units or screenRect in screen pixels. Layout
 * must come after the last change to a widget, the screen or the camera, because the rectangles
 * read afterwards are its results.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace zelvaro {
namespace {

struct RectCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  RectF expected;  // in a parent of {0, 0, 1000, 500}
};

// The size is the anchor box plus sizeDelta, and the pivot lands on the same fraction of the
// anchor box, moved by anchoredPosition. For the insets case the box is 1000 x 500, the size 960 x
// 480, and the centre pivot at (500, 250) puts the corner at (20, 10).
TEST(RectTransform, anchors_pivot_and_offsets_place_the_rectangle_in_its_parent) {
  const RectF parent{0, 0, 1000, 500};
  const RectCase cases[] = {
      {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
       {400, 200, 200, 100}},
      {"fixed size moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {200, 100},
       {430, 180, 200, 100}},
      {"upper right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100},
       {790, 390, 200, 100}},
      {"lower left anchor, centre pivot", {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {200, 100},
       {-100, -50, 200, 100}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20},
       {20, 10, 960, 480}},
      {"stretched across, fixed height at top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80},
       {0, 420, 1000, 80}},
      {"right half", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {500, 0, 500, 500}},
  };
  for (const RectCase& c : cases) {
    App app;
    App::Scope scope(app);
    auto* rect = GameObject::Create("w")->AddComponent<RectTransform>();
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->anchoredPosition = c.anchoredPosition;
    rect->sizeDelta = c.sizeDelta;
    EXPECT_EQ(rect->LocalRect(parent), c.expected) << c.what;
  }
}

TEST(RectTransform, offsets_are_the_insets_from_the_anchor_box) {
  App app;
  App::Scope scope(app);
  auto* rect = GameObject::Create("w")->AddComponent<RectTransform>();
  // The insets go left, bottom, right, top, so the width is 1000 - 10 - 30 = 960 and the height
  // 500 - 20 - 40 = 440.
  rect->StretchToParent(10, 20, 30, 40);
  EXPECT_EQ(rect->offsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(rect->offsetMax(), (Vector2{-30, -40}));
  EXPECT_EQ(rect->LocalRect({0, 0, 1000, 500}), (RectF{10, 20, 960, 440}));
  // Moving the upper right offset leaves the lower left corner at (10, 20); only the size grows.
  rect->SetOffsetMax({0, 0});
  EXPECT_EQ(rect->LocalRect({0, 0, 1000, 500}), (RectF{10, 20, 990, 480}));
}

class CanvasLayout : public UiFixture, public ::testing::Test {};

TEST_F(CanvasLayout, nested_widgets_resolve_in_reference_and_screen_pixels) {
  // The panel's lower right corner is at (2220 - 100, 100), so it starts at x 2120 - 800 = 1320.
  // The inner widget hangs from the panel's top left, (1320, 700), which puts its bottom at 700 -
  // 50 - 100 = 550.
  GameObject* panel = Widget("panel", nullptr, {1, 0}, {-100, 100}, {800, 600});
  GameObject* inner = Widget("inner", panel, {0, 1}, {50, -50}, {200, 100});
  GameObject* fill = Widget("fill", inner, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(*fill).StretchToParent(10, 10, 10, 10);
  app_.Service<Screen>() = {1110, 540, 1};  // half the reference size: scale 0.5
  canvas_->Layout();
  EXPECT_EQ(RectTransform::Of(*panel).canvasRect(), (RectF{1320, 100, 800, 600}));
  EXPECT_EQ(RectTransform::Of(*inner).canvasRect(), (RectF{1370, 550, 200, 100}));
  EXPECT_EQ(RectTransform::Of(*fill).canvasRect(), (RectF{1380, 560, 180, 80}));
  EXPECT_EQ(RectTransform::Of(*fill).screenRect(), (RectF{690, 280, 90, 40}));
}

TEST_F(CanvasLayout, a_wider_screen_widens_the_canvas_and_keeps_its_height) {
  app_.Service<Screen>() = {2400, 1080, 1};
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 1);
  EXPECT_EQ(canvas_->referenceRect(), (RectF{0, 0, 2400, 1080}));
  // The height is an integer division, 934, so a canvas 1080 high comes out about 2220.1 wide;
  // hence the tolerance.
  app_.Service<Screen>() = {1920, 1080 * 1920 / 2220, 1};
  EXPECT_NEAR(canvas_->referenceRect().width, 2220, 3);
}

TEST_F(CanvasLayout, the_canvas_fits_its_cameras_viewport) {
  GameObject* eye = GameObject::Create("Main Camera");
  auto* camera = eye->AddComponent<Camera>();
  camera->rect = {0, 0.1f, 1, 0.8f};  // a letterboxed view: bars above and below
  canvas_->worldCamera = camera;
  GameObject* corner = Widget("corner", nullptr, {0, 0}, {0, 0}, {100, 100});
  canvas_->Layout();
  // The viewport is 864 of 1080 pixels high, and its lower edge at 108 becomes the canvas's origin
  // on the screen.
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 0.8f);
  EXPECT_EQ(RectTransform::Of(*corner).screenRect(), (RectF{0, 108, 80, 80}));
}

TEST_F(CanvasLayout, local_scale_scales_the_subtree_about_the_pivot) {
  GameObject* panel = Widget("panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 200});
  GameObject* child = Widget("child", panel, {1, 1}, {0, 0}, {100, 100});
  panel->transform().localScale = {0.5f, 0.5f, 1};
  canvas_->Layout();
  // The panel keeps its centre (1110, 540) and halves; the child's corner follows the panel's.
  EXPECT_EQ(RectTransform::Of(*panel).canvasRect(), (RectF{1010, 490, 200, 100}));
  EXPECT_EQ(RectTransform::Of(*child).canvasRect(), (RectF{1160, 540, 50, 50}));
}

}  // namespace
}  // namespace zelvaro
