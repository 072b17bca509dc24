#pragma once

// The player's level as widgets: a level display (the level number in a badge, the experience
// bar and its "hp/need" text) bound to one of manager_level's two displays, and the level-up
// panel (manager_levelup) that pays when it is shown and holds game time until it is closed.
//
// Pressable names: "LevelUpClose".

#include "engine/Behaviour.h"
#include "progression/PanelKit.h"

namespace zelvaro {

class manager_levelup;
struct LevelDisplayView;

class LevelDisplay : public Behaviour {
 public:
  const LevelDisplayView* display = nullptr;

  void LateUpdate() override;

 private:
  friend LevelDisplay& BuildLevelDisplay(const PanelKit&, GameObject&, const LevelDisplayView&, Spot);
  Text *level_ = nullptr, *hp_ = nullptr;
  Image* fill_ = nullptr;
};

LevelDisplay& BuildLevelDisplay(const PanelKit& kit, GameObject& parent, const LevelDisplayView& display,
                                Spot spot);

// Builds the level-up panel hidden; showing the returned component's object opens it.
manager_levelup& BuildLevelUpPanel(const PanelKit& kit, GameObject& parent);

}  // namespace zelvaro
