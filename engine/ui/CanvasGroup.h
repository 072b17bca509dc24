#pragma once

// Settings for a whole subtree: alpha multiplies the alpha of every graphic below (nested groups
// multiply), interactable false makes every widget below refuse presses (they pass through to
// what lies under), blocksRaycasts false makes the subtree invisible to hit testing.

#include "engine/Component.h"

namespace zelvaro {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace zelvaro
