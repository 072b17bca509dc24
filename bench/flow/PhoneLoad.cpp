// N phones on the road against one back-end, step by step, with figures per step: see
// bench/flow/phone-load, which starts the back-end and the fleet stand-in and runs this.
//   bench_flow fleet                 a stand-in fleet allocator on a free loopback port; prints
//                                    "fleet port P" and serves until its input ends
//   bench_flow phones --port P --steps N1,N2,... [--threads T] [--ramp S] [--measure S]
//                     [--match-seconds S] [--pause S] [--sources K] [--server-pid PID]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/flow/LoadFigures.h"
#include "bench/flow/LoadLoop.h"
#include "bench/flow/LoadPhone.h"
#include "common/base/Json.h"
#include "common/wire/Endpoints.h"
#include "tests/support/LoopbackServer.h"

namespace zelvaro::bench {
namespace {

struct Options {
  int port = 0;
  std::vector<int> steps;
  int threads = 4;
  double ramp = 10;     // seconds over which a step's phones start
  double measure = 20;  // seconds of the step that count, after the ramp and the first boot
  // Between steps. The phones of a step vanish at once, tickets held; 16 s later the back-end
  // stalled every worker route for about 3 s (both storages), so the next step waits that out.
  double pause = 45;
  double matchSeconds = 0;
  int sources = 64;  // loopback source addresses 127.0.1.1 ...
  int serverPid = 0;  // the back-end, for its CPU time in each measured window
  double limitMs = 50;
};

std::vector<int> Numbers(const std::string& list) {
  std::vector<int> numbers;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    numbers.push_back(std::atoi(list.substr(at, comma - at).c_str()));
    at = comma + 1;
  }
  return numbers;
}

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--port")
      options.port = std::atoi(value.c_str());
    else if (flag == "--steps")
      options.steps = Numbers(value);
    else if (flag == "--threads")
      options.threads = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--ramp")
      options.ramp = std::atof(value.c_str());
    else if (flag == "--measure")
      options.measure = std::atof(value.c_str());
    else if (flag == "--pause")
      options.pause = std::atof(value.c_str());
    else if (flag == "--match-seconds")
      options.matchSeconds = std::atof(value.c_str());
    else if (flag == "--sources")
      options.sources = std::max(1, std::atoi(value.c_str()));
    else if (flag == "--server-pid")
      options.serverPid = std::atoi(value.c_str());
    else
      return false;
  }
  return options.port > 0 && !options.steps.empty();
}

std::vector<std::string> SourceAddresses(int count) {
  std::vector<std::string> addresses;
  for (int i = 0; i < count; ++i) {
    addresses.push_back("127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250));
  }
  return addresses;
}

// Signs up `count` players "load1"... with `threads` loops, 32 sign-ups in flight on each.
std::vector<LoadAccount> SignUp(const Options& options, int count) {
  std::vector<LoadAccount> accounts(count);
  for (int i = 0; i < count; ++i) accounts[i].username = "load" + std::to_string(i + 1);
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < options.threads; ++t) {
    threads.emplace_back([&, t] {
      constexpr int kInFlight = 32;
      LoadLoop loop("127.0.0.1", options.port, SourceAddresses(options.sources), kInFlight);
      std::function<void(int, int)> next = [&](int lane, int index) {
        if (index >= count) return;
        const std::string body = R"({"username":")" + accounts[index].username +
                                 R"(","phone":"0","password":"load-password"})";
        loop.Send(lane,
                  LoadCall{0, "POST",
                           std::string(endpoints::kUserAuth) + "?" + endpoints::kSetAuthSelector,
                           "application/json", body, "", 30},
                  LoadLoop::Now(), [&, lane, index](const LoadAnswer& answer) {
                    const Json created = Json::parse(answer.body, nullptr, false);
                    if (created.is_object() && created.value("token", "") != "") {
                      accounts[index].token = created["token"].get<std::string>();
                    } else {
                      ++failed;
                    }
                    next(lane, index + options.threads * kInFlight);
                  });
      };
      for (int lane = 0; lane < kInFlight; ++lane) next(lane, t + options.threads * lane);
      auto pending = [&] {
        for (int index = t; index < count; index += options.threads) {
          if (accounts[index].token.empty()) return true;
        }
        return false;
      };
      const double end = LoadLoop::Now() + 600;
      while (LoadLoop::Now() < end && failed == 0 && pending()) loop.Run(LoadLoop::Now() + 0.2);
    });
  }
  for (std::thread& thread : threads) thread.join();
  if (failed > 0) std::fprintf(stderr, "phone-load: %d sign-ups failed\n", failed.load());
  return accounts;
}

// CPU seconds (user and system) the process has used; 0 when it cannot be read.
double CpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (pid <= 0 || close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int index = 3; fields >> field && index <= 15; ++index) {
    if (index == 14 || index == 15) ticks += std::atof(field.c_str());  // utime, stime
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One step: `phones` phones start over the ramp; the figures count the calls due in the
// measured window, and the phones' stages are counted once a second in it.
StepFigures RunStep(const Options& options, const std::vector<LoadAccount>& accounts, int phones) {
  const double start = LoadLoop::Now() + 0.5;
  // The last phone boots at the end of the ramp and is in the menu 5.5 s later.
  const double from = start + options.ramp + 6;
  const double to = from + options.measure;
  std::vector<StepFigures> parts(options.threads);
  std::vector<std::thread> threads;
  double cpuFrom = 0, cpuTo = 0;
  std::thread cpuWatch([&] {
    std::this_thread::sleep_for(std::chrono::duration<double>(from - LoadLoop::Now()));
    cpuFrom = CpuSeconds(options.serverPid);
    std::this_thread::sleep_for(std::chrono::duration<double>(to - LoadLoop::Now()));
    cpuTo = CpuSeconds(options.serverPid);
  });
  for (int t = 0; t < options.threads; ++t) {
    threads.emplace_back([&, t] {
      const int mine = (phones - t + options.threads - 1) / options.threads;
      LoadLoop loop("127.0.0.1", options.port, SourceAddresses(options.sources), mine);
      loop.RecordBetween(from, to);
      std::vector<std::unique_ptr<LoadPhone>> owned;
      for (int k = 0; k < mine; ++k) {
        const int index = t + k * options.threads;
        owned.push_back(std::make_unique<LoadPhone>(loop, k, accounts[index], 1 + index % 4,
                                                    PhonePlan{options.matchSeconds},
                                                    static_cast<unsigned>(index * 7919 + 1)));
        owned.back()->Boot(start + options.ramp * index / std::max(1, phones));
      }
      StepFigures& part = parts[t];
      for (double tick = from; tick < to; tick += 1) {
        loop.At(tick, [&] {
          for (const auto& phone : owned) part.CountStage(phone->stage());
          part.stageCounts += 1;
          part.connections += loop.openConnections();
        });
      }
      int matchesBefore = 0;
      loop.At(from, [&] {
        for (const auto& phone : owned) matchesBefore += phone->matches();
      });
      loop.Run(to);
      for (const auto& phone : owned) part.matches += phone->matches();
      part.matches -= matchesBefore;
      part.Take(loop.samples(), loop.errorExamples());
    });
  }
  for (std::thread& thread : threads) thread.join();
  cpuWatch.join();
  StepFigures step = StepFigures::Merge(parts, options.threads);
  step.phones = phones;
  step.seconds = options.measure;
  step.serverCpuPercent = (cpuTo - cpuFrom) / options.measure * 100;
  return step;
}

int RunFleet() {
  std::atomic<int> allocated{0};
  testing::LoopbackServer fleet([&](const testing::LoopbackRequest&) {
    const int port = 7000 + allocated++ % 1000;
    return testing::LoopbackResponse{
        .body = R"({"gameServerName":"stand-in","state":"Allocated","address":"127.0.0.1",)"
                R"("ports":[{"name":"default","port":)" +
                std::to_string(port) + "}]}"};
  });
  std::printf("fleet port %d\n", fleet.port());
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
  }
  std::fprintf(stderr, "fleet: %d allocations\n", allocated.load());
  return 0;
}

int RunPhones(const Options& options) {
  const int most = *std::max_element(options.steps.begin(), options.steps.end());
  std::printf("signing up %d players...\n", most);
  std::fflush(stdout);
  const std::vector<LoadAccount> accounts = SignUp(options, most);
  PrintHeader(options.limitMs);
  int largestHeld = 0, misses = 0;
  for (std::size_t i = 0; i < options.steps.size(); ++i) {
    const StepFigures step = RunStep(options, accounts, options.steps[i]);
    const bool held = step.Held(options.limitMs);
    PrintStep(step, held);
    if (held) largestHeld = std::max(largestHeld, step.phones);
    misses = held ? 0 : misses + 1;
    if (misses == 2 || i + 1 == options.steps.size()) break;
    std::this_thread::sleep_for(std::chrono::duration<double>(options.pause));
  }
  std::printf("largest step held (p99 < %.0f ms, errors < 0.1 %%): %d phones\n", options.limitMs,
              largestHeld);
  return 0;
}

}  // namespace
}  // namespace zelvaro::bench

int main(int argc, char** argv) {
  using namespace zelvaro::bench;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "fleet") return RunFleet();
  Options options;
  if (mode != "phones" || !ReadOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: bench_flow fleet | bench_flow phones --port P --steps N1,N2,... "
                 "[--threads T] [--ramp S] [--measure S] [--match-seconds S] [--pause S] "
                 "[--sources K] [--server-pid PID]\n");
    return 2;
  }
  return RunPhones(options);
}
