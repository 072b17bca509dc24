/*
 * Tracks which pointers are inside while held, and derives the tint from that set and
 * interactable. The set is updated before each RefreshTint, since pressed() reads it.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Graphic.h"

namespace zelvaro {

void Button::OnPointerDown(const PointerEventData& event) {
  holding_.insert(event.pointer);
  RefreshTint();
}

void Button::OnPointerDrag(const PointerEventData& event) {
  if (event.inside) {
    holding_.insert(event.pointer);
  } else {
    holding_.erase(event.pointer);
  }
  RefreshTint();
}

void Button::OnPointerUp(const PointerEventData& event) {
  holding_.erase(event.pointer);
  RefreshTint();
  // Conditions are checked at release, so a button disabled during the press does not click.
  if (event.inside && !event.cancelled && interactable && isActiveAndEnabled()) {
    CallSafely(*this, "onClick", [this] { onClick.Invoke(); });
  }
}

void Button::OnDisable() {
  holding_.clear();
  RefreshTint();
}

void Button::RefreshTint() {
  if (!targetGraphic) return;
  // Disabled wins over pressed.
  targetGraphic->tint = !interactable ? disabledColor : pressed() ? pressedColor : normalColor;
}

}  // namespace zelvaro
