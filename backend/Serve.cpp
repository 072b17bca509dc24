#include "backend/BackendServer.h"
#include "backend/CommandLine.h"
#include "backend/match/ProcessLauncher.h"
#include "common/base/Log.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>

namespace zelvaro::backend {
namespace {

// Every keep-alive connection holds a descriptor; allow as many as the system lets us.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// A bare program name means the match server installed beside this program, when there is one,
// and otherwise the one found on the PATH.
std::string MatchProgram(const std::string& configured) {
  if (configured.find('/') != std::string::npos) return configured;
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return configured;
  auto sibling = self.parent_path() / configured;
  return std::filesystem::exists(sibling, error) ? sibling.string() : configured;
}

}  // namespace

int Serve(const BackendSettings& settings) {
  RaiseDescriptorLimit();
  // Signals are taken by sigwait below, not by whichever thread they would hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  SystemClock clock;
  ProcessLauncher launcher({settings.match_server_host, MatchProgram(settings.match_program),
                            settings.match_arguments, settings.match_port_first,
                            settings.match_port_last});
  BackendServer server(settings, clock, launcher);
  if (auto started = server.Start(); !started) {
    std::fprintf(stderr, "zelvaro-backend: %s\n", started.error().message.c_str());
    return 1;
  }
  std::string ports;
  for (int port : server.Ports()) ports += (ports.empty() ? "" : ", ") + std::to_string(port);
  LogInfo("[Backend] serving on " + settings.listen_address + " port " + ports);
  int received = 0;
  sigwait(&signals, &received);
  LogInfo("[Backend] stopping");
  server.Stop();
  return 0;
}

}  // namespace zelvaro::backend
