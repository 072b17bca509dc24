#pragma once

#include <functional>

namespace zelvaro {

// What the saved-state store needs from the application to save without blocking the main
// thread. The application implements it with its thread pool, its main-thread queue and its
// unscaled clock; tests implement it by hand to run each step when they choose.
// The scheduler must outlive every store that uses it and every task it was given.
class SaveScheduler {
 public:
  virtual ~SaveScheduler() = default;

  // Runs the work on a pool thread.
  virtual void RunOnWorker(std::function<void()> work) = 0;
  // Runs the continuation on the main thread at its next chance; callable from any thread.
  virtual void PostToMain(std::function<void()> continuation) = 0;
  // Seconds of unscaled real time since the application started.
  virtual double Now() const = 0;
};

}  // namespace zelvaro
