#pragma once

// SDL's input events as the App's input: mouse and fingers to PointerInput (screen pixels, y up:
// window points times the pixel density, rows flipped), keys and game controllers to KeyInput,
// typed text to KeyInput::PushText, window focus, minimising and closing to the App
// (WindowEvents.h). Losing focus cancels every held pointer and releases every held key.
// Knows no window: tests feed it SDL_Events they make.

#include <cstdint>
#include <map>
#include <optional>

#include "engine/input/KeyInput.h"

union SDL_Event;

namespace zelvaro {

class App;

class SdlInputTranslator {
 public:
  explicit SdlInputTranslator(App& app) : app_(&app) {}
  void Handle(const SDL_Event& event);

  // The KeyInput key of an SDL key code, if the game uses it.
  static std::optional<Key> KeyOf(std::int32_t sdl_keycode);

 private:
  void HandleMouse(const SDL_Event& event);
  void HandleFinger(const SDL_Event& event);
  void HandleControllerButton(const SDL_Event& event);
  void HandleControllerAxis(const SDL_Event& event);
  void SetStick(Key key, bool held);
  int PointerOfFinger(std::int64_t finger, bool down);

  App* app_;
  std::map<std::int64_t, int> fingers_;  // SDL finger id -> our pointer id (from 1)
  bool stick_left_ = false;
  bool stick_right_ = false;
};

}  // namespace zelvaro
