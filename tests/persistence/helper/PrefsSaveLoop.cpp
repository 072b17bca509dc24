// Usage: prefs_save_loop DATA_DIR
// Loads the store, prints "loaded N" (N = the generation found), then forever writes generation
// N+1, N+2, ... into every key, alternating asynchronous and blocking saves so that blocking saves
// meet asynchronous writes in flight. Prints "saved N" after each blocking save.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/base/Log.h"
#include "persistence/PrefsStore.h"

namespace {

using zelvaro::PrefsStore;

// One worker thread; continuations run when the main loop drains them.
class ThreadSaveScheduler : public zelvaro::SaveScheduler {
 public:
  ThreadSaveScheduler() : worker_([this] { WorkerLoop(); }) { worker_.detach(); }

  void RunInBackground(std::function<void()> work, std::function<void()> continuation) override {
    std::lock_guard lock(mutex_);
    jobs_.push_back([this, work = std::move(work), continuation = std::move(continuation)] {
      work();
      std::lock_guard inner(mutex_);
      continuations_.push_back(continuation);
    });
    wake_.notify_one();
  }
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void DrainContinuations() {
    std::vector<std::function<void()>> ready;
    {
      std::lock_guard lock(mutex_);
      ready.swap(continuations_);
    }
    for (auto& continuation : ready) continuation();
  }

 private:
  void WorkerLoop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::function<void()>> continuations_;
  std::thread worker_;
};

constexpr int kKeys = 300;

void WriteGeneration(PrefsStore& store, int generation) {
  for (int key = 0; key < kKeys; ++key) store.SetInt("k" + std::to_string(key), generation);
  store.SetString("text", "generation " + std::to_string(generation));
  store.SetInt("generation", generation);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  zelvaro::Logger::SetConsoleEnabled(false);
  ThreadSaveScheduler scheduler;
  PrefsStore store({argv[1], "org.zelvaro.tests", {}}, scheduler);
  int generation = store.GetInt("generation", 0);
  std::printf("loaded %d\n", generation);
  std::fflush(stdout);
  for (;;) {
    WriteGeneration(store, ++generation);
    if (generation % 2 == 0) {
      store.Save();
    } else if (store.SaveBlocking().ok()) {
      std::printf("saved %d\n", generation);
      std::fflush(stdout);
    }
    scheduler.DrainContinuations();
    store.Update();
  }
}
