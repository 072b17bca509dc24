/*
 * Runs a save's work on a pool thread, then queues its continuation for the main thread, so the
 * continuation cannot start before the work has returned.
 */
#include "persistence/AppSaveScheduler.h"

#include "engine/App.h"
#include "engine/ThreadPool.h"

namespace zelvaro {

AppSaveScheduler::AppSaveScheduler(App& app) : app_(app) {
  app_.threadPool();
}

void AppSaveScheduler::RunInBackground(std::function<void()> work,
                                       std::function<void()> continuation) {
  // The poster is fetched on the calling thread, so the pool task itself never touches app_.
  app_.threadPool().Submit([work = std::move(work), continuation = std::move(continuation),
                            poster = app_.mainThreadPoster()]() mutable {
    work();
    poster.Post(std::move(continuation));
  });
}

double AppSaveScheduler::Now() const {
  return app_.realtimeSinceStartup();
}

}  // namespace zelvaro
