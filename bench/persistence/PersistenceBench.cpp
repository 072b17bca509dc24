// Figures of the saved-state store on a full profile of about 2,000 keys: key derivation,
// encode + encrypt (+ write), read + decode, and how long an asynchronous save holds the main
// thread.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "bench/persistence/FullProfile.h"
#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/ThreadPool.h"
#include "persistence/PrefsFileImage.h"
#include "persistence/PrefsFiles.h"
#include "persistence/PrefsStore.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro::bench {
namespace {

const PrefsLocation& Location() {
  static const PrefsLocation location = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvaro-bench-XXXXXX");
    return PrefsLocation{::mkdtemp(pattern.data()), "com.zelvaro.game", {}};
  }();
  return location;
}

PrefsKeys Keys() {
  return CachedPrefsKeys(Location().application_identifier, Location().key_derivation).value();
}

PrefSnapshot FullSnapshot() {
  AppSettings settings;
  settings.dataDirectory = Location().data_directory;
  App app(settings);
  PrefsStore& store = SecurePlayerPrefs::Of(app);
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

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Main-thread time of one asynchronous save in an App: the Save() call (snapshot and hand-off to
// the pool) and the frame that runs its continuation, while a pool thread encodes and writes.
// Wall time includes moments the operating system gives the main thread's core to another
// thread; CPU time is the main thread's own work. An empty frame is measured for comparison.
void BM_AsyncSaveMainThreadStall(benchmark::State& state) {
  AppSettings settings;
  settings.dataDirectory = Location().data_directory;
  App app(settings);
  PrefsStore& store = SecurePlayerPrefs::Of(app);
  FillFullProfile(store);
  std::vector<double> save_wall, save_cpu, frame_wall, empty_frame_wall;
  for (auto _ : state) {
    store.SetInt(saved_state::Coins().name, static_cast<int>(save_wall.size()));
    const auto started = std::chrono::steady_clock::now();
    const double started_cpu = ThreadCpuMicros();
    store.Save();
    save_cpu.push_back(ThreadCpuMicros() - started_cpu);
    const auto handed_off = std::chrono::steady_clock::now();
    app.threadPool().WaitIdle();
    const auto continued = std::chrono::steady_clock::now();
    app.Step(0.0f);  // runs the continuation
    const auto ended = std::chrono::steady_clock::now();
    app.Step(0.0f);
    const auto empty_ended = std::chrono::steady_clock::now();
    save_wall.push_back(std::chrono::duration<double, std::micro>(handed_off - started).count());
    frame_wall.push_back(std::chrono::duration<double, std::micro>(ended - continued).count());
    empty_frame_wall.push_back(
        std::chrono::duration<double, std::micro>(empty_ended - ended).count());
    state.SetIterationTime((save_wall.back() + frame_wall.back()) / 1e6);
  }
  state.counters["save_call_median_us"] = Percentile(save_wall, 0.5);
  state.counters["save_call_p99_us"] = Percentile(save_wall, 0.99);
  state.counters["save_call_max_us"] = Percentile(save_wall, 1.0);
  state.counters["save_call_max_cpu_us"] = Percentile(save_cpu, 1.0);
  const auto over = [](const std::vector<double>& values) {
    return static_cast<double>(std::count_if(values.begin(), values.end(),
                                             [](double micros) { return micros > 100; }));
  };
  state.counters["save_calls_over_100us"] = over(save_wall);
  state.counters["continuation_frames_over_100us"] = over(frame_wall);
  state.counters["continuation_frame_median_us"] = Percentile(frame_wall, 0.5);
  state.counters["continuation_frame_max_us"] = Percentile(frame_wall, 1.0);
  state.counters["empty_frame_median_us"] = Percentile(empty_frame_wall, 0.5);
}
BENCHMARK(BM_AsyncSaveMainThreadStall)
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

// The store's own share of Save(): the same call with a scheduler that only keeps the work, so
// no thread is woken.
class KeepingScheduler : public SaveScheduler {
 public:
  void RunInBackground(std::function<void()> work, std::function<void()> continuation) override {
    work_ = std::move(work);
    continuation_ = std::move(continuation);
  }
  double Now() const override { return 0.0; }
  // Runs and then drops both, as the pool does, so the snapshot is released.
  void Finish() {
    std::function<void()> work = std::move(work_);
    std::function<void()> continuation = std::move(continuation_);
    work();
    continuation();
  }

 private:
  std::function<void()> work_;
  std::function<void()> continuation_;
};

void BM_SaveCallWithoutThreadWake(benchmark::State& state) {
  KeepingScheduler scheduler;
  PrefsStore store(Location(), scheduler);
  FillFullProfile(store);
  for (auto _ : state) {
    store.SetInt(saved_state::Coins().name, 1);
    store.Save();
    state.PauseTiming();
    scheduler.Finish();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveCallWithoutThreadWake)->Iterations(300)->Unit(benchmark::kMicrosecond);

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
