/*
 * Passes closures between threads: Post appends under the mutex, and Drain takes the whole batch
 * and runs it.
 */
#include "engine/MainThreadQueue.h"

#include <exception>
#include <string>

#include "common/base/Log.h"

namespace zelvaro {

bool MainThreadQueue::Poster::Post(std::function<void()> work) const {
  // The lock keeps the queue alive until Post returns.
  std::shared_ptr<MainThreadQueue> queue = queue_.lock();
  if (!queue) return false;
  queue->Post(std::move(work));
  return true;
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // The batch runs after unlocking, so work may call Post without deadlock.
    batch.swap(pending_);
  }
  for (auto& work : batch) {
    // One failing item does not stop the rest.
    try {
      work();
    } catch (const std::exception& error) {
      LogError(std::string("[Engine] main-thread work threw: ") + error.what());
    } catch (...) {
      LogError("[Engine] main-thread work threw");
    }
  }
}

}  // namespace zelvaro
