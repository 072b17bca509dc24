/*
 * Turns SDL events into calls on the App's services. Handle first offers an event to
 * TranslateSdlEvent; what that does not claim goes by type to a branch that pushes into
 * PointerInput or KeyInput. Little is kept between events: the pointer id of each held finger, and
 * whether the left stick counts as held left or right.
 */
#include "engine/window/SdlInputTranslator.h"

#include <SDL2/SDL.h>

#include "engine/App.h"
#include "engine/WindowEvents.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Screen.h"

namespace zelvaro {

namespace {

// Also acts as a dead zone: the slight drift of a resting stick presses nothing.
constexpr float kStickThreshold = 0.5f;  // of the stick's full travel
constexpr int kNoPointer = -1;

// Face buttons become places, not letters: A is south, B east, X west, Y north. Buttons not listed
// give nullopt and are dropped.
std::optional<Key> PadKeyOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_A: return Key::PadSouth;
    case SDL_CONTROLLER_BUTTON_B: return Key::PadEast;
    case SDL_CONTROLLER_BUTTON_X: return Key::PadWest;
    case SDL_CONTROLLER_BUTTON_Y: return Key::PadNorth;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadRightShoulder;
    default: return std::nullopt;
  }
}

}  // namespace

// Goes by key code, which follows the player's keyboard layout, not by the key's physical place.
std::optional<Key> SdlInputTranslator::KeyOf(std::int32_t sdl_keycode) {
  switch (sdl_keycode) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_a: return Key::A;
    case SDLK_d: return Key::D;
    case SDLK_w: return Key::W;
    case SDLK_s: return Key::S;
    case SDLK_j: return Key::J;
    case SDLK_k: return Key::K;
    case SDLK_f: return Key::F;
    case SDLK_SPACE: return Key::Space;
    // Both Enter keys give the same Key, so the game need not tell them apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_TAB: return Key::Tab;
    case SDLK_1: return Key::Digit1;
    case SDLK_2: return Key::Digit2;
    case SDLK_3: return Key::Digit3;
    case SDLK_4: return Key::Digit4;
    case SDLK_F11: return Key::F11;
    default: return std::nullopt;
  }
}

void SdlInputTranslator::Handle(const SDL_Event& event) {
  if (std::optional<WindowEvent> window_event = TranslateSdlEvent(event)) {
    // Held input is let go before the App hears of the lost focus, since the releases that would
    // end it may go to another window.
    if (*window_event == WindowEvent::FocusLost) {
      app_->Service<PointerInput>().CancelAll();
      app_->Service<KeyInput>().ReleaseAll();
    }
    ApplyWindowEvent(*app_, *window_event);
    return;
  }
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleMouse(event); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: HandleFinger(event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (std::optional<Key> key = KeyOf(event.key.keysym.sym)) {
        app_->Service<KeyInput>().PushKey({*key, event.type == SDL_KEYDOWN, event.key.repeat != 0});
      }
      break;
    // SDL sends typed characters as UTF-8 apart from the key events, so letters that KeyOf does
    // not list can still be typed.
    case SDL_TEXTINPUT: app_->Service<KeyInput>().PushText(event.text.text); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: HandleControllerButton(event); break;
    case SDL_CONTROLLERAXISMOTION: HandleControllerAxis(event); break;
    default: break;
  }
}

void SdlInputTranslator::HandleMouse(const SDL_Event& event) {
  // SDL repeats touches as mouse events; the finger events already carry them.
  const bool motion = event.type == SDL_MOUSEMOTION;
  // Motion and button data are different members of the event union, so each is read through the
  // one its type fills.
  if ((motion ? event.motion.which : event.button.which) == SDL_TOUCH_MOUSEID) return;
  if (!motion && event.button.button != SDL_BUTTON_LEFT) return;
  const Screen& screen = app_->Service<Screen>();
  const int x = motion ? event.motion.x : event.button.x;
  const int y = motion ? event.motion.y : event.button.y;
  // SDL counts points from the top, the App pixels from the bottom: with density 2 and a screen
  // 1200 high, point (100, 50) becomes (200, 1100).
  const Vector2 position{static_cast<float>(x) * screen.pixelDensity,
                         static_cast<float>(screen.height) - static_cast<float>(y) * screen.pixelDensity};
  const PointerPhase phase = motion ? PointerPhase::Move
                             : event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down
                                                                 : PointerPhase::Up;
  app_->Service<PointerInput>().Push({kMousePointer, phase, position});
}

int SdlInputTranslator::PointerOfFinger(std::int64_t finger, bool down) {
  if (auto found = fingers_.find(finger); found != fingers_.end()) return found->second;
  // Only a down may take an id, so a stray motion or up cannot start a pointer.
  if (!down) return kNoPointer;
  // The smallest id no held finger has, so ids stay small however long the game runs.
  int pointer = 1;
  // Rescans the map after each step up: with 1 and 3 held, 1 is taken, 2 is free and is returned.
  for (bool taken = true; taken; ) {
    taken = false;
    for (const auto& [id, used] : fingers_) taken = taken || used == pointer;
    if (taken) ++pointer;
  }
  fingers_[finger] = pointer;
  return pointer;
}

void SdlInputTranslator::HandleFinger(const SDL_Event& event) {
  const bool down = event.type == SDL_FINGERDOWN;
  const int pointer = PointerOfFinger(event.tfinger.fingerId, down);
  if (pointer == kNoPointer) return;  // a finger we never saw go down
  const Screen& screen = app_->Service<Screen>();
  // SDL gives fingers as fractions of the window from its top left: y 0.25 on a screen 1000 high
  // becomes 750.
  const Vector2 position{event.tfinger.x * static_cast<float>(screen.width),
                         (1 - event.tfinger.y) * static_cast<float>(screen.height)};
  PointerPhase phase = PointerPhase::Move;
  if (down) phase = PointerPhase::Down;
  if (event.type == SDL_FINGERUP) {
    phase = PointerPhase::Up;
    // Freed after the lookup above, so the up still carries the finger's id and a later finger can
    // reuse it.
    fingers_.erase(event.tfinger.fingerId);
  }
  app_->Service<PointerInput>().Push({pointer, phase, position});
}

void SdlInputTranslator::HandleControllerButton(const SDL_Event& event) {
  if (std::optional<Key> key = PadKeyOf(event.cbutton.button)) {
    app_->Service<KeyInput>().PushKey({*key, event.type == SDL_CONTROLLERBUTTONDOWN, false});
  }
}

// Pushes a key only when the state flips, because the axis sends many values during one movement.
// Any key but PadLeft uses stick_right_, so pass only PadLeft or PadRight.
void SdlInputTranslator::SetStick(Key key, bool held) {
  bool& state = key == Key::PadLeft ? stick_left_ : stick_right_;
  if (state == held) return;
  state = held;
  app_->Service<KeyInput>().PushKey({key, held, false});
}

void SdlInputTranslator::HandleControllerAxis(const SDL_Event& event) {
  if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return;
  // The axis runs from -32768 to 32767: 20000 gives about 0.61 and holds PadRight, 10000 gives
  // about 0.31 and holds neither.
  const float value = static_cast<float>(event.caxis.value) / 32767.0f;
  // Both sides are set for each value, so a swing from left to right releases PadLeft before it
  // presses PadRight.
  SetStick(Key::PadLeft, value < -kStickThreshold);
  SetStick(Key::PadRight, value > kStickThreshold);
}

}  // namespace zelvaro
