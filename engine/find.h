#pragma once

#include <string_view>

namespace zelvaro {

class GameObject;

// Deep child lookup. The class and operation names are the ones the game's scene code uses.
class find {
 public:
  // The first object called wanted among root and its descendants, depth first in child order,
  // hidden (inactive) objects included; null when there is none or root is null.
  static GameObject* name(GameObject* root, std::string_view wanted);
};

}  // namespace zelvaro
