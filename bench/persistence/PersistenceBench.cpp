// Figures of the saved-state store on a full profile of about 2,000 keys: key derivation,
// encode + encrypt (+ write), read + decode, and how long an asynchronous save holds the main
// thread.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "bench/persistence/FullProfile.h"
#include "common/base/Log.h"
#include "persistence/PrefsFileImage.h"
#include "persistence/PrefsFiles.h"
#include "engine/App.h"
#include "engine/ThreadPool.h"
#include "persistence/PrefsStore.h"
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

// Main-thread time of one asynchronous save in an App: Save() (snapshot and hand-off to the
// pool) plus the frame that runs its continuation, while a pool thread encodes and writes. Wall
// time includes moments the operating system gives the main thread's core to another thread;
// CPU time is the main thread's own work.
void BM_AsyncSaveMainThreadStall(benchmark::State& state) {
  AppSettings settings;
  settings.dataDirectory = Location().data_directory;
  App app(settings);
  PrefsStore& store = SecurePlayerPrefs::Of(app);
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
    app.threadPool().WaitIdle();
    const auto continued = std::chrono::steady_clock::now();
    const double continued_cpu = ThreadCpuMicros();
    app.Step(0.0f);  // runs the continuation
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
