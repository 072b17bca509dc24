// CPU time of the match server per second of play: a server and two bot phones over the
// in-memory network at 60 frames per second; only the server's frames are timed. Run it under
// callgrind (bench/match/callgrind.sh) for instruction counts.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "match/BotDriver.h"
#include "match/MatchScene.h"
#include "match/NetworkManagerFootball.h"
#include "net/MemoryNetwork.h"
#include "net/MemoryTransport.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/SavedStateKeys.h"
#include "persistence/SecurePlayerPrefs.h"

namespace zelvaro {
namespace {

constexpr float kFrame = 1.0f / 60;

class BenchMatch {
 public:
  BenchMatch() : network_([this] { return now_; }) {
    folder_ = std::filesystem::temp_directory_path() / "zelvaro-bench-match";
    std::filesystem::remove_all(folder_);
    settings_.matchSeconds = 100000;
    settings_.pregameSeconds = 5;
    server_ = Make("server", "");
    In(*server_, [&] { Manager()->StartServer().ok(); });
    for (const char* side : {"player1", "player2"}) phones_.push_back(Make(side, side));
    for (int frame = 0; frame < 120; ++frame) Frame(false);
  }
  ~BenchMatch() {
    phones_.clear();
    server_.reset();
    std::filesystem::remove_all(folder_);
  }

  // One frame of every App; returns the server's share in seconds. Under callgrind (started
  // with --collect-atstart=no) only the measured server frames are counted.
  double Frame(bool measure = true) {
    now_ += kFrame;
    auto start = std::chrono::steady_clock::now();
    if (measure) CALLGRIND_TOGGLE_COLLECT;
    server_->Step(kFrame);
    if (measure) CALLGRIND_TOGGLE_COLLECT;
    double serverSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& phone : phones_) phone->Step(kFrame);
    return serverSeconds;
  }

 private:
  template <typename Call>
  static void In(App& app, Call call) {
    App::Scope scope(app);
    call();
  }
  // Inside In(app).
  static NetworkManagerFootball* Manager() {
    return GameObject::Find("NetworkManager")->GetComponent<NetworkManagerFootball>();
  }
  std::unique_ptr<App> Make(const std::string& name, const std::string& side) {
    AppSettings settings;
    settings.name = name;
    settings.dataDirectory = (folder_ / name).string();
    auto app = std::make_unique<App>(settings);
    In(*app, [&] {
      BuildMatchScene(app->scenes().active(), settings_);
      NetworkManagerFootball* manager = Manager();
      manager->SetTransport(std::make_unique<MemoryTransport>(network_));
      if (side.empty()) return;
      PlayerPrefs::Set(plain_settings::ChoisePlOnline(), side);
      SecurePlayerPrefs::Set(saved_state::Username(), name);
      manager->gameObject().AddComponent<BotDriver>();
      manager->StartClient().ok();
    });
    return app;
  }

  MatchSceneSettings settings_;
  double now_ = 0;
  MemoryNetwork network_;
  std::filesystem::path folder_;
  std::unique_ptr<App> server_;
  std::vector<std::unique_ptr<App>> phones_;
};

// One iteration is one second of play (60 frames, 50 physics steps) on the server.
// server_core_percent: the share of one core a running match takes.
void BM_ServerMatchSecond(benchmark::State& state) {
  BenchMatch match;
  double total = 0;
  for (auto _ : state) {
    double seconds = 0;
    for (int frame = 0; frame < 60; ++frame) seconds += match.Frame();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["server_core_percent"] = 100.0 * total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServerMatchSecond)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Exactly ten seconds of play, for instruction counts under callgrind.
void BM_ServerTenMatchSeconds(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    BenchMatch match;
    state.ResumeTiming();
    for (int frame = 0; frame < 600; ++frame) match.Frame();
  }
}
BENCHMARK(BM_ServerTenMatchSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvaro
