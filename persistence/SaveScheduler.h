#pragma once

#include <functional>

namespace zelvaro {

// What the saved-state store needs from the application to save without blocking the main
// thread. The application implements it with its thread pool, its main-thread queue and its
// unscaled clock; tests implement it by hand to run each step when they choose.
class SaveScheduler {
 public:
  virtual ~SaveScheduler() = default;

  // Runs the work on a pool thread and then the continuation on the main thread. Neither task may
  // need the scheduler itself: a save can outlive the store that started it.
  virtual void RunInBackground(std::function<void()> work, std::function<void()> continuation) = 0;
  // Seconds of unscaled real time since the application started. Main thread.
  virtual double Now() const = 0;
};

}  // namespace zelvaro
