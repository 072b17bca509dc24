#pragma once

// Work handed to an App's main thread from any thread; the loop runs it at the start of each
// frame, after the fixed steps, in posting order. Work posted while the queue is drained waits
// for the next frame.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zelvaro {

class MainThreadQueue {
 public:
  // A copyable, thread-safe way to post that stays valid after the App (and its queue) is gone:
  // posting then drops the work.
  class Poster {
   public:
    Poster() = default;
    explicit Poster(std::weak_ptr<MainThreadQueue> queue) : queue_(std::move(queue)) {}
    // False when the queue is gone (the work was dropped).
    bool Post(std::function<void()> work) const;

   private:
    std::weak_ptr<MainThreadQueue> queue_;
  };

  void Post(std::function<void()> work);
  // Main thread: runs what was posted before the call.
  void Drain();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace zelvaro
