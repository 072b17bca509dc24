/*
 * Workers take work from one queue under mutex_ and run it with the lock released, so work can
 * itself call Post. A worker that finds the queue empty lists itself in idle_ and sleeps until
 * Post or Join takes it off.
 */
#include "backend/http/WorkerPool.h"

namespace zelvaro::backend {

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) workers_.push_back(std::make_unique<Worker>());
  for (auto& worker : workers_) worker->thread = std::thread([this, &self = *worker] { Run(self); });
}

WorkerPool::~WorkerPool() { Join(); }

void WorkerPool::Post(std::function<void()> work) {
  Worker* woken = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && workers_.empty()) return;
    queue_.push_back(std::move(work));
    if (!idle_.empty()) {
      woken = idle_.back();
      // Taken off under the lock, so no second caller releases the same binary semaphore, which
      // may hold at most one.
      idle_.pop_back();
    }
  }
  if (woken) woken->wake.release();
}

void WorkerPool::Join() {
  std::vector<Worker*> idle;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    idle.swap(idle_);
  }
  for (Worker* worker : idle) worker->wake.release();
  // Joined without mutex_, since the workers need it to drain the queue.
  for (auto& worker : workers_) worker->thread.join();
  std::lock_guard lock(mutex_);
  workers_.clear();
  queue_.clear();
}

void WorkerPool::Run(Worker& self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) return;
      idle_.push_back(&self);
      lock.unlock();
      self.wake.acquire();
      lock.lock();
      // Another worker may have taken the work meanwhile, so the queue is looked at again.
      continue;
    }
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    work();
    lock.lock();
  }
}

}  // namespace zelvaro::backend
