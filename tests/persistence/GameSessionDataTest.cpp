/*
 * Checks how long the holder of session data lives across scene loads. The first holder stays the
 * instance and a second one goes away, while each loaded scene is compared with the holder's list
 * of allowed scenes. The tests drive a real App frame by frame, since loading takes effect in its
 * steps.
 */
#include "persistence/GameSessionData.h"

#include <gtest/gtest.h>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "tests/persistence/PrefsTestSupport.h"

namespace zelvaro {
namespace {

class GameSessionDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"load_game2", "menu1_online", "game_play2"}) {
      // The scenes are registered with empty builders, because only the fact that they load
      // matters here.
      SceneManager::Register(name, [](Scene&) {});
    }
  }
  GameSessionData* CreateHolder() {
    return GameObject::Create("GameSessionData")->AddComponent<GameSessionData>();
  }
  void Load(const char* scene) {
    SceneManager::LoadSceneAsync(scene);
    // The load is asynchronous, so frames have to run before its effects can be checked.
    app.Step(0.02f);
    app.Step(0.02f);
  }

  // The order matters: the app takes its path from the directory, and the scope refers to the app.
  // Destruction runs in reverse.
  testing::TemporaryDirectory directory;
  App app{AppSettings{"phone", "com.zelvaro.game", directory.path().string()}};
  App::Scope scope{app};
};

TEST_F(GameSessionDataTest, a_second_holder_destroys_itself) {
  GameSessionData* first = CreateHolder();
  first->chosenRole = "player2";
  GameSessionData* second = CreateHolder();
  EXPECT_EQ(GameSessionData::Instance(), first);
  app.Step(0.02f);
  EXPECT_EQ(FindObjectsOfType<GameSessionData>().size(), 1u);
  EXPECT_EQ(GameSessionData::Instance()->chosenRole, "player2");
  (void)second;
}

TEST_F(GameSessionDataTest, lives_through_allowed_scenes_and_ends_with_any_other) {
  CreateHolder()->chosenRole = "player1";
  Load("load_game2");
  ASSERT_NE(GameSessionData::Instance(), nullptr);
  EXPECT_EQ(GameSessionData::Instance()->chosenRole, "player1");
  Load("menu1_online");
  EXPECT_EQ(GameSessionData::Instance(), nullptr);
}

TEST_F(GameSessionDataTest, ends_when_a_match_scene_outside_the_constructed_list_loads) {
  CreateHolder();
  Load("game_play2");
  EXPECT_EQ(GameSessionData::Instance(), nullptr);
  GameSessionData* replaced = CreateHolder();
  // The same scene that ended the previous holder now keeps this one, so the list is read from the
  // object and can be changed after construction.
  replaced->allowedScenes = {"game_play2"};
  Load("game_play2");
  EXPECT_EQ(GameSessionData::Instance(), replaced);
}

}  // namespace
}  // namespace zelvaro
