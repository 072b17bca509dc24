/*
 * Builds the gift button from widgets and ties it to the gift component in both directions: a
 * press calls the component, and the component receives the button's object so that it can show or
 * hide it.
 */
#include "progression/PromoGiftButton.h"

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/art/SpriteAtlas.h"
#include "engine/art/Theme.h"
#include "engine/ui/WidgetKit.h"
#include "progression/PanelKit.h"
#include "progression/manager_gift_tiket.h"

namespace zelvaro {

GameObject& BuildPromoGiftButton(GameObject& parent, manager_mili_gift& gift, Vector2 anchor,
                                 Vector2 position, Vector2 size) {
  const PanelKit kit{PanelLookFrom(parent.app().Service<Theme>()),
                     parent.app().Service<SpriteAtlas>()};
  GameObject* button = ui::CreateWidget("recive_gift_mili_obj", parent, anchor, position, size);
  // The box scales with the button, 156 by 156 at the default 200 by 200, while the label's height
  // and the badge keep fixed sizes.
  Picture(kit, *button, "GiftBox", "gift_box", {{0.5f, 1}, {0, 0}, size * 0.78f});
  TextStyle ribbon = kit.look.body;
  ribbon.outlineWidth = 4;
  ribbon.outlineColor = kit.look.panelEdge;
  Label(kit, *button, "GiftLabel", {{0.5f, 0}, {0, 0}, {size.x, 60}}, ribbon,
        TextAnchor::MiddleCenter, "هدیه");
  Picture(kit, *button, "GiftBadge", "badge", {{0, 1}, {0, 0}, {56, 56}});
  // The press handler holds the component by reference, so gift must live at least as long as the
  // button.
  MakePressable(*button, [&gift] { gift.recive_gift_mili(); });
  button->SetActive(false);
  gift.recive_gift_mili_obj = button;
  return *button;
}

}  // namespace zelvaro
