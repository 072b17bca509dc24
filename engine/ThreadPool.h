#pragma once

// A fixed set of worker threads running submitted jobs in submission order (several at a time).
// Jobs must not touch scene objects: they hand results back with App::PostToMainThread (or a
// MainThreadQueue::Poster, which stays safe after the App is gone). The destructor finishes the
// jobs already submitted, then joins the workers.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zelvaro {

class ThreadPool {
 public:
  explicit ThreadPool(std::size_t worker_count = 2);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Thread-safe. An exception escaping a job is logged.
  void Submit(std::function<void()> job);
  // Blocks until every job submitted so far has finished (for shutdown paths and tests).
  void WaitIdle();
  std::size_t workerCount() const { return workers_.size(); }

 private:
  void WorkerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace zelvaro
