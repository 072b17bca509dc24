/*
 * Drives sliders and scroll views with simulated pointers and checks the values, clicks, clips and
 * positions that result. The fixtures build the widgets on the shared canvas and record callbacks
 * in a vector, values_ or clicked_, which the tests read back. Pointer events are pushed first and
 * app_.Step then advances the frame that scrolling, inertia and the spring depend on. The default
 * screen gives the canvas a scale of 1, so drags in pixels and content positions in canvas units
 * compare directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace zelvaro {
namespace {

class SliderTest : public UiFixture, public ::testing::Test {
 protected:
  // Makes a slider 1000 wide with values from 0 to 10, so a tenth of its width is worth 1. The
  // fill is stretched over the whole slider first, and its drawn width then shows the value.
  Slider* MakeSlider(SliderDirection direction) {
    GameObject* object = Panel("slider", nullptr, {0.5f, 0.5f}, {0, 0}, {1000, 80});
    auto* slider = object->AddComponent<Slider>();
    GameObject* fill = Panel("fill", object, {0, 0}, {0, 0}, {0, 0});
    RectTransform::Of(*fill).StretchToParent();
    slider->fillRect = &RectTransform::Of(*fill);
    slider->direction = direction;
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->onValueChanged.Subscribe([this](float v) { values_.push_back(v); });
    return slider;
  }
  std::vector<float> values_;
};

// The press at the middle already reports 5, before any movement. The drag ends at 0.74 of the
// width, which is 7.4 and becomes 7 with whole numbers, and the fill covers 700 of 1000 pixels.
TEST_F(SliderTest, dragging_sets_the_value_along_the_direction_and_moves_the_fill) {
  Slider* slider = MakeSlider(SliderDirection::LeftToRight);
  slider->wholeNumbers = true;
  ASSERT_TRUE(ui::Drag(app_, "slider", {0.5f, 0.5f}, {0.74f, 0.5f}, 4).ok());
  EXPECT_EQ(slider->value(), 7);
  EXPECT_EQ(values_.front(), 5);
  EXPECT_EQ(values_.back(), 7);
  canvas_->Layout();
  EXPECT_NEAR(GameObject::Find("fill")->GetComponent<RectTransform>()->screenRect().width, 700, 1e-3);
  ASSERT_TRUE(ui::Drag(app_, "slider", {0.5f, 0.5f}, {-1, 0.5f}, 2).ok());  // past the end
  EXPECT_EQ(slider->value(), 0);
}

TEST_F(SliderTest, right_to_left_counts_from_the_right_edge) {
  // The value is measured from the other edge: a pointer at 0.8 of the width gives (1 - 0.8) * 10
  // = 2, and the fill is the rightmost 200 pixels.
  Slider* slider = MakeSlider(SliderDirection::RightToLeft);
  ASSERT_TRUE(ui::Drag(app_, "slider", {0.9f, 0.5f}, {0.8f, 0.5f}, 1).ok());
  EXPECT_NEAR(slider->value(), 2, 1e-4);
  canvas_->Layout();
  RectF fill = GameObject::Find("fill")->GetComponent<RectTransform>()->screenRect();
  RectF whole = GameObject::Find("slider")->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(fill.xMax(), whole.xMax(), 1e-3);
  EXPECT_NEAR(fill.width, 200, 1e-3);
}

class ScrollTest : public UiFixture, public ::testing::Test {
 protected:
  // A 600 x 400 viewport over 20 rows of 100, the first row at the top.
  ScrollTest() {
    GameObject* view = Panel("view", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 400});
    scroll_ = view->AddComponent<ScrollRect>();
    GameObject* content = Widget("content", view, {0.5f, 1}, {0, 0}, {600, 2000});
    scroll_->content = &RectTransform::Of(*content);
    for (int i = 0; i < 20; ++i) {
      // Rows hang from the content's top edge, each 100 lower than the one before. With the
      // viewport's top at y 740, row 1 spans 540 to 640 and row 6 spans 40 to 140, below the
      // viewport's bottom at 340.
      GameObject* row = Panel("row" + std::to_string(i), content, {0.5f, 1},
                              {0, -100.0f * i}, {600, 100});
      row->GetComponent<Image>()->color = Color{0.2f, 0.3f, 0.4f, 1};
      auto* button = row->AddComponent<Button>();
      // The index is captured by value, so each row's click records its own number.
      button->onClick.Subscribe([this, i] { clicked_.push_back(i); });
    }
    app_.Step(0.016f);  // wakes the scroll (its viewport gets the mask)
  }
  // Lays the canvas out first, so the rectangle reflects where scrolling has moved the content by
  // now.
  RectF RowRect(int i) {
    canvas_->Layout();
    return GameObject::Find("row" + std::to_string(i))->GetComponent<RectTransform>()->screenRect();
  }
  ScrollRect* scroll_;
  std::vector<int> clicked_;
};

TEST_F(ScrollTest, rows_are_drawn_inside_the_viewports_clip_and_pressed_only_there) {
  DrawList list = Draw();
  RectF viewport{810, 340, 600, 400};
  int clipped_commands = 0;
  for (const DrawList::Step& step : list.steps()) {
    if (step.isClear || !step.draw.clip) continue;
    EXPECT_EQ(*step.draw.clip, viewport);
    ++clipped_commands;
  }
  // Only a lower bound, since one draw command may carry several rows.
  EXPECT_GE(clipped_commands, 1);
  // Every vertex of the rows (all but the viewport's own image) is in a clipped command.
  std::size_t unclipped_indices = 0;
  for (const DrawList::Step& step : list.steps()) {
    if (!step.isClear && !step.draw.clip) unclipped_indices += step.draw.indexCount;
  }
  // Six indices are the two triangles of one quad, the viewport's background, which is drawn
  // outside its own clip.
  EXPECT_EQ(unclipped_indices, 6u);

  RectF hidden = RowRect(6);  // below the viewport
  ASSERT_LT(hidden.yMax(), viewport.y + 1);
  // The hidden row's centre is on the screen at y 90, but a press there must not reach its button;
  // the press on row1 is the only one recorded.
  Pointer(0, PointerPhase::Down, hidden.center());
  Pointer(0, PointerPhase::Up, hidden.center());
  ASSERT_TRUE(ui::Press(app_, "row1").ok());
  EXPECT_EQ(clicked_, (std::vector<int>{1}));
}

TEST_F(ScrollTest, a_flick_keeps_moving_slows_down_and_stops_on_unscaled_time) {
  Vector2 at = RowRect(1).center();
  Pointer(0, PointerPhase::Down, at);
  // Each frame moves 40 pixels in 0.016 s, about 2500 pixels per second. From the fourth move on
  // the pointer is above the viewport's top edge (590 + 160 = 750), and the content still follows
  // it.
  for (int frame = 1; frame <= 5; ++frame) {
    Pointer(0, PointerPhase::Move, at + Vector2{0, 40.0f * frame});
    app_.Step(0.016f);
  }
  Pointer(0, PointerPhase::Up, at + Vector2{0, 200});
  EXPECT_TRUE(clicked_.empty()) << "the press became a scroll";
  float released = scroll_->content->anchoredPosition.y;
  EXPECT_NEAR(released, 200, 1e-3);
  EXPECT_GT(scroll_->velocity().y, 1000);

  Time::SetTimeScale(0);  // a paused game still scrolls
  app_.Step(0.1f);
  float after_tenth = scroll_->content->anchoredPosition.y;
  EXPECT_GT(after_tenth, released);
  float speed = scroll_->velocity().y;
  app_.Step(0.1f);
  EXPECT_LT(scroll_->velocity().y, speed);
  // Ten seconds of frames. The speed must then be exactly 0, so the slowdown has to end in a stop
  // and not merely approach it.
  for (int i = 0; i < 200; ++i) app_.Step(0.05f);
  EXPECT_EQ(scroll_->velocity().y, 0);
  float rest = scroll_->content->anchoredPosition.y;
  EXPECT_GT(rest, after_tenth);
  EXPECT_LE(rest, 1600 + 0.5f) << "inside the content's range (2000 - 400)";
}

TEST_F(ScrollTest, pulled_past_the_top_it_resists_and_springs_back) {
  Vector2 at = RowRect(1).center();
  Pointer(0, PointerPhase::Down, at);
  // At the top there is nothing further to reveal, so the content follows by less than the 300
  // pixels pulled.
  Pointer(0, PointerPhase::Move, at + Vector2{0, -300});
  app_.Step(0.016f);
  float pulled = scroll_->content->anchoredPosition.y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -300) << "the overstretch is less than the drag";
  Pointer(0, PointerPhase::Up, at + Vector2{0, -300});
  // About one second (60 x 0.016 s) is what the spring gets to bring the content back to within
  // half a unit.
  for (int i = 0; i < 60; ++i) app_.Step(0.016f);
  EXPECT_NEAR(scroll_->content->anchoredPosition.y, 0, 0.5f);
}

TEST_F(ScrollTest, a_horizontal_view_follows_only_sideways_drags_and_starts_at_the_right) {
  GameObject* strip = Panel("strip", nullptr, {0.5f, 0}, {0, 20}, {600, 120});
  auto* sideways = strip->AddComponent<ScrollRect>();
  sideways->horizontal = true;
  sideways->vertical = false;
  // Without inertia the content stays where the drag leaves it, so the exact 300 can be checked;
  // the spring back from past the edge works all the same.
  sideways->inertia = false;
  GameObject* cards = Widget("cards", strip, {1, 0.5f}, {0, 0}, {1800, 100});
  sideways->content = &RectTransform::Of(*cards);
  app_.Step(0.016f);
  // The cards run leftwards from the right edge: dragging right brings the later ones in.
  ASSERT_TRUE(ui::Drag(app_, "strip", {0.2f, 0.5f}, {0.7f, 0.9f}, 4).ok());
  EXPECT_NEAR(sideways->content->anchoredPosition.x, 300, 1e-3);  // half the 600 px width
  EXPECT_EQ(sideways->content->anchoredPosition.y, 0);
  // The drag covers 0.8 of 600, or 480 pixels, to the left. From 300 that would end at -180
  // without resistance, so a position between -180 and 0 shows the overstretch being damped.
  ASSERT_TRUE(ui::Drag(app_, "strip", {0.9f, 0.5f}, {0.1f, 0.5f}, 4).ok());
  EXPECT_LT(sideways->content->anchoredPosition.x, 0);
  EXPECT_GT(sideways->content->anchoredPosition.x, -180) << "past the first card the drag resists";
  for (int i = 0; i < 60; ++i) app_.Step(0.016f);
  EXPECT_NEAR(sideways->content->anchoredPosition.x, 0, 0.5f) << "and springs back to it";
}

}  // namespace
}  // namespace zelvaro
