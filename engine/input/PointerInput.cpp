/*
 * Remembers where each pressed pointer last was and passes events on to listeners.
 */
#include "engine/input/PointerInput.h"

namespace zelvaro {

void PointerInput::Push(const PointerEvent& event) {
  if (event.phase == PointerPhase::Down || event.phase == PointerPhase::Move) {
    if (event.phase == PointerPhase::Move && !held_.contains(event.pointer)) {
      // A hovering mouse is still reported but not recorded as held, so CancelAll sends nothing
      // for it.
      if (event.pointer != kMousePointer) return;  // a finger moving without a down: stray
    } else {
      held_[event.pointer] = event.position;
    }
  } else {
    held_.erase(event.pointer);
  }
  // A copy: a listener may add or remove listeners.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) listener(event);
}

void PointerInput::CancelAll() {
  // Push erases from held_, so the loop needs its own copy, which also supplies the last position
  // for each Cancel.
  auto held = held_;
  for (auto& [pointer, position] : held) Push({pointer, PointerPhase::Cancel, position});
}

int PointerInput::AddListener(std::function<void(const PointerEvent&)> listener) {
  listeners_.emplace_back(next_id_, std::move(listener));
  return next_id_++;
}

void PointerInput::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace zelvaro
