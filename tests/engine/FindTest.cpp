/*
 * Checks which object find::name returns: the starting object itself counts, a child's whole
 * subtree is searched before the next sibling, inactive objects are included, and a null start, a
 * partial name or a miss gives null.
 */
#include "engine/find.h"

#include <gtest/gtest.h>

#include "engine/App.h"
#include "engine/GameObject.h"

namespace zelvaro {
namespace {

TEST(find, name_searches_depth_first_in_child_order_hidden_objects_included) {
  App app;
  App::Scope scope(app);
  GameObject* root = GameObject::Create("Canvas");
  GameObject* panel = GameObject::Create("panel", root);
  GameObject* hidden = GameObject::Create("hidden", panel);
  GameObject* deep_target = GameObject::Create("target", hidden);
  GameObject* shallow_target = GameObject::Create("target", root);
  GameObject* other = GameObject::Create("other", root);
  hidden->SetActive(false);
  root->SetActive(false);

  // Both targets match; the deeper one wins because panel comes before shallow_target among root's
  // children.
  EXPECT_EQ(find::name(root, "target"), deep_target);
  EXPECT_EQ(find::name(root, "Canvas"), root);
  EXPECT_EQ(find::name(root, "other"), other);
  EXPECT_EQ(find::name(shallow_target, "target"), shallow_target);
  EXPECT_EQ(find::name(panel, "other"), nullptr);
  EXPECT_EQ(find::name(root, "targe"), nullptr);
  EXPECT_EQ(find::name(nullptr, "target"), nullptr);
}

}  // namespace
}  // namespace zelvaro
