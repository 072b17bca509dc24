/*
 * Keeps plain pointers to its member toggles, without owning them, and turns the others off when
 * one goes on.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace zelvaro {

void ToggleGroup::Register(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) {
    toggles_.push_back(&toggle);
  }
}

void ToggleGroup::Unregister(Toggle& toggle) { std::erase(toggles_, &toggle); }

void ToggleGroup::NotifyOn(Toggle& toggle) {
  // Walks a copy: SetIsOn runs listeners, which may join or leave the group and change toggles_.
  for (Toggle* other : std::vector<Toggle*>(toggles_)) {
    if (other != &toggle) other->SetIsOn(false);
  }
}

bool ToggleGroup::AnyOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::OnDestroy() {
  // A copy again, since SetGroup calls Unregister, which erases from toggles_.
  for (Toggle* toggle : std::vector<Toggle*>(toggles_)) toggle->SetGroup(nullptr);
}

}  // namespace zelvaro
