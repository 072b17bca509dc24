// Figures of the saved-state store on a full profile of about 2,000 keys: key derivation,
// encode + encrypt (+ write), read + decode, and how long an asynchronous save holds the main
// thread.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "bench/persistence/FullProfile.h"
#include "common/base/Log.h"
#include "persistence/PrefsFileImage.h"
#include "persistence/PrefsFiles.h"
#include "persistence/PrefsStore.h"

namespace zelvaro::bench {
namespace {

const PrefsLocation& Location() {
  static const PrefsLocation location = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvaro-bench-XXXXXX");
    return PrefsLocation{::mkdtemp(pattern.data()), "com.zelvaro.game", {}};
  }();
  return location;
}

// Work on a thread of its own, continuations when the main loop drains them.
class ThreadScheduler : public SaveScheduler {
 public:
  ThreadScheduler() : worker_([this] { Loop(); }) {}
  ~ThreadScheduler() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  void RunInBackground(std::function<void()> work, std::function<void()> continuation) override {
    std::lock_guard lock(mutex_);
    jobs_.push_back([this, work = std::move(work), continuation = std::move(continuation)] {
      work();
      std::lock_guard inner(mutex_);
      continuations_.push_back(continuation);
      done_.notify_all();
    });
    wake_.notify_one();
  }
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  // Main thread: waits for one continuation and returns it to run.
  std::function<void()> WaitForContinuation() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !continuations_.empty(); });
    std::function<void()> continuation = std::move(continuations_.front());
    continuations_.pop_front();
    return continuation;
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> jobs_;
  std::deque<std::function<void()>> continuations_;
  bool stopping_ = false;
  std::thread worker_;
};

PrefsKeys Keys() {
  return CachedPrefsKeys(Location().application_identifier, Location().key_derivation).value();
}

PrefSnapshot FullSnapshot() {
  ThreadScheduler scheduler;
  PrefsStore store(Location(), scheduler);
  FillFullProfile(store);
  return store.Snapshot();
}

void BM_KeyDerivation(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DerivePrefsKeys(Location().application_identifier, Location().key_derivation));
  }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond);

void BM_EncodeEncrypt(benchmark::State& state) {
  const PrefSnapshot snapshot = FullSnapshot();
  const PrefsKeys keys = Keys();
  std::size_t bytes = 0;
  for (auto _ : state) {
    Bytes image = SerializeAndEncrypt(snapshot, keys).value();
    bytes = image.size();
    benchmark::DoNotOptimize(image);
  }
  state.counters["keys"] = static_cast<double>(snapshot.size());
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeEncrypt)->Unit(benchmark::kMicrosecond);

// The atomic write flushes the file and its directory to the device.
void BM_EncodeEncryptWrite(benchmark::State& state) {
  const PrefSnapshot snapshot = FullSnapshot();
  const PrefsKeys keys = Keys();
  const PrefsPaths paths = PrefsPaths::In(Location().data_directory);
  for (auto _ : state) {
    Bytes image = SerializeAndEncrypt(snapshot, keys).value();
    benchmark::DoNotOptimize(WriteFileAtomic(paths.main, image).ok());
  }
}
BENCHMARK(BM_EncodeEncryptWrite)->Unit(benchmark::kMicrosecond);

void BM_ReadDecode(benchmark::State& state) {
  const PrefsKeys keys = Keys();
  const PrefsPaths paths = PrefsPaths::In(Location().data_directory);
  (void)WriteFileAtomic(paths.main, SerializeAndEncrypt(FullSnapshot(), keys).value());
  for (auto _ : state) {
    Bytes image = *ReadWholeFile(paths.main).value();
    benchmark::DoNotOptimize(LoadFromEncryptedBytes(image, keys).value().size());
  }
}
BENCHMARK(BM_ReadDecode)->Unit(benchmark::kMicrosecond);

double ThreadCpuMicros() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Main-thread time of one asynchronous save: Save() (snapshot and hand-off) plus its
// continuation, while the worker encodes and writes on its own thread. Wall time includes the
// moments the operating system gives the main thread's core to another thread; the CPU time is
// the main thread's own work.
void BM_AsyncSaveMainThreadStall(benchmark::State& state) {
  ThreadScheduler scheduler;
  PrefsStore store(Location(), scheduler);
  FillFullProfile(store);
  double longest_wall = 0;
  double longest_cpu = 0;
  for (auto _ : state) {
    store.SetInt("coinui", static_cast<int>(state.iterations()));
    const auto started = std::chrono::steady_clock::now();
    const double started_cpu = ThreadCpuMicros();
    store.Save();
    const double handed_off_cpu = ThreadCpuMicros();
    const auto handed_off = std::chrono::steady_clock::now();
    std::function<void()> continuation = scheduler.WaitForContinuation();
    const auto continued = std::chrono::steady_clock::now();
    const double continued_cpu = ThreadCpuMicros();
    continuation();
    const double ended_cpu = ThreadCpuMicros();
    const auto ended = std::chrono::steady_clock::now();
    const double wall = std::chrono::duration<double, std::micro>(
                            (handed_off - started) + (ended - continued)).count();
    longest_wall = std::max(longest_wall, wall);
    longest_cpu = std::max(longest_cpu, (handed_off_cpu - started_cpu) + (ended_cpu - continued_cpu));
    state.SetIterationTime(wall / 1e6);
  }
  state.counters["longest_wall_us"] = longest_wall;
  state.counters["longest_cpu_us"] = longest_cpu;
}
BENCHMARK(BM_AsyncSaveMainThreadStall)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvaro::bench

int main(int argc, char** argv) {
  zelvaro::Logger::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(zelvaro::bench::Location().data_directory, ignored);
  return 0;
}
