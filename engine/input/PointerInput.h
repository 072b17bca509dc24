#pragma once

// Pointer events in screen pixels (Screen.h, origin lower left), from SDL's mouse and finger
// events or synthesised by tests and bots (ui::Press). Each pointer has an id that stays the
// same from Down to Up: the mouse is kMousePointer, fingers count from 1 in the order SDL reports
// them. Per App (App::Service<PointerInput>()); the UI's event system subscribes and routes each
// event at once, on the main thread, to the widget under it.

#include <functional>
#include <map>
#include <vector>

#include "common/base/Vector.h"

namespace zelvaro {

inline constexpr int kMousePointer = 0;

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  int pointer = kMousePointer;
  PointerPhase phase = PointerPhase::Down;
  Vector2 position;  // screen pixels
};

class PointerInput {
 public:
  // Dispatches to every listener in order and keeps the pointers' held state.
  void Push(const PointerEvent& event);
  // Ends every held pointer with Cancel (focus lost: no press may stay held).
  void CancelAll();
  int AddListener(std::function<void(const PointerEvent&)> listener);
  void RemoveListener(int id);
  // Held pointers and their last positions.
  const std::map<int, Vector2>& held() const { return held_; }

 private:
  std::map<int, Vector2> held_;
  std::vector<std::pair<int, std::function<void(const PointerEvent&)>>> listeners_;
  int next_id_ = 1;
};

}  // namespace zelvaro
