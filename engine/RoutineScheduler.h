#pragma once

// Engine-internal: the running routines of one App and what each waits for. See Routine.h for
// the contract the game code sees.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace zelvaro {

class App;
class Behaviour;
class RoutineScheduler;

struct RoutineWait {
  enum class Kind { None, NextFrame, GameTime, RealTime, FixedUpdate, Condition, Routine };
  Kind kind = Kind::None;
  std::int64_t since_frame = 0;
  std::int64_t since_fixed_step = 0;
  std::int64_t until = 0;  // microseconds of game or unscaled time
  bool negate = false;     // WaitWhile
  std::function<bool()> condition;
  std::shared_ptr<RoutineTask> other;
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
  // Records what the frame `waiting` waits for; called by the awaitables.
  static void Suspend(Routine::Handle waiting, RoutineWait wait);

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
