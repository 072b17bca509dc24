#pragma once

// The tutorial hints' widgets over the menu's canvas: the container "help" with the four hints
// (children 0-3: play, the pack slots, the cards, the leagues) and, as its last child, the skip
// control that stays while the hints are shown. Each hint is a box (child 0) with a title, a
// line or two and its button, and a pointer (child 1) whose arrow (child 1, 0) points at the
// menu's widget; hints 0 and 2 hold an extra bubble at child 1, 1 that manager_help reveals
// after its delay. Fills manager_help's `help`; the card screen (`players`) is the menu's.
//
// Pressable names: "HelpNext0" ... "HelpNext3" (set_help(1) ... set_help(4)), "HelpSkip"
// (set_help(4)).

#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ObjectRef.h"
#include "engine/render/Sprite.h"

namespace zelvaro {

class GameObject;
class Image;
class ScreenKit;
class manager_help;

// What the arrows point at: the menu's widgets, followed every frame (the menu may move them);
// a missing one falls back to its spot in canvas reference pixels.
struct HelpTargets {
  GameObject* play = nullptr;     // the play button
  GameObject* packs = nullptr;    // the row of pack slots
  GameObject* cards = nullptr;    // the button that opens the card screen
  GameObject* leagues = nullptr;  // the button that opens the ladder
  Vector2 playSpot{1110, 225}, packsSpot{1110, 470}, cardsSpot{1900, 560}, leaguesSpot{320, 560};
};

// Keeps an arrow beside its target's rectangle, pointing at it: above it pointing down, or
// below it pointing up when the target sits in the canvas's upper third; it bobs gently. A
// bubble, when given, stands beside the arrow on the side of the canvas's middle.
class HelpArrow : public Behaviour {
 public:
  ObjectRef<GameObject> target;
  Vector2 fallback;  // the target's centre when there is no target
  ObjectRef<GameObject> bubble;
  // The arrow's pictures pointing down (above its target) and up (below it); without pictures
  // the arrow is a plain block either way.
  Image* picture = nullptr;
  Sprite pointingDown, pointingUp;
  void LateUpdate() override;
};

GameObject* BuildHelpPanel(GameObject& canvas, const ScreenKit& kit, manager_help& hints,
                           const HelpTargets& targets = {});

}  // namespace zelvaro
