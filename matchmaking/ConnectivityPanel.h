#pragma once

// The connectivity notices of a screen (weak and lost connection), built for its
// WeakConnectionChecker: two strips at the top of the canvas, hidden until the probe decides.

namespace zelvaro {

class GameObject;
class ScreenKit;
class WeakConnectionChecker;

// top: reference pixels from the canvas's top edge to the strips' top.
void BuildConnectivityPanels(GameObject& canvas, const ScreenKit& kit,
                             WeakConnectionChecker& checker, float top = 30);

}  // namespace zelvaro
