#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace zelvaro::backend {

// Threads that run posted work in the order it was posted. Each idle thread sleeps on a
// semaphore of its own and a post wakes exactly the one it hands the work to, the one idle
// longest last (its cache is the warmest). One condition variable shared by all the threads
// made a post wait, inside the waker's call, for threads woken before to get a core: under load
// the I/O threads posting requests stalled there for milliseconds.
class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // From any thread, work included; after Join the work is dropped.
  void Post(std::function<void()> work);
  // Runs what is queued (and what it posts) to the end, then stops the threads.
  void Join();

 private:
  struct Worker {
    std::binary_semaphore wake{0};
    std::thread thread;
  };
  void Run(Worker& self);

  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  std::vector<Worker*> idle_;                // guarded by mutex_; the last idled last
  bool stopping_ = false;                    // guarded by mutex_
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace zelvaro::backend
