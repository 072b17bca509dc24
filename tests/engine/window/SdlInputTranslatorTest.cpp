/*
 * Feeds hand-made SDL events to the translator and checks the engine events that come out.
 * InputFixture owns the App and the translator, and its listeners append each pointer, key and
 * text event to a vector in order of arrival. The tests then compare those vectors, together with
 * the held pointers and the focus state kept by the App. Handle delivers at once, so no frame has
 * to be stepped between an event and its check.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/input/KeyInput.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Screen.h"
#include "engine/window/SdlInputTranslator.h"

namespace zelvaro {
namespace {

// The App is declared before the translator, which is built from it. The listeners capture this,
// so a fixture must stay where it was created and not be copied or moved.
struct InputFixture {
  App app;
  SdlInputTranslator translator{app};
  std::vector<PointerEvent> pointers;
  std::vector<KeyEvent> keys;
  std::vector<std::string> texts;

  InputFixture() {
    app.Service<Screen>() = Screen{2000, 1000, 2};  // a 1000 x 500 point window at density 2
    app.Service<PointerInput>().AddListener([this](const PointerEvent& e) { pointers.push_back(e); });
    app.Service<KeyInput>().AddKeyListener([this](const KeyEvent& e) { keys.push_back(e); });
    app.Service<KeyInput>().AddTextListener([this](const std::string& t) { texts.push_back(t); });
  }
};

// Positions are in window points with y downwards, as SDL reports them. A which of
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made up from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// Finger positions are fractions of the window, from 0 to 1 with y downwards, not points as for
// the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

SDL_Event KeyPress(SDL_Keycode key, bool down = true) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = key;
  return event;
}

TEST(SdlInputTranslator, mouse_points_become_screen_pixels_with_y_up_and_touch_echoes_are_dropped) {
  InputFixture input;
  // With density 2 the point (100, 50) is pixel (200, 100) from the top, and flipping y in a
  // height of 1000 gives (200, 900). The touch echo adds no event, which leaves two.
  input.translator.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50));
  input.translator.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID));
  input.translator.Handle(MouseButton(SDL_MOUSEBUTTONUP, 100, 450));
  ASSERT_EQ(input.pointers.size(), 2u);
  EXPECT_EQ(input.pointers[0].pointer, kMousePointer);
  EXPECT_EQ(input.pointers[0].phase, PointerPhase::Down);
  EXPECT_EQ(input.pointers[0].position, (Vector2{200, 900}));
  EXPECT_EQ(input.pointers[1].phase, PointerPhase::Up);
  EXPECT_EQ(input.pointers[1].position, (Vector2{200, 100}));
}

TEST(SdlInputTranslator, two_fingers_get_small_ids_from_one_and_a_freed_id_is_reused) {
  InputFixture input;
  // SDL's own finger ids can be large, so each is mapped to a small number while it is down. The
  // position (0.25, 0.75) becomes (0.25 * 2000, (1 - 0.75) * 1000) = (500, 250).
  input.translator.Handle(Finger(SDL_FINGERDOWN, 90001, 0.25f, 0.75f));
  input.translator.Handle(Finger(SDL_FINGERDOWN, 90002, 0.75f, 0.25f));
  input.translator.Handle(Finger(SDL_FINGERMOTION, 90001, 0.5f, 0.5f));
  input.translator.Handle(Finger(SDL_FINGERUP, 90001, 0.5f, 0.5f));
  // The first finger has lifted, so its number 1 is free again and the third finger takes it,
  // while the second keeps 2.
  input.translator.Handle(Finger(SDL_FINGERDOWN, 90003, 0.1f, 0.1f));
  input.translator.Handle(Finger(SDL_FINGERUP, 90004, 0.1f, 0.1f));  // never went down
  ASSERT_EQ(input.pointers.size(), 5u);
  EXPECT_EQ(input.pointers[0].pointer, 1);
  EXPECT_EQ(input.pointers[0].position, (Vector2{500, 250}));
  EXPECT_EQ(input.pointers[1].pointer, 2);
  EXPECT_EQ(input.pointers[1].position, (Vector2{1500, 750}));
  EXPECT_EQ(input.pointers[2].pointer, 1);
  EXPECT_EQ(input.pointers[2].phase, PointerPhase::Move);
  EXPECT_EQ(input.pointers[3].phase, PointerPhase::Up);
  EXPECT_EQ(input.pointers[4].pointer, 1);
  // Still down are the second finger as 2 and the third as 1; the lift of an unknown finger
  // changed nothing.
  EXPECT_EQ(input.app.Service<PointerInput>().held().size(), 2u);
}

TEST(SdlInputTranslator, keys_text_and_the_controller_stick_become_key_input) {
  InputFixture input;
  input.translator.Handle(KeyPress(SDLK_a));
  input.translator.Handle(KeyPress(SDLK_q));  // not a game key
  input.translator.Handle(KeyPress(SDLK_KP_ENTER));
  input.translator.Handle(KeyPress(SDLK_a, false));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // Each of the four letters takes two bytes in UTF-8, so the text must arrive whole and not
  // letter by letter.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "سلام");
  input.translator.Handle(text);
  SDL_Event stick{};
  stick.type = SDL_CONTROLLERAXISMOTION;
  stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // The stick acts as a key once it passes half of its range, about 16384. So -10000 gives
  // nothing, -20000 presses PadLeft, -30000 repeats nothing, 0 releases it, and 25000 presses
  // PadRight, which stays down.
  for (Sint16 value : {-10000, -20000, -30000, 0, 25000}) {
    stick.caxis.value = value;
    input.translator.Handle(stick);
  }
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  input.translator.Handle(button);

  std::vector<std::pair<Key, bool>> seen;
  // Presses and releases share one list, so the comparison covers their order as well as their
  // number.
  for (const KeyEvent& e : input.keys) seen.emplace_back(e.key, e.down);
  const std::vector<std::pair<Key, bool>> expected = {
      {Key::A, true}, {Key::Enter, true}, {Key::A, false},          // keyboard
      {Key::PadLeft, true}, {Key::PadLeft, false},                  // past half, back to centre
      {Key::PadRight, true}, {Key::PadSouth, true}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(input.texts, (std::vector<std::string>{"سلام"}));
}

TEST(SdlInputTranslator, losing_focus_cancels_held_pointers_and_releases_held_keys) {
  InputFixture input;
  // Neither the finger nor the key gets an up event of its own here, so the closing events have to
  // come from the translator's handling of the focus loss. The pointer ends in Cancel rather than
  // Up, which keeps it from counting as a finished press.
  input.translator.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  input.translator.Handle(KeyPress(SDLK_SPACE));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.translator.Handle(focus);
  ASSERT_EQ(input.pointers.size(), 2u);
  EXPECT_EQ(input.pointers[1].phase, PointerPhase::Cancel);
  ASSERT_EQ(input.keys.size(), 2u);
  EXPECT_FALSE(input.keys[1].down);
  EXPECT_FALSE(input.app.focused());
  EXPECT_TRUE(input.app.Service<PointerInput>().held().empty());
}

}  // namespace
}  // namespace zelvaro
