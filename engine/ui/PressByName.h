#pragma once

// Pressing widgets by object name, for tests and bots: real pointer events sent through the
// App's PointerInput at the widget's screen rectangle, never a call of the widget's handlers,
// so hit testing, blocking, CanvasGroups and multi-touch decide what happens as for a thumb.
// Works without a window (the headless Screen is 2220 x 1080 unless set). The name is looked up
// among the App's active objects (GameObject::Find, paths allowed); the object must carry a
// RectTransform under a Canvas. Each call fails, naming why, when the object is missing, has no
// area on screen, or the point is covered by another widget (the events are then not sent).

#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "common/base/Vector.h"
#include "engine/render/RectF.h"
#include "engine/input/PointerInput.h"

namespace zelvaro {
class App;
}

namespace zelvaro::ui {

// The object's screen rectangle after a fresh layout of every canvas.
Result<RectF> ScreenRectOf(App& app, std::string_view name);
// Down then Up at the centre of the rectangle.
Result<void> Press(App& app, std::string_view name, int pointer = kMousePointer);
// Down at from, steps Moves evenly to to, Up at to; from and to are fractions of the object's
// rectangle ({0.5, 0.5} is its centre). Only the Down point must be uncovered.
Result<void> Drag(App& app, std::string_view name, Vector2 from, Vector2 to, int steps = 8,
                  int pointer = kMousePointer);
// Halves of a press, for holding a widget while pressing others (several fingers).
Result<void> PointerDown(App& app, std::string_view name, int pointer = kMousePointer);
Result<void> PointerUp(App& app, std::string_view name, int pointer = kMousePointer);

}  // namespace zelvaro::ui
