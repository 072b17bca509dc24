/*
 * Tracks held keys and passes key and text events to listeners. The held set changes before
 * listeners run, so isHeld already agrees with the event they receive.
 */
#include "engine/input/KeyInput.h"

namespace zelvaro {

void KeyInput::PushKey(const KeyEvent& event) {
  if (event.down) {
    held_.insert(event.key);
  } else {
    held_.erase(event.key);
  }
  // Iterates a copy so listeners may add or remove listeners; one removed meanwhile still gets
  // this event.
  auto listeners = key_listeners_;
  for (auto& [id, listener] : listeners) listener(event);
}

void KeyInput::PushText(const std::string& utf8) {
  auto listeners = text_listeners_;
  for (auto& [id, listener] : listeners) listener(utf8);
}

void KeyInput::ReleaseAll() {
  // PushKey erases from held_, so looping over it directly would break the iterator.
  auto held = held_;
  for (Key key : held) PushKey({key, false, false});
}

int KeyInput::AddKeyListener(std::function<void(const KeyEvent&)> listener) {
  key_listeners_.emplace_back(next_id_, std::move(listener));
  return next_id_++;
}

int KeyInput::AddTextListener(std::function<void(const std::string&)> listener) {
  text_listeners_.emplace_back(next_id_, std::move(listener));
  return next_id_++;
}

void KeyInput::RemoveListener(int id) {
  std::erase_if(key_listeners_, [id](const auto& entry) { return entry.first == id; });
  std::erase_if(text_listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace zelvaro
