#pragma once

// Toggles that exclude each other: turning one on turns the others of the group off. With
// allowSwitchOff false the last toggle on cannot be turned off by a press.

#include <vector>

#include "engine/Component.h"

namespace zelvaro {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  // Turns every other member off (they notify their listeners).
  void NotifyOn(Toggle& toggle);
  bool AnyOn() const;
  // The members forget the group, so none keeps a pointer to it.
  void OnDestroy() override;

 private:
  std::vector<Toggle*> toggles_;
};

}  // namespace zelvaro
