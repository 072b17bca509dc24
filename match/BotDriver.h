#pragma once

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "match/rules/BotBrain.h"

namespace zelvaro {

class PlayerMovement;

// Plays the local avatar like a person would, through the same operations the on-screen
// controls call (MoveLeftDown, MoveRightDown, MoveStop, JumpButton, shootButton,
// GroundShootButton), from what the phone shows: the avatar's and the ball's positions and the
// ball's replicated velocity.
class BotDriver : public Behaviour {
 public:
  void Update() override;

 private:
  PlayerMovement* LocalPlayer();
  void Press(PlayerMovement& player, const rules::BotIntent& intent);

  ObjectRef<PlayerMovement> player_;
  rules::BotBrain brain_;
  int heldMove_ = 2;  // none of -1, 0, 1: the first decision always presses
};

}  // namespace zelvaro
