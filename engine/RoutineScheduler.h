#pragma once

// Engine-internal: the running routines of one App and what each waits for. See Routine.h for
// the contract the game code sees.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/Routine.h"

namespace zelvaro {

class App;
class Behaviour;
class RoutineScheduler;

// What a suspended routine waits for, one kind per engine wait, and the frame it began in.
// Empty (monostate) while the routine runs.
struct RoutineWait {
  // NextFrame.
  struct Frame {};
  // WaitForSeconds: due at `until`, microseconds of Clock::time.
  struct GameTime {
    std::int64_t until;
  };
  // WaitForSecondsRealtime: due at `until`, microseconds of Clock::unscaledTime.
  struct RealTime {
    std::int64_t until;
  };
  // WaitForFixedUpdate: due after the fixed step that follows number `since_step`.
  struct FixedStep {
    std::int64_t since_step;
  };
  // WaitUntil, WaitWhile (negate), and the awaitables built on WaitUntil (RoutineSignal,
  // HttpAwait).
  struct Condition {
    std::function<bool()> predicate;
    bool negate;
  };
  // A RoutineHandle: due once that routine has ended or was stopped.
  struct OtherRoutine {
    std::shared_ptr<RoutineTask> task;
  };
  using Kind =
      std::variant<std::monostate, Frame, GameTime, RealTime, FixedStep, Condition, OtherRoutine>;

  Kind kind;
  std::int64_t since_frame = 0;
};

struct RoutineTask {
  RoutineScheduler* scheduler = nullptr;
  Behaviour* owner = nullptr;  // null for App::StartRoutine
  Routine routine;             // the outermost frame; owns the nested ones
  Routine::Handle current;     // the frame to resume
  RoutineWait wait;
  bool finished = false;
  bool resuming = false;
  bool stop_requested = false;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(App& app) : app_(&app) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  std::shared_ptr<RoutineTask> Start(Routine routine, Behaviour* owner);
  void Stop(RoutineTask& task);
  void StopAll();
  // Records what the frame `waiting` waits for, from this frame on; called by the awaitables.
  static void Suspend(Routine::Handle waiting, RoutineWait::Kind kind);

  void ResumeFrameWaiters();
  void ResumeFixedWaiters();
  // Drops finished tasks; only between frames.
  void Compact();
  std::size_t runningCount() const;
  App& app() const { return *app_; }

 private:
  void Resume(RoutineTask& task);
  bool IsDue(RoutineTask& task);
  void Finish(RoutineTask& task);

  App* app_;
  std::vector<std::shared_ptr<RoutineTask>> tasks_;
};

}  // namespace zelvaro
