#pragma once

#include "engine/Behaviour.h"

namespace zelvaro {

// Sits on an avatar's kick-reach trigger area and tells the avatar's controller whether the
// ball is inside it (`canball`), as this instance's own physics sees it.
class KickReachArea : public Behaviour {
 public:
  void OnTriggerStay2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

 private:
  void Report(Collider2D& other, bool inside);
};

}  // namespace zelvaro
