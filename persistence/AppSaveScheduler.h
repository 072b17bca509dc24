#pragma once

#include "persistence/SaveScheduler.h"

namespace zelvaro {

class App;

// Saves of an App's store: work on the App's thread pool, the continuation through its
// main-thread queue (dropped if the App is gone), time from its unscaled real-time clock (the
// manual clock's unscaled time in tests).
class AppSaveScheduler : public SaveScheduler {
 public:
  // Starts the App's pool now, so the first save does not pay for creating its threads.
  explicit AppSaveScheduler(App& app);

  void RunInBackground(std::function<void()> work, std::function<void()> continuation) override;
  double Now() const override;

 private:
  App& app_;
};

}  // namespace zelvaro
