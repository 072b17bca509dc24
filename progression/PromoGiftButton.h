#pragma once

// The promotional gift's button for the menu: a gift box over the word "هدیه", with a badge,
// hidden until manager_mili_gift shows it (the stored value is 1). Pressing it takes the gift.
// Drawn in the App's theme and art.
//
// Pressable name: "recive_gift_mili_obj".

#include "common/base/Vector.h"

namespace zelvaro {

class GameObject;
class manager_mili_gift;

// Builds the button at the anchor point of `parent` (anchor and pivot alike, moved by position,
// reference pixels) and links it as the component's recive_gift_mili_obj.
GameObject& BuildPromoGiftButton(GameObject& parent, manager_mili_gift& gift,
                                 Vector2 anchor = {0, 0.5f}, Vector2 position = {40, -120},
                                 Vector2 size = {200, 200});

}  // namespace zelvaro
