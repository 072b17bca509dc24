#pragma once

// Keyboard, game controller and text input, translated from SDL at the window's edge so the game
// never sees SDL key codes. Per App (App::Service<KeyInput>()). Held keys are state (isHeld);
// presses, releases and typed text are also dispatched at once to listeners, on the main thread.

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zelvaro {

enum class Key {
  Left, Right, Up, Down,
  A, D, W, S, J, K, F,
  Space, Enter, Escape, Backspace, Delete, Tab,
  Digit1, Digit2, Digit3, Digit4,
  F11,
  // Game controller buttons, named by position (SDL's A/B/X/Y layout).
  PadLeft, PadRight, PadUp, PadDown, PadSouth, PadEast, PadWest, PadNorth,
  PadLeftShoulder, PadRightShoulder,
};

struct KeyEvent {
  Key key;
  bool down = true;
  bool repeat = false;  // held down long enough for the system to repeat
};

class KeyInput {
 public:
  void PushKey(const KeyEvent& event);
  // UTF-8 text typed (SDL_TEXTINPUT: composed, may be Persian).
  void PushText(const std::string& utf8);
  // Releases every held key with an up event (focus lost).
  void ReleaseAll();
  bool isHeld(Key key) const { return held_.contains(key); }
  int AddKeyListener(std::function<void(const KeyEvent&)> listener);
  int AddTextListener(std::function<void(const std::string&)> listener);
  void RemoveListener(int id);

 private:
  std::set<Key> held_;
  std::vector<std::pair<int, std::function<void(const KeyEvent&)>>> key_listeners_;
  std::vector<std::pair<int, std::function<void(const std::string&)>>> text_listeners_;
  int next_id_ = 1;
};

}  // namespace zelvaro
