/*
 * Searches recursively, testing an object before its children, so a parent wins over a descendant
 * of the same name.
 */
#include "engine/find.h"

#include "engine/GameObject.h"

namespace zelvaro {

GameObject* find::name(GameObject* root, std::string_view wanted) {
  if (!root) return nullptr;
  if (root->name == wanted) return root;
  for (std::size_t i = 0; i < root->childCount(); ++i) {
    if (GameObject* match = name(root->GetChild(i), wanted)) return match;
  }
  return nullptr;
}

}  // namespace zelvaro
