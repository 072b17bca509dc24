/*
 * Exercises routines, the coroutines that a Behaviour or an App starts and that Step resumes frame
 * by frame. A test starts routines on a host component, advances the app with chosen frame
 * lengths, and compares the host's log, whose entries carry the frame number they were written in.
 * Together they pin down when each kind of wait resumes, how nested routines and exceptions pass
 * control back, and that a stopped routine's coroutine frame is destroyed exactly once.
 */
#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"

namespace zelvaro {
namespace {

// An awaitable of another library: a routine awaiting it would never be resumed, so awaiting it
// does not compile.
struct ForeignAwaitable {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};
// Checked at compile time. The standard std::suspend_always is refused too, as nothing would ever
// resume a routine parked on it. The reference forms are accepted because routines also await
// named handles and signals.
static_assert(!CanAwait<ForeignAwaitable>);
static_assert(!CanAwait<std::suspend_always>);
static_assert(CanAwait<NextFrame> && CanAwait<const RoutineHandle&> && CanAwait<RoutineSignal&>);

// Counts how many coroutine frames were torn down, through a local's destructor.
struct FrameGuard {
  // Must outlive the routine, since the count is written when its frame is torn down, which may be
  // long after the last resume.
  int* destroyed;
  ~FrameGuard() { ++*destroyed; }
};

class Host : public Behaviour {
 public:
  std::vector<std::string> log;
  int frames_destroyed = 0;

  // Stamps the entry with the current frame. What a routine does inside StartCoroutine before the
  // first Step is therefore marked @0.
  void Mark(const std::string& what) {
    log.push_back(what + "@" + std::to_string(Time::frameCount()));
  }

  Routine WaitGame(float seconds) {
    co_await WaitForSeconds(seconds);
    Mark("game");
  }
  Routine WaitReal(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    Mark("real");
  }
  // The loop has no exit, so the guard's destructor can run only when the suspended frame itself
  // is destroyed.
  Routine Forever() {
    FrameGuard guard{&frames_destroyed};
    while (true) {
      co_await NextFrame();
      Mark("tick");
    }
  }
  Routine Child(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    Mark("child done");
  }
  Routine Parent() {
    Mark("parent begins");
    // The child is awaited as a plain value, without StartCoroutine, and runs as part of this
    // routine.
    co_await Child(2);
    Mark("parent resumes");
  }
  Routine Failing() {
    // Waits first so that the exception is thrown while the app resumes the routine, not inside
    // StartCoroutine.
    co_await NextFrame();
    throw std::runtime_error("bad answer");
  }
  Routine WaitOnThrowingCondition() {
    co_await WaitUntil([]() -> bool { throw std::runtime_error("no answer"); });
    Mark("never");
  }
  Routine Catching() {
    try {
      co_await Failing();
    } catch (const std::runtime_error& error) {
      Mark(std::string("caught ") + error.what());
    }
  }
  // Taken by value, so the coroutine frame holds its own copy while it is suspended.
  Routine AwaitHandle(RoutineHandle other) {
    co_await other;
    Mark("other ended");
  }
  Routine AwaitSignal(RoutineSignal signal) {
    co_await signal;
    Mark("signalled");
  }
  Routine FixedWaiter() {
    co_await WaitForFixedUpdate();
    Mark("fixed");
  }
  Routine StopsItself() {
    FrameGuard guard{&frames_destroyed};
    co_await NextFrame();
    // Deactivates the object from within its own running routine. The code up to the next co_await
    // still runs; the frame is destroyed there.
    gameObject().SetActive(false);
    Mark("after deactivation");
    co_await NextFrame();
    Mark("never");
  }
};

// Stands outside Host and counts through pointers, because the test that uses it reads the counts
// after the host may have been destroyed.
Routine Ticker(int* ticks, int* frames_destroyed) {
  FrameGuard guard{frames_destroyed};
  while (true) {
    co_await NextFrame();
    ++*ticks;
  }
}

class RoutineTest : public ::testing::Test {
 protected:
  // The scope must be in place before GameObject::Create. Member order matters as well: app_ is
  // declared before scope_, so it is built first and destroyed last.
  RoutineTest() : scope_(app_) { host_ = GameObject::Create("host")->AddComponent<Host>(); }

  App app_;
  App::Scope scope_;
  Host* host_;
};

TEST_F(RoutineTest, game_and_real_waits_resume_on_the_frame_their_time_is_reached) {
  host_->StartCoroutine(host_->WaitGame(1.0f));
  host_->StartCoroutine(host_->WaitReal(1.0f));
  app_.StepFrames(9, 0.1f);
  EXPECT_TRUE(host_->log.empty());
  app_.Step(0.1f);  // ten frames of 0.1 s make exactly one second
  EXPECT_EQ(host_->log, (std::vector<std::string>{"game@10", "real@10"}));
}

TEST_F(RoutineTest, time_scale_zero_stops_game_waits_but_not_real_ones) {
  host_->StartCoroutine(host_->WaitGame(0.5f));
  host_->StartCoroutine(host_->WaitReal(0.5f));
  Time::SetTimeScale(0);
  app_.StepFrames(10, 0.1f);
  // Five unscaled frames of 0.1 s reach the real wait, while the game clock stands still at 0.
  EXPECT_EQ(host_->log, (std::vector<std::string>{"real@5"}));
  EXPECT_EQ(Time::time(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.0f);
  Time::SetTimeScale(2);
  app_.StepFrames(3, 0.1f);  // 0.2 s of game time per frame
  // Game time starts from 0 again at frame 10 and passes 0.5 on the third frame: 0.2, 0.4, 0.6.
  // That is frame 13.
  EXPECT_EQ(host_->log.back(), "game@13");
}

TEST_F(RoutineTest, next_frame_resumes_once_per_frame_starting_with_the_next) {
  host_->StartCoroutine(host_->Forever());
  // Starting runs the routine up to its first wait, so nothing is logged until the next frame.
  EXPECT_TRUE(host_->log.empty());
  app_.StepFrames(3, 0.016f);
  EXPECT_EQ(host_->log, (std::vector<std::string>{"tick@1", "tick@2", "tick@3"}));
}

// Each case gets new objects, as its stop may destroy them. The handle is kept throughout, which
// shows that holding one does not keep the frame alive.
TEST_F(RoutineTest, stopping_destroys_the_frame_for_every_way_of_stopping) {
  struct Case {
    const char* how;
    std::function<void(Host&, const RoutineHandle&)> stop;
  };
  const std::vector<Case> cases = {
      {"StopCoroutine", [](Host& host, const RoutineHandle& h) { host.StopCoroutine(h); }},
      {"StopAllCoroutines", [](Host& host, const RoutineHandle&) { host.StopAllCoroutines(); }},
      {"disabled", [](Host& host, const RoutineHandle&) { host.SetEnabled(false); }},
      {"deactivated", [](Host& host, const RoutineHandle&) { host.gameObject().SetActive(false); }},
      {"parent deactivated",
       [](Host& host, const RoutineHandle&) { host.gameObject().parent()->SetActive(false); }},
      {"destroyed", [](Host& host, const RoutineHandle&) { Destroy(&host.gameObject()); }},
  };
  for (const Case& c : cases) {
    GameObject* parent = GameObject::Create("parent");
    Host* host = GameObject::Create("host", parent)->AddComponent<Host>();
    int frames_destroyed = 0;
    int ticks = 0;
    RoutineHandle handle = host->StartCoroutine(Ticker(&ticks, &frames_destroyed));
    app_.Step(0.1f);
    ASSERT_TRUE(handle.IsRunning()) << c.how;
    c.stop(*host, handle);
    app_.Step(0.1f);  // a destroy takes effect at the end of this frame
    // Read after the step, not straight after the stop, because a host that is being destroyed may
    // still tick during that frame. From here on the count must not change.
    const int ticks_after_stop = ticks;
    app_.Step(0.1f);
    EXPECT_FALSE(handle.IsRunning()) << c.how;
    // Exactly one teardown: zero would be a leaked frame, two a frame destroyed twice.
    EXPECT_EQ(frames_destroyed, 1) << c.how;
    EXPECT_EQ(ticks, ticks_after_stop) << c.how;
    Destroy(parent);
  }
}

TEST_F(RoutineTest, a_routine_that_deactivates_its_object_ends_at_its_next_wait) {
  RoutineHandle handle = host_->StartCoroutine(host_->StopsItself());
  app_.StepFrames(3, 0.1f);
  EXPECT_EQ(host_->log, (std::vector<std::string>{"after deactivation@1"}));
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(host_->frames_destroyed, 1);
}

TEST_F(RoutineTest, awaiting_a_routine_value_runs_it_nested_and_resumes_in_the_same_frame) {
  host_->StartCoroutine(host_->Parent());
  app_.StepFrames(3, 0.1f);
  // The child's two waits end on frame 2 and the parent goes on in that same frame, so nesting
  // costs no extra one.
  EXPECT_EQ(host_->log,
            (std::vector<std::string>{"parent begins@0", "child done@2", "parent resumes@2"}));
}

TEST_F(RoutineTest, an_exception_in_a_nested_routine_reaches_the_awaiting_one) {
  host_->StartCoroutine(host_->Catching());
  app_.StepFrames(2, 0.1f);
  EXPECT_EQ(host_->log, (std::vector<std::string>{"caught bad answer@1"}));
}

TEST_F(RoutineTest, an_uncaught_exception_is_logged_and_ends_only_that_routine) {
  // Created before the routines run, so that it catches what they log.
  LogCapture log;
  RoutineHandle failing = host_->StartCoroutine(host_->Failing());
  RoutineHandle ticking = host_->StartCoroutine(host_->Forever());
  app_.StepFrames(2, 0.1f);
  EXPECT_TRUE(log.Contains("routine of 'host' threw: bad answer"));
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_TRUE(ticking.IsRunning());
}

TEST_F(RoutineTest, a_wait_condition_that_throws_is_logged_and_ends_only_that_routine) {
  LogCapture log;
  RoutineHandle waiting = host_->StartCoroutine(host_->WaitOnThrowingCondition());
  RoutineHandle ticking = host_->StartCoroutine(host_->Forever());
  app_.StepFrames(2, 0.1f);
  EXPECT_TRUE(log.Contains("wait condition of a routine of 'host' threw: no answer"));
  EXPECT_FALSE(waiting.IsRunning());
  EXPECT_TRUE(ticking.IsRunning());
  // The other routine ticks on both frames, and "never" is missing: the exception ends the waiting
  // routine instead of letting it continue.
  EXPECT_EQ(host_->log, (std::vector<std::string>{"tick@1", "tick@2"}));
}

TEST_F(RoutineTest, awaiting_a_handle_resumes_in_the_stage_that_routine_ends_or_is_stopped) {
  RoutineHandle slow = host_->StartCoroutine(host_->WaitGame(0.3f));
  host_->StartCoroutine(host_->AwaitHandle(slow));
  app_.StepFrames(3, 0.1f);
  EXPECT_EQ(host_->log, (std::vector<std::string>{"game@3", "other ended@3"}));

  RoutineHandle endless = host_->StartCoroutine(host_->Forever());
  host_->StartCoroutine(host_->AwaitHandle(endless));
  host_->StopCoroutine(endless);
  app_.Step(0.1f);
  // Marked with frame 4, not 3: stopping a routine does not resume its waiter on the spot but
  // leaves that to the next Step.
  EXPECT_EQ(host_->log.back(), "other ended@4");
}

TEST_F(RoutineTest, a_signal_set_by_a_callback_resumes_the_waiting_routine) {
  RoutineSignal done;
  host_->StartCoroutine(host_->AwaitSignal(done));
  app_.StepFrames(2, 0.1f);
  EXPECT_TRUE(host_->log.empty());
  // The callback holds a copy of the signal and the routine another, so copies share one state.
  // The posted call and the resume both happen within frame 3.
  app_.PostToMainThread([done]() mutable { done.Set(); });
  app_.Step(0.1f);
  EXPECT_EQ(host_->log, (std::vector<std::string>{"signalled@3"}));
}

TEST_F(RoutineTest, wait_for_fixed_update_needs_a_fixed_step) {
  host_->StartCoroutine(host_->FixedWaiter());
  // A frame of 0.01 s is too short for a fixed step. The second one adds up to 0.02 s, and the
  // wait ends there.
  app_.Step(0.01f);
  EXPECT_TRUE(host_->log.empty());
  app_.Step(0.01f);
  EXPECT_EQ(host_->log, (std::vector<std::string>{"fixed@2"}));
}

TEST_F(RoutineTest, a_routine_cannot_start_on_an_inactive_object) {
  LogCapture log;
  host_->gameObject().SetActive(false);
  // StartCoroutine still returns a handle that can be asked, but it is not running, and the
  // refusal is logged.
  RoutineHandle handle = host_->StartCoroutine(host_->Forever());
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(log.Contains("routine not started"));
}

class StartsInAwake : public Behaviour {
 public:
  int ticks = 0;
  // Starts the routine while the component is still being set up. Two frames must give two ticks,
  // so none is lost to the early start.
  void Awake() override { StartCoroutine(Count()); }

 private:
  Routine Count() {
    while (true) {
      co_await NextFrame();
      ++ticks;
    }
  }
};

TEST_F(RoutineTest, a_routine_can_start_in_awake) {
  auto* starter = GameObject::Create("starter")->AddComponent<StartsInAwake>();
  app_.StepFrames(2, 0.1f);
  EXPECT_EQ(starter->ticks, 2);
}

TEST_F(RoutineTest, invoke_runs_once_and_invoke_repeating_until_cancelled) {
  int once = 0;
  int repeated = 0;
  host_->Invoke([&] { ++once; }, 0.2f);
  host_->InvokeRepeating([&] { ++repeated; }, 0.1f, 0.2f);
  app_.StepFrames(10, 0.1f);  // repeating fires at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 5);
  // Without arguments both kinds of call are cancelled. Left alone, the repeating one would fire
  // again at 1.1 and 1.3 during the next five frames.
  host_->CancelInvoke();
  app_.StepFrames(5, 0.1f);
  EXPECT_EQ(repeated, 5);
}

TEST_F(RoutineTest, app_routines_are_unowned_and_stop_with_the_app) {
  int destroyed = 0;
  {
    App other;
    // The counter is passed as a parameter because parameters are copied into the coroutine frame.
    // A capture would stay in the lambda, which goes out of scope before `other` tears the frame
    // down.
    auto routine = [](int* counter) -> Routine {
      FrameGuard guard{counter};
      while (true) co_await NextFrame();
    };
    RoutineHandle handle = other.StartRoutine(routine(&destroyed));
    other.StepFrames(2, 0.1f);
    EXPECT_TRUE(handle.IsRunning());
  }
  // Read after `other` is gone: its destructor has to destroy the frame of a routine that never
  // ends.
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace zelvaro
