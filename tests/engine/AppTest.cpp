/*
 * Runs App objects without a window and checks frame order, clocks, threading and per-app state.
 * Most tests call Step with a chosen frame length, so game time is exact and does not depend on
 * the machine. Static calls such as GameObject::Find and Time::time act on the app whose Scope is
 * innermost, while Step needs no scope around it. Work from other threads enters through a poster
 * and runs on the thread that steps the app.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/App.h"
#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/ThreadPool.h"
#include "engine/Time.h"

namespace zelvaro {
namespace {

// The internal calls take a key that only engine/ can make.
static_assert(!std::is_default_constructible_v<EngineKey>);

// Writes a line for each callback into a list owned by the test. The list is borrowed, so it has
// to outlive the app that holds this component.
class StageRecorder : public Behaviour {
 public:
  explicit StageRecorder(std::vector<std::string>& stages) : stages_(&stages) {}
  void FixedUpdate() override {
    // Four characters turn "0.020000" into "0.02", which hides small float errors in the
    // accumulated time.
    stages_->push_back("FixedUpdate t=" + std::to_string(Time::time()).substr(0, 4) +
                       " dt=" + std::to_string(Time::deltaTime()).substr(0, 4));
  }
  void Update() override { stages_->push_back("Update"); }

 private:
  std::vector<std::string>* stages_;
};

AppSettings Named(const std::string& name) {
  AppSettings settings;
  settings.name = name;
  return settings;
}

AppSettings InDirectory(const std::filesystem::path& directory) {
  AppSettings settings;
  settings.dataDirectory = directory.string();
  return settings;
}

std::filesystem::path FreshDirectory(const std::string& name) {
  // The process id keeps parallel runs apart. The path is returned without being created, so the
  // app under test starts with no data directory.
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("zelvaro_engine_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  return path;
}

TEST(App, two_apps_in_one_process_keep_their_own_objects_and_clocks) {
  App server(Named("server"));
  App client(Named("client"));
  {
    App::Scope scope(server);
    GameObject::Create("ball");
  }
  {
    App::Scope scope(client);
    GameObject::Create("menu");
  }
  server.StepFrames(3, 0.1f);
  client.Step(0.5f);
  {
    App::Scope scope(server);
    EXPECT_NE(GameObject::Find("ball"), nullptr);
    EXPECT_EQ(GameObject::Find("menu"), nullptr);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FLOAT_EQ(Time::time(), 0.3f);
    {
      // Scopes nest: the client is current inside this block, and leaving it makes the server
      // current again.
      App::Scope nested(client);
      EXPECT_EQ(GameObject::Find("ball"), nullptr);
      EXPECT_FLOAT_EQ(Time::time(), 0.5f);
    }
    EXPECT_EQ(&App::Current(), &server);
  }
  EXPECT_EQ(App::CurrentOrNull(), nullptr);
}

TEST(App, a_frame_runs_physics_then_fixed_update_then_the_pumps_and_update) {
  std::vector<std::string> stages;
  App app;
  App::Scope scope(app);
  GameObject::Create("recorder")->AddComponent<StageRecorder>(stages);
  app.SetPhysicsStepper([&](float step) { stages.push_back("physics " + std::to_string(step)); });
  app.AddFramePump([&] { stages.push_back("pump"); });
  app.PostToMainThread([&] { stages.push_back("posted"); });
  app.Step(0.01f);  // Start runs; no fixed step is due yet
  // Clears what the first frame recorded, including the posted job, so the list below describes
  // the second frame alone.
  stages.clear();
  app.Step(0.03f);  // 0.04 s in all: two fixed steps
  // During a fixed step, Time reports the fixed clock: 0.02 and then 0.04, with a delta of 0.02.
  // Physics comes first in each step, so FixedUpdate sees bodies already moved.
  EXPECT_EQ(stages, (std::vector<std::string>{"physics 0.020000", "FixedUpdate t=0.02 dt=0.02",
                                              "physics 0.020000", "FixedUpdate t=0.04 dt=0.02",
                                              "pump", "Update"}));
  // Once the fixed steps are over, the delta is that of the whole frame again.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.03f);
}

TEST(App, a_long_frame_runs_at_most_eight_fixed_steps) {
  App app;
  int steps = 0;
  app.SetPhysicsStepper([&](float) { ++steps; });
  // One second holds 50 fixed steps of 0.02 s. Eight run and the other 42 are dropped, otherwise a
  // slow frame would make the next ones slower still.
  app.Step(1.0f);
  EXPECT_EQ(steps, Clock::kMaxFixedStepsPerFrame);
  steps = 0;
  app.Step(0.02f);  // the excess was dropped, not carried over
  EXPECT_EQ(steps, 1);
}

TEST(App, timing_events_follow_each_frame_and_each_physics_step_with_the_work_they_measured) {
  App app;
  std::vector<std::string> order;
  std::vector<double> steps, frames;
  app.SetPhysicsStepper([&](float) {
    order.push_back("physics");
    // Busy waiting gives the step a known minimum of 2 ms of real time, which the reported
    // duration must reach.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (std::chrono::steady_clock::now() < until) {
    }
  });
  app.onPhysicsStepTimed.Subscribe([&](double seconds) {
    order.push_back("step timed");
    steps.push_back(seconds);
  });
  app.onFrameTimed.Subscribe([&](double seconds) {
    order.push_back("frame timed");
    frames.push_back(seconds);
  });
  // The events carry measured real time, not the 0.05 s passed in here.
  app.Step(0.05f);  // two fixed steps of 0.02 s
  EXPECT_EQ(order, (std::vector<std::string>{"physics", "step timed", "physics", "step timed",
                                             "frame timed"}));
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_GE(steps[0], 0.002) << "the real time the step took";
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_GE(frames[0], steps[0] + steps[1]) << "the frame holds its steps";
}

TEST(App, the_real_clock_runs_frames_until_quit_and_returns_the_exit_code) {
  AppSettings settings;
  settings.targetFrameRate = 0;  // no sleeping between frames
  App app(settings);
  app.AddFramePump([&] {
    // The frame count already includes the running frame when pumps are called. Quit lets that
    // frame finish and prevents a fourth, so the count is still 3 after Run.
    if (app.clock().frameCount() == 3) app.Quit(7);
  });
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(app.clock().frameCount(), 3);
}

TEST(App, a_frame_pump_can_remove_itself) {
  App app;
  int calls = 0;
  // Captured by reference because the pump is built before AddFramePump returns the id. It has
  // been assigned by the time the first frame runs.
  int id = 0;
  id = app.AddFramePump([&] {
    ++calls;
    app.RemoveFramePump(id);
  });
  app.StepFrames(3, 0.016f);
  EXPECT_EQ(calls, 1);
}

TEST(App, pool_work_continues_on_the_main_thread_in_a_later_frame) {
  App app;
  std::thread::id worker_thread;
  std::thread::id continuation_thread;
  std::atomic<bool> worked{false};
  // The job gets its own copy of the poster, so the worker can post without touching the app.
  MainThreadQueue::Poster poster = app.mainThreadPoster();
  app.threadPool().Submit([&, poster] {
    worker_thread = std::this_thread::get_id();
    worked = true;
    poster.Post([&] { continuation_thread = std::this_thread::get_id(); });
  });
  // Waits for the job but not for its continuation, which stays queued until the next Step. It
  // also makes the worker's plain writes visible to this thread.
  app.threadPool().WaitIdle();
  EXPECT_TRUE(worked);
  app.Step(0.016f);
  EXPECT_EQ(continuation_thread, std::this_thread::get_id());
  EXPECT_NE(worker_thread, std::this_thread::get_id());
}

// What a job captured (a save's snapshot, say) is gone once WaitIdle returns, and a worker
// woken by Submit does not preempt the thread that submitted.
TEST(ThreadPool, workers_release_their_jobs_before_idle_and_run_as_batch_threads) {
  ThreadPool pool(2);
  auto held = std::make_shared<int>(0);
  // Starts at -1, which is no scheduling policy, so the final check also shows that a job ran.
  std::atomic<int> policy{-1};
  for (int i = 0; i < 20; ++i) {
    pool.Submit([held, &policy] { policy = sched_getscheduler(0); });
  }
  pool.WaitIdle();
  // Twenty jobs each held a copy. A worker that reported idle before destroying its last job would
  // leave the count above 1.
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(policy.load(), SCHED_BATCH);
}

TEST(App, posting_after_the_app_is_gone_is_dropped) {
  MainThreadQueue::Poster poster;
  {
    App app;
    poster = app.mainThreadPoster();
    EXPECT_TRUE(poster.Post([] {}));
  }
  // The poster outlives the app and must notice that by itself. The return value tells the caller
  // that the job will not run.
  EXPECT_FALSE(poster.Post([] {}));
}

TEST(App, pause_and_focus_reach_subscribers_only_on_change) {
  App app;
  std::vector<std::string> seen;
  app.onPause.Subscribe([&](bool paused) { seen.push_back(paused ? "paused" : "resumed"); });
  app.onFocus.Subscribe([&](bool focused) { seen.push_back(focused ? "focus" : "blur"); });
  app.SimulatePause(true);
  app.SimulatePause(true);
  // An app starts focused and not paused, so this counts as a change, as did the first pause. The
  // repeated pause above adds nothing to the list.
  app.SimulateFocus(false);
  app.SimulatePause(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"paused", "blur", "resumed"}));
}

TEST(App, services_are_one_per_type_and_per_app) {
  struct Counter {
    int value = 0;
  };
  App first;
  App second;
  first.Service<Counter>().value = 5;
  EXPECT_EQ(first.Service<Counter>().value, 5);
  // FindService looks without creating, so it gives null here, while Service makes the object on
  // first use.
  EXPECT_EQ(second.FindService<Counter>(), nullptr);
  EXPECT_EQ(second.Service<Counter>().value, 0);
}

TEST(Application, the_device_identifier_is_made_once_and_kept_in_the_data_directory) {
  const std::filesystem::path directory = FreshDirectory("device");
  std::string first_id;
  {
    App app(InDirectory(directory));
    App::Scope scope(app);
    EXPECT_EQ(Application::identifier(), "com.zelvaro.game");
    EXPECT_EQ(Application::persistentDataPath(), directory.string());
    first_id = Application::deviceUniqueIdentifier();
  }
  EXPECT_EQ(first_id.size(), 32u);
  EXPECT_EQ(first_id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // A new app on the same directory has to read the identifier back from disk, since the first app
  // is gone.
  App again(InDirectory(directory));
  EXPECT_EQ(again.deviceUniqueIdentifier(), first_id);

  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next app reads it. Content that is not an identifier must be replaced, not returned.
  std::ofstream(directory / "device_id") << "not an identifier";
  App replaced(InDirectory(directory));
  EXPECT_NE(replaced.deviceUniqueIdentifier(), first_id);
  EXPECT_EQ(replaced.deviceUniqueIdentifier().size(), 32u);
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace zelvaro
