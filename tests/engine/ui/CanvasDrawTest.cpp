/*
 * Checks what a canvas puts into its draw list, when it is registered for drawing, and how toggles
 * answer to presses. The drawing test builds a small widget tree, calls Draw and reads vertices by
 * position, so the order in which widgets are made matters. The toggle tests press widgets by name
 * and compare both the state and the recorded sequence of change events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace zelvaro {
namespace {

class CanvasDraw : public UiFixture, public ::testing::Test {};

TEST_F(CanvasDraw, widgets_draw_depth_first_in_child_order_and_groups_multiply_alpha) {
  GameObject* back = Panel("back", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 800});
  GameObject* front_child = Panel("front_child", back, {0.5f, 0.5f}, {0, 0}, {100, 100});
  GameObject* last = Panel("last", nullptr, {0.5f, 0.5f}, {0, 0}, {50, 50});
  Panel("hidden", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10})->SetActive(false);
  back->AddComponent<CanvasGroup>()->alpha = 0.5f;
  front_child->AddComponent<CanvasGroup>()->alpha = 0.5f;
  front_child->GetComponent<Image>()->color = Color{1, 0, 0, 0.8f};
  last->GetComponent<Image>()->color = Color{0, 0, 1, 1};

  DrawList list = Draw();
  // Four vertices a quad: back has 0 to 3, its child 4 to 7 and last 8 to 11. The child comes
  // before last because a subtree is finished before the next sibling starts.
  ASSERT_EQ(list.vertices().size(), 12u) << "three quads; the hidden one draws nothing";
  EXPECT_FLOAT_EQ(list.vertices()[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(list.vertices()[4].color.a, 0.2f);  // 0.8 x 0.5 x 0.5
  EXPECT_FLOAT_EQ(list.vertices()[4].color.r, 1);
  EXPECT_FLOAT_EQ(list.vertices()[8].color.b, 1);
  // The centre is at x = 1110 and the panel is 50 wide, so its left edge is 1110 - 25.
  EXPECT_FLOAT_EQ(list.vertices()[8].position.x, 1085);
  EXPECT_EQ(list.drawCallCount(), 1u) << "untextured quads without clips join one command";
}

TEST_F(CanvasDraw, the_canvas_registers_as_a_screen_drawer_while_enabled) {
  auto& drawers = app_.Service<ScreenDrawers>().all();
  ASSERT_EQ(drawers.size(), 1u);
  EXPECT_EQ(drawers.front(), canvas_);
  canvas_->SetEnabled(false);
  EXPECT_TRUE(app_.Service<ScreenDrawers>().all().empty());
}

class ToggleTest : public UiFixture, public ::testing::Test {
 protected:
  Toggle* MakeToggle(const std::string& name, Vector2 position, ToggleGroup* group) {
    GameObject* object = Panel(name, nullptr, {0.5f, 0.5f}, position, {100, 100});
    auto* toggle = object->AddComponent<Toggle>();
    GameObject* check = Panel(name + "_check", object, {0.5f, 0.5f}, {0, 0}, {60, 60});
    toggle->graphic = check->GetComponent<Image>();
    toggle->SetGroup(group);
    // Subscribed after SetGroup, so changes_ holds what happens from here on. The name is captured
    // by value because the parameter is gone when the event fires.
    toggle->onValueChanged.Subscribe(
        [this, name](bool on) { changes_.push_back(name + (on ? " on" : " off")); });
    return toggle;
  }
  std::vector<std::string> changes_;
};

TEST_F(ToggleTest, a_click_flips_it_and_its_check_mark_follows) {
  Toggle* sound = MakeToggle("sound", {0, 0}, nullptr);
  ASSERT_TRUE(ui::Press(app_, "sound").ok());
  EXPECT_TRUE(sound->isOn());
  EXPECT_TRUE(sound->graphic->enabled());
  ASSERT_TRUE(ui::Press(app_, "sound").ok());
  EXPECT_FALSE(sound->isOn());
  EXPECT_FALSE(sound->graphic->enabled());
  EXPECT_EQ(changes_, (std::vector<std::string>{"sound on", "sound off"}));
}

TEST_F(ToggleTest, a_group_keeps_one_on) {
  auto* group = canvas_->gameObject().AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("a", {-200, 0}, group);
  Toggle* b = MakeToggle("b", {200, 0}, group);
  ASSERT_TRUE(ui::Press(app_, "a").ok());
  ASSERT_TRUE(ui::Press(app_, "b").ok());
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  ASSERT_TRUE(ui::Press(app_, "b").ok());  // the last one on stays on
  EXPECT_TRUE(b->isOn());
  // The group turns a off before b reports that it is on. The second press on b changes nothing
  // and so adds no entry.
  EXPECT_EQ(changes_, (std::vector<std::string>{"a on", "a off", "b on"}));
}

}  // namespace
}  // namespace zelvaro
