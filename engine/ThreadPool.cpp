#include "engine/ThreadPool.h"

#include <exception>
#include <string>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "common/base/Log.h"

namespace zelvaro {

ThreadPool::ThreadPool(std::size_t worker_count) {
  if (worker_count == 0) worker_count = 1;
  workers_.reserve(worker_count);
  for (std::size_t i = 0; i < worker_count; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ThreadPool::Submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ThreadPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

namespace {

// Background jobs must not take the core from the thread that woke them: a worker woken by
// Submit would otherwise often preempt the main thread for the whole job. SCHED_BATCH keeps
// the worker's share of time but gives up that wake-up preemption; it needs no privilege.
void YieldWakeUpPriority() {
#if defined(__linux__)
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
}

}  // namespace

void ThreadPool::WorkerLoop() {
  YieldWakeUpPriority();
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and every submitted job is done
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    ++busy_;
    lock.unlock();
    try {
      job();
    } catch (const std::exception& error) {
      LogError(std::string("[ThreadPool] job threw: ") + error.what());
    } catch (...) {
      LogError("[ThreadPool] job threw");
    }
    // What the job holds is released before WaitIdle can return.
    job = nullptr;
    lock.lock();
    --busy_;
    if (jobs_.empty() && busy_ == 0) idle_.notify_all();
  }
}

}  // namespace zelvaro
