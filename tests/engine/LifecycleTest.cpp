/*
 * Checks when behaviours receive their lifecycle callbacks as objects are created, stepped,
 * disabled, destroyed or told that the App quits. A Recorder appends the name of each callback it
 * gets to a list owned by the test, which acts and then compares the list. Most actions report at
 * once, while Start, the updates and destruction need a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace zelvaro {
namespace {

using Calls = std::vector<std::string>;

class Recorder : public Behaviour {
 public:
  explicit Recorder(Calls& calls) : calls_(&calls) {}
  void Awake() override { calls_->push_back("Awake"); }
  void OnEnable() override { calls_->push_back("OnEnable"); }
  void Start() override { calls_->push_back("Start"); }
  void FixedUpdate() override { calls_->push_back("FixedUpdate"); }
  void Update() override { calls_->push_back("Update"); }
  void LateUpdate() override { calls_->push_back("LateUpdate"); }
  void OnDisable() override { calls_->push_back("OnDisable"); }
  void OnDestroy() override { calls_->push_back("OnDestroy"); }
  void OnApplicationPause(bool paused) override {
    calls_->push_back(paused ? "Pause(true)" : "Pause(false)");
  }
  void OnApplicationFocus(bool focused) override {
    calls_->push_back(focused ? "Focus(true)" : "Focus(false)");
  }
  void OnApplicationQuit() override { calls_->push_back("Quit"); }

 private:
  Calls* calls_;
};

TEST(Lifecycle, runs_each_callback_in_order_through_a_whole_life) {
  Calls calls;  // outlives the App, whose teardown still calls the recorders
  App app;
  App::Scope scope(app);
  GameObject* object = nullptr;
  Recorder* recorder = nullptr;

  // One row of the scenario: act runs on an emptied list, and the calls it causes must equal
  // expected exactly. Rows build on the state left by the rows before them, so their order
  // matters.
  struct Moment {
    const char* what;
    std::function<void()> act;
    Calls expected;
  };
  // The actions capture object and recorder by reference because both are still null while the
  // table is built; the first row fills them. The pause and focus rows are not undone, so the
  // later "end of frame" row also shows that Step still runs updates. That row has a full set of
  // updates before OnDisable and OnDestroy, because a requested destruction waits until they are
  // done.
  const std::vector<Moment> moments = {
      {"created",
       [&] {
         object = GameObject::Create("subject");
         recorder = object->AddComponent<Recorder>(calls);
       },
       {"Awake", "OnEnable"}},
      // 0.02 s: one fixed step, but FixedUpdate waits until Start has run.
      {"first frame", [&] { app.Step(0.02f); }, {"Start", "Update", "LateUpdate"}},
      {"second frame", [&] { app.Step(0.02f); }, {"FixedUpdate", "Update", "LateUpdate"}},
      {"disabled", [&] { recorder->SetEnabled(false); }, {"OnDisable"}},
      {"frame while disabled", [&] { app.Step(0.02f); }, {}},
      {"enabled", [&] { recorder->SetEnabled(true); }, {"OnEnable"}},
      {"deactivated", [&] { object->SetActive(false); }, {"OnDisable"}},
      {"reactivated", [&] { object->SetActive(true); }, {"OnEnable"}},
      {"paused", [&] { app.SimulatePause(true); }, {"Pause(true)"}},
      {"unfocused", [&] { app.SimulateFocus(false); }, {"Focus(false)"}},
      {"destroy requested", [&] { Destroy(object); }, {}},
      {"end of frame",
       [&] { app.Step(0.02f); },
       {"FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}},
      {"next frame", [&] { app.Step(0.02f); }, {}},
  };
  for (const Moment& moment : moments) {
    calls.clear();
    moment.act();
    EXPECT_EQ(calls, moment.expected) << moment.what;
  }
}

TEST(Lifecycle, an_object_created_inactive_wakes_when_first_activated) {
  Calls calls;  // outlives the App, whose teardown still calls the recorders
  App app;
  App::Scope scope(app);
  GameObject* object = GameObject::Create("template");
  object->SetActive(false);
  // Adding a component to an inactive object holds back Awake as well as OnEnable; both follow on
  // the first activation.
  object->AddComponent<Recorder>(calls);
  EXPECT_TRUE(calls.empty());
  object->SetActive(true);
  EXPECT_EQ(calls, (Calls{"Awake", "OnEnable"}));
}

TEST(Lifecycle, deactivating_a_parent_disables_the_whole_subtree) {
  Calls parent_calls;
  Calls child_calls;
  App app;
  App::Scope scope(app);
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent);
  parent->AddComponent<Recorder>(parent_calls);
  child->AddComponent<Recorder>(child_calls);
  // Drops the Awake and OnEnable that came from adding the recorders.
  parent_calls.clear();
  child_calls.clear();

  parent->SetActive(false);
  EXPECT_EQ(child_calls, (Calls{"OnDisable"}));
  // activeSelf is the child's own flag and stays true; activeInHierarchy also takes the parent
  // into account.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  // The child is already inactive through its parent, so clearing its own flag reports no second
  // OnDisable. It does keep the child off when the parent comes back.
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(parent_calls, (Calls{"OnDisable", "OnEnable"}));
  EXPECT_EQ(child_calls, (Calls{"OnDisable"}));
}

TEST(Lifecycle, quit_notifies_behaviours_and_subscribers_once) {
  Calls calls;  // outlives the App, whose teardown still calls the recorders
  App app;
  App::Scope scope(app);
  GameObject::Create("subject")->AddComponent<Recorder>(calls);
  int quit_events = 0;
  app.onQuit.Subscribe([&] { ++quit_events; });
  calls.clear();
  app.Quit(3);
  // The second call has no effect: nobody is notified again, and the exit code stays 3 rather than
  // becoming 4.
  app.Quit(4);
  EXPECT_EQ(calls, (Calls{"Quit"}));
  EXPECT_EQ(quit_events, 1);
  EXPECT_EQ(app.exitCode(), 3);
}

class Thrower : public Behaviour {
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

TEST(Lifecycle, an_exception_in_one_behaviour_is_logged_and_the_others_still_run) {
  Calls calls;  // outlives the App, whose teardown still calls the recorders
  App app;
  App::Scope scope(app);
  GameObject::Create("faulty")->AddComponent<Thrower>();
  GameObject::Create("healthy")->AddComponent<Recorder>(calls);
  LogCapture log;
  app.Step(0.01f);
  EXPECT_TRUE(log.Contains("Update of 'faulty' threw: boom"));
  // LateUpdate as the last entry shows that the healthy object got through the rest of the frame
  // after the throw.
  EXPECT_EQ(calls.back(), "LateUpdate");
}

}  // namespace
}  // namespace zelvaro
