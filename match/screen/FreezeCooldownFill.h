#pragma once

#include "engine/Behaviour.h"
#include "engine/ObjectRef.h"

namespace zelvaro {

class Image;
class PlayerButtonsHandler;

// The freeze button's cooldown: a dark sweep over the button that shrinks as the server's
// cooldown after the last freeze sent runs out, so a player sees why a press does nothing.
class FreezeCooldownFill : public Behaviour {
 public:
  ObjectRef<PlayerButtonsHandler> handler;
  ObjectRef<Image> fill;
  float cooldownSeconds = 25;

  // The share of the cooldown still to run, 0..1, `since` seconds after the freeze was sent.
  static float Remaining(double since, float cooldownSeconds);

  void Update() override;
};

}  // namespace zelvaro
