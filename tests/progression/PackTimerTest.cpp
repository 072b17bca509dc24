/*
 * Checks the pack countdowns against a back-end clock that the test sets by hand. While the game
 * runs, a countdown falls with the frames; across a pause or a restart it is worked out from a
 * saved anchor, the back-end time together with the seconds left at that time. Without a back-end
 * answer the countdown is held as unknown and the old anchor is kept. The second half puts the
 * pack screen beside the timers to follow a pack's state and the queue.
 */
#include <gtest/gtest.h>

#include "ProgressionWorld.h"
#include "common/base/Log.h"
#include "progression/Timer_pack4.h"
#include "progression/manager_packs.h"

namespace zelvaro::testing {
namespace {

using saved_state::Chest;
using saved_state::LastServerTime;
using saved_state::LastTimerValue;
using saved_state::Pack;

// Does not build itself, so a test can set the clock, the saved anchors or an outage before the
// timers make their first request.
struct Timers {
  FakeBackend backend;
  Phone phone;
  Timer_pack4* timers = nullptr;

  void Build() {
    timers = phone.In([&] {
      auto* t = GameObject::Create("Timer_pack4")->AddComponent<Timer_pack4>();
      t->serverTimeUrl = backend.Url("/zelvaro/timer_packs/gettime.php");
      return t;
    });
  }
  Timer_pack4::Timer& timer(int i = 0) { return timers->timers[i]; }
  // Needs a usable answer for each timer, so it fails while the back-end is down; such tests wait
  // with Answered instead, which accepts a failed request too.
  bool AllReady() {
    return phone.StepUntil([&] {
      for (auto& t : timers->timers) {
        if (!t.timerReady || t.loading) return false;
      }
      return true;
    });
  }
  bool Answered() {
    return phone.StepUntil([&] {
      for (auto& t : timers->timers) {
        if (t.loading) return false;
      }
      return true;
    });
  }
  // Starts slot 1's countdown as the pack screen does.
  void StartCountdown(float seconds) {
    // The duration and the seconds left are set before ResetTimer, since they are what gets saved
    // with the back-end time.
    phone.In([&] {
      timer().timerDuration = seconds;
      timer().currentTimer = seconds;
      timers->ResetTimer(0);
    });
    // The anchor is saved once the back-end has answered. A test that killed the App before that
    // would restart with no anchor at all.
    ASSERT_TRUE(phone.StepUntil([&] { return SecurePlayerPrefs::Has(LastServerTime(0)); }));
  }
  // Going to the background also asks for the time, because the new anchor needs it, so the helper
  // waits just as Return does.
  void Pause() {
    phone.app().SimulatePause(true);
    ASSERT_TRUE(Answered());
  }
  void Return() {
    phone.app().SimulatePause(false);
    ASSERT_TRUE(Answered());
  }
};

TEST(PackTimer, a_started_countdown_runs_on_game_time_and_is_anchored) {
  Timers t;
  t.backend.clock = 5000;
  t.Build();
  ASSERT_TRUE(t.AllReady());
  t.StartCountdown(3600);
  EXPECT_EQ(t.phone.Get(LastServerTime(0)), "5000");
  EXPECT_FLOAT_EQ(t.phone.Get(LastTimerValue(0)), 3600);
  // The back-end clock stays at 5000 here, so the ten seconds can come only from the frames: 3600
  // - 10 = 3590.
  t.phone.Run(10);
  EXPECT_NEAR(t.timer().currentTimer, 3590, 0.2);
  // The text says 1 hour and 0 minutes: 3590 s is 59.8 minutes, which is rounded up to 60 and
  // carried into the hour.
  EXPECT_EQ(t.timer().timeString, "1 ساعت و 0 دقیقه");
  EXPECT_EQ(t.timer().name, "تایمر 1");
  EXPECT_EQ(t.timers->timers[3].name, "تایمر 4");
}

TEST(PackTimer, background_and_return_count_only_back_end_time) {
  Timers t;
  t.backend.clock = 4000;
  t.Build();
  ASSERT_TRUE(t.AllReady());
  t.StartCountdown(1000);
  t.backend.clock = 5000;
  // Puts back what the frames have used since the start, so the anchor is exactly 1000 s at time
  // 5000.
  t.phone.In([&] { t.timer().currentTimer = 1000; });
  t.Pause();
  EXPECT_EQ(t.phone.Get(LastServerTime(0)), "5000");
  EXPECT_FLOAT_EQ(t.phone.Get(LastTimerValue(0)), 1000);
  // The phone's own clock runs five hours while the back-end's moves ten minutes.
  t.phone.Run(5 * 3600, 1.0f);
  // The back-end has moved 5600 - 5000 = 600 s, which leaves 1000 - 600 = 400.
  t.backend.clock = 5600;
  t.Return();
  EXPECT_TRUE(t.timer().timerReady);
  EXPECT_NEAR(t.timer().currentTimer, 400, 0.1);
  // A back-end clock behind the stored anchor counts as no time passed.
  t.Pause();
  // Elapsed time would be negative, and subtracting it would lengthen the wait; taken as 0, it
  // leaves the saved value.
  t.backend.clock = 3000;
  t.Return();
  EXPECT_NEAR(t.timer().currentTimer, t.phone.Get(LastTimerValue(0)), 0.1);
}

TEST(PackTimer, hours_away_after_a_restart_open_the_pack_when_due_and_not_sooner) {
  Timers t;
  t.backend.clock = 10'000;
  t.Build();
  ASSERT_TRUE(t.AllReady());
  t.StartCountdown(18000);
  t.phone.Kill();
  // Four hours are 14400 s, so 18000 - 14400 = 3600 are left. Kill sends no pause, so the anchor
  // saved at the start has to be enough.
  t.backend.clock = 10'000 + 4 * 3600;
  t.Build();
  ASSERT_TRUE(t.AllReady());
  EXPECT_NEAR(t.timer().currentTimer, 3600, 0.5);
  t.phone.Kill();
  // Six hours are 21600 s, more than the 18000 of the countdown, and the result stops at 0 instead
  // of going negative.
  t.backend.clock = 10'000 + 6 * 3600;
  t.Build();
  ASSERT_TRUE(t.AllReady());
  EXPECT_EQ(t.timer().currentTimer, 0);
}

TEST(PackTimer, an_unreachable_back_end_at_start_holds_every_countdown) {
  Timers t;
  t.phone.Set(LastServerTime(0), std::string("5000"));
  t.phone.Set(LastTimerValue(0), 1000.0f);
  t.backend.down = true;
  // Must exist before Build, because the errors are logged during the first requests.
  LogCapture logs;
  t.Build();
  ASSERT_TRUE(t.Answered());
  // Twice the saved 1000 s: a countdown that ran on frames without an answer would have ended
  // here.
  t.phone.Run(2000, 1.0f);
  EXPECT_FALSE(t.timer().timerReady);
  EXPECT_EQ(t.timer().currentTimer, rules::kUnknownSeconds);
  EXPECT_EQ(t.timer().timeString, "❌ خطا در دریافت زمان سرور");
  EXPECT_TRUE(logs.Contains("[Timer 0] Error getting server time: "));
  EXPECT_TRUE(logs.Contains("[Timer 0] Server time was invalid (0). Skipping initialization."));
  // Nothing not anchored is stored at a background; the next anchor loses no time.
  t.Pause();
  EXPECT_EQ(t.phone.Get(LastServerTime(0)), "5000");
  t.backend.down = false;
  // The anchor is still 1000 s at 5000, so 300 s have passed and 700 are left.
  t.backend.clock = 5300;
  t.Return();
  EXPECT_NEAR(t.timer().currentTimer, 700, 0.1);
}

TEST(PackTimer, an_unreachable_back_end_at_return_keeps_the_older_anchor) {
  Timers t;
  t.backend.clock = 5000;
  t.Build();
  ASSERT_TRUE(t.AllReady());
  t.StartCountdown(3600);
  t.Pause();
  t.backend.down = true;
  t.Return();
  EXPECT_FALSE(t.timer().timerReady);
  EXPECT_EQ(t.timer().timeString, "❌ خطا در دریافت زمان سرور");
  // Back online only at the next background: the unknown value must not become the anchor.
  t.backend.down = false;
  t.backend.clock = 6000;
  // The back-end answers now, but the timer has been unknown since the failed return, so 5000 and
  // about 3600 s must stay.
  t.Pause();
  EXPECT_EQ(t.phone.Get(LastServerTime(0)), "5000");
  EXPECT_NEAR(t.phone.Get(LastTimerValue(0)), 3600, 1);
  // The kept anchor counts the whole absence: 3600 - (6000 - 5000) = 2600.
  t.Return();
  EXPECT_NEAR(t.timer().currentTimer, 2600, 1);
}

TEST(PackTimer, garbage_answers_and_damaged_anchors_never_open_a_pack_sooner) {
  Timers t;
  // The time cannot be read, so nothing is taken off and the saved 900 s are waited in full.
  t.phone.Set(LastServerTime(1), std::string("not a time"));
  t.phone.Set(LastTimerValue(1), 900.0f);
  t.phone.Set(LastServerTime(2), std::string("5000"));
  // The huge value is first cut to the longest wait, then loses the 9000 - 5000 = 4000 s that have
  // passed.
  t.phone.Set(LastTimerValue(2), 1e30f);
  t.backend.clock = 9000;
  t.Build();
  ASSERT_TRUE(t.AllReady());
  EXPECT_NEAR(t.timer(1).currentTimer, 900, 0.1);
  EXPECT_NEAR(t.timer(2).currentTimer, rules::kLongestWaitSeconds - 4000, 0.1);
  // This timer has no anchor and begins at its own 300 s.
  EXPECT_NEAR(t.timer(3).currentTimer, 300, 0.1);  // a frame may tick between the answers
}

// Slots as the pack screen keeps them, with the timers beside it.
struct Slots : Timers {
  manager_packs* packs = nullptr;

  // The timers come first because the pack screen takes a pointer to them. No cards or random
  // source are set, as these tests draw nothing.
  void BuildScreen() {
    Build();
    packs = phone.In([&] {
      auto* p = GameObject::Create("packs")->AddComponent<manager_packs>();
      p->timerPack4 = timers;
      return p;
    });
  }
  // Runs no frame, so packs can be saved before the screen exists, as if left from an earlier
  // session.
  void Grant(int slot, const char* kind, const char* state) {
    phone.Set(Pack(slot), std::string(kind));
    phone.Set(Chest(slot), std::string(state));
  }
};

TEST(PackTimer, the_queued_pack_starts_by_itself_when_the_running_one_ends) {
  Slots s;
  s.backend.clock = 1000;
  s.phone.Mark(saved_state::SeasonOffer(0));
  s.Grant(1, "chest1star", "close");
  s.Grant(2, "chest2star", "close");
  s.BuildScreen();
  ASSERT_TRUE(s.AllReady());
  s.phone.In([&] { s.packs->press_slot(1); });
  EXPECT_EQ(s.packs->view.dialog.mainAction, DialogMainAction::StartTimer);
  EXPECT_EQ(s.packs->view.dialog.queueHint,
            "بعد از باز کردن این پک ، یک پک را در صف بگذارید تا به طور خودکار باز شود");
  s.phone.In([&] { s.packs->close_open_chest(1, 3600); });
  ASSERT_TRUE(s.Answered());
  // Slot 1 is now counting, so the same press offers gems or the queue in place of a start.
  s.phone.In([&] { s.packs->press_slot(2); });
  EXPECT_EQ(s.packs->view.dialog.mainAction, DialogMainAction::OpenByGem);
  EXPECT_EQ(s.packs->view.dialog.price, 50);
  EXPECT_EQ(s.packs->view.dialog.queueAction, DialogQueueAction::Queue);
  s.phone.In([&] { s.packs->insaf_gozashtan(); });
  EXPECT_EQ(s.phone.Get(Chest(2)), "insaf");
  EXPECT_EQ(s.phone.Get(saved_state::QueueChestTimer()), 18000);
  // Half-second frames keep the hour short to run. The back-end clock does not move, so the end is
  // reached by frames alone.
  s.phone.Run(3601, 0.5f);
  // Starting the queued countdown takes a real request, which the manual clock does not wait for.
  // Settle steps with zero seconds, so the 18000 s are still whole afterwards.
  s.phone.Settle();
  EXPECT_EQ(s.phone.Get(Chest(1)), "opened");
  EXPECT_EQ(s.phone.Get(Chest(2)), "opening");
  // An emptied queue keeps the same pack from being started again.
  EXPECT_EQ(s.phone.Get(saved_state::QueueHasChest()), 0);
  EXPECT_FALSE(s.phone.Has(saved_state::QueueChestNumber()));
  EXPECT_NEAR(s.timer(1).currentTimer, 18000, 1);
  EXPECT_EQ(s.packs->view.slots[1].animationMode, 1);
  EXPECT_EQ(s.packs->view.slots[0].state, SlotState::Opened);
}

TEST(PackTimer, a_countdown_started_while_the_back_end_is_down_waits_its_pack_s_full_time) {
  Slots s;
  s.backend.clock = 1000;
  s.Grant(1, "chest4star", "close");
  s.BuildScreen();
  ASSERT_TRUE(s.AllReady());
  s.backend.down = true;
  s.phone.In([&] { s.packs->close_open_chest(1, 72000); });
  ASSERT_TRUE(s.Answered());
  // With no answer there is no time to anchor to, and none may be made up from the phone's clock.
  EXPECT_FALSE(s.phone.Has(LastServerTime(0)));
  s.phone.Kill();
  s.backend.down = false;
  s.backend.clock = 5000;
  s.BuildScreen();
  ASSERT_TRUE(s.AllReady());
  // The state "opening" survives without an anchor, so the wait starts again from the 72000 s of a
  // four-star pack and not from the 300 s of a bare timer.
  EXPECT_NEAR(s.timer().currentTimer, 72000, 0.1);  // a frame may tick after the answer
  EXPECT_EQ(s.phone.Get(Chest(1)), "opening");
}

}  // namespace
}  // namespace zelvaro::testing
