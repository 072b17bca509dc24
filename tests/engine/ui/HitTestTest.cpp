/*
 * Checks which widget receives a pointer when several lie on top of each other, and what a held
 * pointer does until it is released. Buttons append their names to clicks_ and touch areas append
 * a line per event to log_, so one comparison at the end of a test proves both who was hit and in
 * what order. Raw Pointer calls give screen positions, where the centre is {1110, 540}; the
 * press-by-name calls find the widget themselves and report an error when it cannot be reached. A
 * test that leaves a pointer down affects the events that follow, so each Down needs its Up or a
 * cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/TouchArea.h"

namespace zelvaro {
namespace {

class HitTest : public UiFixture, public ::testing::Test {
 protected:
  Button* MakeButton(const std::string& name, Vector2 position, Vector2 size = {300, 150},
                     GameObject* parent = nullptr) {
    GameObject* object = Panel(name, parent, {0.5f, 0.5f}, position, size);
    auto* button = object->AddComponent<Button>();
    // The tint checks read this graphic, and the button colours it according to its state.
    button->targetGraphic = object->GetComponent<Image>();
    button->onClick.Subscribe([this, name] { clicks_.push_back(name); });
    return button;
  }
  std::vector<std::string> clicks_;
};

TEST_F(HitTest, the_later_of_two_overlapping_widgets_takes_the_press) {
  MakeButton("below", {0, 0});
  MakeButton("above", {100, 0});
  // below covers x from 960 to 1260 and above from 1060 to 1360, so x = 1160 lies in both while x
  // = 990 lies in below alone.
  Vector2 overlap{1110 + 50, 540};
  Pointer(1, PointerPhase::Down, overlap);
  Pointer(1, PointerPhase::Up, overlap);
  Pointer(1, PointerPhase::Down, {1110 - 120, 540});  // only "below" is there
  Pointer(1, PointerPhase::Up, {1110 - 120, 540});
  EXPECT_EQ(clicks_, (std::vector<std::string>{"above", "below"}));
}

TEST_F(HitTest, a_higher_sorting_order_canvas_takes_the_press_first) {
  GameObject* overlay_root = GameObject::Create("Overlay");
  RectTransform::Of(*overlay_root);
  auto* overlay = overlay_root->AddComponent<Canvas>();
  overlay->SetSortingOrder(5);
  MakeButton("on_top", {0, 0}, {300, 150}, overlay_root);
  MakeButton("main", {0, 0});  // made later, but on the lower canvas
  ASSERT_TRUE(ui::Press(app_, "on_top").ok());
  // Press goes through the same hit test as a finger, so it fails on a covered widget and clicks_
  // gets no entry for either button.
  EXPECT_FALSE(ui::Press(app_, "main").ok()) << "covered by the overlay's button";
  EXPECT_EQ(clicks_, (std::vector<std::string>{"on_top"}));
}

TEST_F(HitTest, canvases_take_presses_in_the_reverse_of_their_cameras_drawing_order) {
  // Builds a camera, a canvas drawn by it and a button in the middle of that canvas. All the
  // buttons lie over the same point, so the drawing order alone decides who is hit. The camera is
  // returned so that the test can switch it off later.
  auto canvas_on = [this](const std::string& name, float depth, int order) {
    GameObject* eye = GameObject::Create(name + "Camera");
    auto* camera = eye->AddComponent<Camera>();
    camera->depth = depth;
    GameObject* root = GameObject::Create(name);
    RectTransform::Of(*root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->worldCamera = camera;
    canvas->SetSortingOrder(order);
    MakeButton(name + "Button", {0, 0}, {300, 150}, root);
    return camera;
  };
  // The sorting order of 10 does not help Back: camera depth is compared first, and the camera
  // with depth 1 draws later than the one with depth 0. Sorting orders matter between canvases at
  // the same level.
  canvas_on("Back", 0, 10);
  Camera* front = canvas_on("Front", 1, 0);
  Pointer(0, PointerPhase::Down, {1110, 540});
  Pointer(0, PointerPhase::Up, {1110, 540});
  // A canvas without a camera draws after all the cameras, so its button covers both of the
  // others.
  MakeButton("ScreenWide", {0, 0});  // on the fixture's canvas, which has no camera
  Pointer(0, PointerPhase::Down, {1110, 540});
  Pointer(0, PointerPhase::Up, {1110, 540});
  // Takes the covering button away, so that the third press shows how the two camera canvases now
  // stand to each other.
  GameObject::Find("ScreenWide")->SetActive(false);
  front->SetEnabled(false);  // its canvas now draws over the whole screen, after the cameras
  Pointer(0, PointerPhase::Down, {1110, 540});
  Pointer(0, PointerPhase::Up, {1110, 540});
  EXPECT_EQ(clicks_, (std::vector<std::string>{"FrontButton", "ScreenWide", "FrontButton"}));
}

TEST_F(HitTest, hidden_disabled_and_not_interactable_widgets_let_the_press_through) {
  MakeButton("below", {0, 0});
  Button* hidden = MakeButton("hidden", {0, 0});
  Button* disabled = MakeButton("disabled", {0, 0});
  Button* refusing = MakeButton("refusing", {0, 0});
  hidden->gameObject().SetActive(false);
  // The panel's image is still enabled, as is the one of the refusing button. Neither blocks the
  // press, unlike the image without a button in the next test.
  disabled->SetEnabled(false);
  refusing->interactable = false;
  Vector2 centre{1110, 540};
  Pointer(0, PointerPhase::Down, centre);
  Pointer(0, PointerPhase::Up, centre);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"below"}));
  // The field was set directly, so the tint is brought up to date by the next frame and not by the
  // assignment.
  app_.Step(0.016f);  // the frame shows the state
  EXPECT_EQ(refusing->targetGraphic->tint, refusing->disabledColor);
}

TEST_F(HitTest, a_plain_image_above_blocks_the_press) {
  MakeButton("below", {0, 0});
  // Has an image but nothing that handles presses. It still takes the hit, so the press is lost
  // and does not fall through to the button.
  Panel("cover", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 600});
  Pointer(0, PointerPhase::Down, {1110, 540});
  Pointer(0, PointerPhase::Up, {1110, 540});
  EXPECT_TRUE(clicks_.empty());
  auto press = ui::Press(app_, "below");
  ASSERT_FALSE(press.ok());
  // The message names the widget in the way, which tells a test author why the press failed.
  EXPECT_NE(press.error().message.find("covered by 'cover'"), std::string::npos);
}

TEST_F(HitTest, canvas_groups_refuse_or_stop_blocking_for_their_subtree) {
  MakeButton("below", {0, 0});
  GameObject* dialog = Widget("dialog", nullptr, {0.5f, 0.5f}, {0, 0}, {800, 800});
  // The group sits on the parent, and its flags are expected to reach the button inside the
  // dialog. The three presses try one flag off, the other flag off, and both on; the button inside
  // gets the press in the last case alone.
  auto* group = dialog->AddComponent<CanvasGroup>();
  MakeButton("in_dialog", {0, 0}, {300, 150}, dialog);

  group->blocksRaycasts = false;  // the dialog is see-through for presses
  Pointer(0, PointerPhase::Down, {1110, 540});
  Pointer(0, PointerPhase::Up, {1110, 540});
  group->blocksRaycasts = true;
  group->interactable = false;  // shown but refusing: presses pass to what lies under
  Pointer(0, PointerPhase::Down, {1110, 540});
  Pointer(0, PointerPhase::Up, {1110, 540});
  group->interactable = true;
  Pointer(0, PointerPhase::Down, {1110, 540});
  Pointer(0, PointerPhase::Up, {1110, 540});
  EXPECT_EQ(clicks_, (std::vector<std::string>{"below", "below", "in_dialog"}));
}

TEST_F(HitTest, a_click_needs_down_and_up_on_the_same_button) {
  MakeButton("a", {-400, 0});
  MakeButton("b", {400, 0});
  // Each button is 300 x 150 around its centre, so the two do not touch, and the point {1110, 900}
  // further down is well outside both.
  Vector2 a{1110 - 400, 540}, b{1110 + 400, 540};
  Pointer(0, PointerPhase::Down, a);
  Pointer(0, PointerPhase::Move, b);
  Pointer(0, PointerPhase::Up, b);  // released on another button: neither clicks
  Pointer(0, PointerPhase::Down, {1110, 900});
  Pointer(0, PointerPhase::Up, a);  // down on nothing, up on a: no click
  Pointer(0, PointerPhase::Down, a);
  Pointer(0, PointerPhase::Move, b);
  Pointer(0, PointerPhase::Move, a);  // slid off and back
  Pointer(0, PointerPhase::Up, a);
  Pointer(0, PointerPhase::Down, b);
  // Ends the hold on b without an Up, so no click may come of it. Of the four presses in this test
  // only the one that slid back onto a leaves an entry.
  app_.Service<PointerInput>().CancelAll();  // focus lost while held
  EXPECT_EQ(clicks_, (std::vector<std::string>{"a"}));
}

TEST_F(HitTest, the_pressed_tint_shows_while_held_inside) {
  Button* button = MakeButton("a", {0, 0});
  Pointer(0, PointerPhase::Down, {1110, 540});
  // Read without a frame in between: pointer events change the tint at once.
  EXPECT_EQ(button->targetGraphic->tint, button->pressedColor);
  Pointer(0, PointerPhase::Move, {0, 0});
  // The pointer is still down here. Leaving the button takes the tint away, but the hold lasts
  // until the Up.
  EXPECT_EQ(button->targetGraphic->tint, button->normalColor);
  Pointer(0, PointerPhase::Up, {0, 0});
}

TEST_F(HitTest, a_widget_destroyed_while_held_lets_its_pointer_go) {
  Button* doomed = MakeButton("doomed", {0, 0});
  Pointer(0, PointerPhase::Down, {1110, 540});
  // Only marks the object; it still exists until the Step below has run. The Move and the Up then
  // arrive for a pointer whose widget is gone, and they must not reach freed memory or count as a
  // click.
  Destroy(&doomed->gameObject());
  app_.Step(0.016f);  // freed at the end of the frame
  Pointer(0, PointerPhase::Move, {1120, 540});
  Pointer(0, PointerPhase::Up, {1120, 540});
  EXPECT_EQ(app_.Service<EventSystem>().PressedBy(0), nullptr);
  EXPECT_TRUE(clicks_.empty());
}

// Builds on HitTest so that a test can put buttons and pads on one canvas and compare clicks_ and
// log_ side by side.
class TouchAreaTest : public HitTest {
 protected:
  TouchArea* MakePad(const std::string& name, Vector2 position) {
    GameObject* object = Panel(name, nullptr, {0.5f, 0.5f}, position, {400, 400});
    auto* area = object->AddComponent<TouchArea>();
    // Makes one handler per event kind. The inner lambda copies name and what because it outlives
    // this call. An entry reads "pad down 3 510": name, event, pointer number, and x cut to a
    // whole number.
    auto record = [this, name](const char* what) {
      return [this, name, what](const TouchEvent& e) {
        log_.push_back(name + " " + what + " " + std::to_string(e.pointer) + " " +
                       std::to_string(static_cast<int>(e.screenPosition.x)));
      };
    };
    area->onPointerDown.Subscribe(record("down"));
    area->onDrag.Subscribe(record("drag"));
    area->onPointerUp.Subscribe(record("up"));
    area->onPointerExit.Subscribe(record("exit"));
    return area;
  }
  std::vector<std::string> log_;
};

TEST_F(TouchAreaTest, dragging_out_while_held_reports_exit_once_and_keeps_the_drags) {
  MakePad("pad", {-600, 0});
  Pointer(3, PointerPhase::Down, {510, 540});
  Pointer(3, PointerPhase::Move, {600, 540});
  Pointer(3, PointerPhase::Move, {800, 540});  // the pad ends at x = 710
  Pointer(3, PointerPhase::Move, {900, 540});
  Pointer(3, PointerPhase::Up, {900, 540});
  // The Move to 800 is the first one outside: it gives a drag and then the exit. The Move to 900
  // gives just a drag, since the pad was already left, and the Up still goes to the pad that took
  // the Down.
  EXPECT_EQ(log_, (std::vector<std::string>{"pad down 3 510", "pad drag 3 600", "pad drag 3 800",
                                            "pad exit 3 800", "pad drag 3 900", "pad up 3 900"}));
}

TEST_F(TouchAreaTest, two_fingers_hold_a_pad_and_tap_a_button_at_once) {
  MakePad("pad", {-600, 0});
  MakeButton("jump", {600, 0});
  GameObject* eye = GameObject::Create("Main Camera");
  eye->tag = "MainCamera";
  auto* camera = eye->AddComponent<Camera>();
  // Filled by a second subscriber beside the one that writes the log. It starts as null, so the
  // check at the end fails if no camera is passed.
  const Camera* pressed_with = nullptr;
  GameObject::Find("pad")->GetComponent<TouchArea>()->onPointerDown.Subscribe(
      [&pressed_with](const TouchEvent& e) { pressed_with = e.camera; });

  Pointer(1, PointerPhase::Down, {510, 540});   // thumb on the pad
  Pointer(2, PointerPhase::Down, {1710, 540});  // other thumb on jump
  Pointer(1, PointerPhase::Move, {530, 540});
  Pointer(2, PointerPhase::Up, {1710, 540});
  Pointer(2, PointerPhase::Down, {1710, 540});  // jump again, the pad still held
  Pointer(2, PointerPhase::Up, {1710, 540});
  Pointer(1, PointerPhase::Up, {530, 540});
  EXPECT_EQ(clicks_, (std::vector<std::string>{"jump", "jump"}));
  // Pointer 2 pressed twice during the hold and left no trace here, so each pointer keeps its own
  // pressed widget.
  EXPECT_EQ(log_, (std::vector<std::string>{"pad down 1 510", "pad drag 1 530", "pad up 1 530"}));
  EXPECT_EQ(pressed_with, camera) << "a canvas without a camera reports the main camera";
}

TEST_F(TouchAreaTest, press_by_name_uses_real_pointers_so_fingers_combine) {
  MakePad("pad", {-600, 0});
  MakeButton("kick", {600, 0});
  // Leaves pointer 1 down. The press on kick therefore needs another pointer number, or it would
  // disturb the hold.
  ASSERT_TRUE(ui::PointerDown(app_, "pad", 1).ok());
  ASSERT_TRUE(ui::Press(app_, "kick", 2).ok());
  EXPECT_EQ(app_.Service<EventSystem>().PressedBy(1), GameObject::Find("pad")->GetComponent<TouchArea>());
  ASSERT_TRUE(ui::PointerUp(app_, "pad", 1).ok());
  EXPECT_EQ(clicks_, (std::vector<std::string>{"kick"}));
  EXPECT_EQ(log_, (std::vector<std::string>{"pad down 1 510", "pad up 1 510"}));
  EXPECT_FALSE(ui::Press(app_, "nobody").ok());
}

}  // namespace
}  // namespace zelvaro
