#pragma once

// What every account and social panel is made of: a dimmed full-canvas cover that takes the
// presses behind it, the panel box with its title on the right and its close button on the left,
// and notices that hide themselves a few seconds after they are shown. Showing the cover plays the
// house opening motion (0.25 s from 0.9 of its size, fading in).

#include <functional>
#include <string>

#include "common/base/Vector.h"
#include "engine/Behaviour.h"

namespace zelvaro {

class GameObject;
class ScreenKit;

struct PanelFrame {
  GameObject* cover = nullptr;  // hidden; showing it shows the panel
  GameObject* box = nullptr;    // where the panel's widgets go
};

// "<name>" is the cover, "<name>_box" the box and "<name>_close" its close button, which hides the
// cover and then calls onClose (may be empty).
PanelFrame BuildPanelFrame(const ScreenKit& kit, GameObject& parent, const std::string& name,
                           const std::string& title, Vector2 size, std::function<void()> onClose = {});

// A notice strip (ScreenKit::Notice) that hides itself `seconds` after it was shown.
GameObject* TimedNotice(const ScreenKit& kit, GameObject& parent, const std::string& name,
                        const std::string& text, Vector2 anchor, Vector2 position, Vector2 size,
                        bool danger = false, float seconds = 3);

class NoticeTimer : public Behaviour {
 public:
  float seconds = 3;
  void OnEnable() override { shownFor_ = 0; }
  void Update() override;

 private:
  float shownFor_ = 0;
};

}  // namespace zelvaro
