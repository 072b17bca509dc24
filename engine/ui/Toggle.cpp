/*
 * Keeps a toggle's value, graphic and group in step; a click goes through SetIsOn, which stores
 * the value, informs the group, then notifies.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace zelvaro {

void Toggle::SetIsOn(bool on) {
  if (on == is_on_) return;
  SetIsOnWithoutNotify(on);
  // Comes before this toggle's own listeners, so the group has already turned the others off when
  // they run.
  if (on && group_) group_->NotifyOn(*this);
  CallSafely(*this, "onValueChanged", [this, on] { onValueChanged.Invoke(on); });
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  is_on_ = on;
  ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_) group_->Unregister(*this);
  group_ = group;
  if (group_) group_->Register(*this);
}

void Toggle::OnPointerUp(const PointerEventData& event) {
  if (!event.inside || event.cancelled || !interactable || !isActiveAndEnabled()) return;
  // Blocks only the press; SetIsOn(false) from code still works.
  if (is_on_ && group_ && !group_->allowSwitchOff) return;
  SetIsOn(!is_on_);
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

void Toggle::ShowGraphic() {
  if (graphic) graphic->SetEnabled(is_on_);
}

}  // namespace zelvaro
