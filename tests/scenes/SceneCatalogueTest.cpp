/*
 * Checks that registering the scenes puts the start scene first in the list, and that after one
 * frame its asynchronous load is done, has not failed and has produced a Canvas object.
 */
#include <gtest/gtest.h>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "scenes/SceneCatalogue.h"

namespace zelvaro {
namespace {

TEST(SceneCatalogue, the_start_scene_is_registered_first_and_has_its_canvas) {
  RegisterScenes();
  ASSERT_FALSE(SceneManager::RegisteredNames().empty());
  EXPECT_EQ(SceneManager::RegisteredNames().front(), kStartSceneName);
  App app;
  App::Scope scope(app);
  auto load = SceneManager::LoadSceneAsync(kStartSceneName);
  app.Step(0.016f);
  ASSERT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed());
  EXPECT_NE(GameObject::Find("Canvas"), nullptr);
}

}  // namespace
}  // namespace zelvaro
