#pragma once

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"
#include "match/rules/BotBrain.h"
#include "match/rules/BotEmotes.h"

namespace zelvaro {

class PlayerMovement;

// Plays the local avatar like a person would, through the same operations the on-screen
// controls call (MoveLeftDown, MoveRightDown, MoveStop, JumpButton, shootButton,
// GroundShootButton), from what the phone shows: the avatar's and the ball's positions and the
// ball's replicated velocity. Like a person it sends emotes: a greeting at kick-off, a laugh
// when it scores and an angry face when it concedes.
class BotDriver : public Behaviour {
 public:
  void Update() override;

 private:
  PlayerMovement* LocalPlayer();
  void Press(PlayerMovement& player, const rules::BotIntent& intent);
  void ReactToMatch(PlayerMovement& player);

  ObjectRef<PlayerMovement> player_;
  rules::BotBrain brain_;
  int heldMove_ = 2;  // none of -1, 0, 1: the first decision always presses
  rules::BotEmotes emotes_;
};

}  // namespace zelvaro
