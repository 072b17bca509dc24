/*
 * Checks how scenes are loaded, activated and unloaded over the app's steps, and in what order
 * objects and listeners hear of it. Load and unload calls return an operation at once and the work
 * is done in a later Step, unless activation is held back. A shared journal collects the component
 * callbacks and the scene events as text, so one comparison covers both their content and their
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace zelvaro {
namespace {

// One list for the whole program, built on first use. It outlives each test's app, so the fixture
// clears it before every test.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Records its life in the journal under the value its scene builder gave it.
class Marker : public Behaviour {
 public:
  // The default would show up in the journal if Awake ran before the builder had set the label.
  std::string label = "unset";
  void Awake() override {
    Journal().push_back("Awake " + label);
    // Creates an object without naming a scene, to find out which scene Awake works in.
    GameObject::Create(label + " helper");
  }
  void OnDestroy() override { Journal().push_back("OnDestroy " + label); }
};

void BuildWithMarker(Scene& scene, const std::string& root_name) {
  GameObject* root = GameObject::Create(root_name, scene);
  // The label is assigned after AddComponent returns, which is early enough only because Awake
  // waits until the builder has finished.
  root->AddComponent<Marker>()->label = root_name;
}

class SceneManagerTest : public ::testing::Test {
 protected:
  // Runs once for the suite, before any fixture and its app exist, so registered builders do not
  // belong to one app.
  static void SetUpTestSuite() {
    SceneManager::Register("scene_test_first", [](Scene& s) { BuildWithMarker(s, "First"); });
    SceneManager::Register("scene_test_second", [](Scene& s) { BuildWithMarker(s, "Second"); });
  }
  // The listeners are subscribed after scope_ has made the app current, and anew for each test.
  SceneManagerTest() : scope_(app_) {
    Journal().clear();
    SceneManager::sceneLoaded().Subscribe([](Scene& scene, LoadSceneMode mode) {
      Journal().push_back("sceneLoaded " + scene.name() +
                          (mode == LoadSceneMode::Single ? " single" : " additive"));
    });
    SceneManager::activeSceneChanged().Subscribe([](const std::string& previous, Scene& next) {
      Journal().push_back("activeSceneChanged '" + previous + "' -> " + next.name());
    });
    SceneManager::sceneUnloaded().Subscribe(
        [](const std::string& name) { Journal().push_back("sceneUnloaded " + name); });
  }

  // One step completes a load that is not held and has no held load ahead of it. ASSERT_TRUE
  // requires the void return type.
  void LoadNow(const char* name, LoadSceneMode mode) {
    auto operation = SceneManager::LoadSceneAsync(name, mode);
    app_.Step(0.016f);
    ASSERT_TRUE(operation->isDone());
  }

  App app_;
  App::Scope scope_;
};

TEST_F(SceneManagerTest, a_held_load_stays_at_ninety_percent_until_activation_is_allowed) {
  auto operation = SceneManager::LoadSceneAsync("scene_test_first");
  // Must be set before the first Step, which would otherwise activate the scene.
  operation->allowSceneActivation = false;
  EXPECT_EQ(operation->progress(), 0.0f);
  app_.StepFrames(3, 0.016f);
  // Progress stops at 0.9 however many frames pass; the remainder stands for the activation, so
  // none of the scene's objects exist yet.
  EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
  EXPECT_FALSE(operation->isDone());
  EXPECT_EQ(GameObject::Find("First"), nullptr);

  Journal().clear();
  operation->allowSceneActivation = true;
  app_.Step(0.016f);
  EXPECT_TRUE(operation->isDone());
  EXPECT_EQ(operation->progress(), 1.0f);
  EXPECT_NE(GameObject::Find("First"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "scene_test_first");
  // The helper made in Awake landed in the scene being loaded, not in the one active before.
  EXPECT_EQ(GameObject::Find("First helper")->scene().name(), "scene_test_first");
  // Fields set by the builder are visible in Awake.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"Awake First", "activeSceneChanged '' -> scene_test_first",
                                      "sceneLoaded scene_test_first single"}));
}

TEST_F(SceneManagerTest, a_load_takes_at_least_one_frame_and_a_held_one_holds_later_ones) {
  auto held = SceneManager::LoadSceneAsync("scene_test_first");
  held->allowSceneActivation = false;
  auto later = SceneManager::LoadSceneAsync("scene_test_second", LoadSceneMode::Additive);
  app_.StepFrames(2, 0.016f);
  // Loads finish in the order they were requested: the held one blocks the second although that
  // one is additive and not held itself.
  EXPECT_FALSE(later->isDone());
  held->allowSceneActivation = true;
  app_.Step(0.016f);
  EXPECT_TRUE(held->isDone());
  // Releasing the first load does not let both through in one step; the second follows a frame
  // later.
  EXPECT_FALSE(later->isDone());
  app_.Step(0.016f);
  EXPECT_TRUE(later->isDone());
}

TEST_F(SceneManagerTest, a_withdrawn_held_load_fails_and_no_longer_holds_later_ones) {
  auto held = SceneManager::LoadSceneAsync("scene_test_first");
  held->allowSceneActivation = false;
  auto later = SceneManager::LoadSceneAsync("scene_test_second");
  app_.StepFrames(2, 0.016f);
  // Takes effect without a step. The operation then counts as done and failed at once, so code
  // waiting for isDone does not hang.
  EXPECT_TRUE(SceneManager::WithdrawLoad(*held));
  EXPECT_TRUE(held->isDone());
  EXPECT_TRUE(held->failed());
  app_.Step(0.016f);
  EXPECT_TRUE(later->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "scene_test_second");
  EXPECT_FALSE(SceneManager::WithdrawLoad(*held)) << "nothing waits any more";
  EXPECT_FALSE(SceneManager::WithdrawLoad(*later)) << "an activated load is not withdrawn";
}

TEST_F(SceneManagerTest, additive_loads_keep_the_active_scene_and_unloads_destroy_objects) {
  LoadNow("scene_test_first", LoadSceneMode::Single);
  LoadNow("scene_test_second", LoadSceneMode::Additive);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "scene_test_first");
  EXPECT_NE(GameObject::Find("First"), nullptr);
  EXPECT_NE(GameObject::Find("Second"), nullptr);

  Journal().clear();
  auto unload = SceneManager::UnloadSceneAsync("scene_test_second");
  // The unload is only requested here; the objects live on until the next step.
  EXPECT_NE(GameObject::Find("Second"), nullptr);
  app_.Step(0.016f);
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(unload->failed());
  EXPECT_EQ(GameObject::Find("Second"), nullptr);
  // Objects are destroyed before listeners hear of the unload. The helper carries no Marker and so
  // leaves no entry.
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"OnDestroy Second", "sceneUnloaded scene_test_second"}));
  EXPECT_EQ(SceneManager::GetSceneByName("scene_test_second"), nullptr);
}

TEST_F(SceneManagerTest, set_active_scene_moves_new_objects_and_raises_the_event) {
  LoadNow("scene_test_first", LoadSceneMode::Single);
  LoadNow("scene_test_second", LoadSceneMode::Additive);
  Scene* second = SceneManager::GetSceneByName("scene_test_second");
  ASSERT_NE(second, nullptr);
  Journal().clear();
  EXPECT_TRUE(SceneManager::SetActiveScene(*second));
  EXPECT_EQ(
      Journal(),
      (std::vector<std::string>{"activeSceneChanged 'scene_test_first' -> scene_test_second"}));
  // An object created without a scene goes into the active one. The persistent scene is refused as
  // the active scene below.
  EXPECT_EQ(&GameObject::Create("new")->scene(), second);
  EXPECT_FALSE(SceneManager::SetActiveScene(app_.scenes().persistent()));
}

// The root "keeper" moves and takes its child along. "refused" hangs below First, so the call
// leaves it in place and it goes down with its scene.
TEST_F(SceneManagerTest, dont_destroy_on_load_survives_a_single_load) {
  LoadNow("scene_test_first", LoadSceneMode::Single);
  GameObject* keeper = GameObject::Create("keeper");
  GameObject::Create("keeper child", keeper);
  GameObject* child = GameObject::Create("refused", GameObject::Find("First"));
  DontDestroyOnLoad(keeper);
  DontDestroyOnLoad(child);  // only roots move
  // These references turn false once their object is destroyed, so the outcome can be tested
  // without touching a pointer to a dead object.
  ObjectRef<GameObject> keeper_ref(keeper);
  ObjectRef<GameObject> child_ref(child);

  LoadNow("scene_test_second", LoadSceneMode::Single);
  EXPECT_TRUE(keeper_ref);
  EXPECT_FALSE(child_ref);
  EXPECT_EQ(GameObject::Find("First"), nullptr);
  EXPECT_EQ(GameObject::Find("keeper"), keeper);
  EXPECT_NE(GameObject::Find("keeper child"), nullptr);
  EXPECT_EQ(keeper->scene().name(), "DontDestroyOnLoad");
  // The scene holding the kept objects is not included in the count.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneManagerTest, unknown_names_fail_at_once_and_are_logged) {
  LogCapture log;
  auto load = SceneManager::LoadSceneAsync("scene_test_missing");
  // No step is needed: an unknown name still yields an operation, already done and failed, so
  // callers need not check for null.
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
  auto unload = SceneManager::UnloadSceneAsync("scene_test_missing");
  EXPECT_TRUE(unload->failed());
  EXPECT_TRUE(log.Contains("no scene named 'scene_test_missing' is registered"));
}

}  // namespace
}  // namespace zelvaro
