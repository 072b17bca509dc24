/*
 * Runs the back-end on the calling thread from start to shutdown. It blocks the stop signals,
 * builds the launcher and the server, then sleeps in sigwait until SIGINT or SIGTERM arrives, and
 * drains before it stops. The status is 0 after a signal, 1 when the server does not start and 2
 * when no launcher can be made.
 */
#include "backend/BackendServer.h"
#include "backend/CommandLine.h"
#include "backend/match/LauncherChoice.h"
#include "common/base/Log.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdio>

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

}  // namespace

int Serve(const BackendSettings& settings) {
  RaiseDescriptorLimit();
  // Signals are taken by sigwait below, not by whichever thread they would hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // New threads inherit this mask, so it must be set before the launcher and server are created. A
  // thread with these signals unblocked could receive one and end the process without a drain.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the peer has closed then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  auto launcher = MakeLauncher(settings);
  if (!launcher) {
    std::fprintf(stderr, "zelvaro-backend: %s\n", launcher.error().message.c_str());
    return 2;
  }
  SystemClock clock;
  // Declared after the launcher and the clock it is given, so it is destroyed before them.
  BackendServer server(settings, clock, *launcher.value());
  if (auto started = server.Start(); !started) {
    std::fprintf(stderr, "zelvaro-backend: %s\n", started.error().message.c_str());
    return 1;
  }
  std::string ports;
  for (int port : server.Ports()) ports += (ports.empty() ? "" : ", ") + std::to_string(port);
  LogInfo("[Backend] serving on " + settings.listen_address + " port " + ports);
  int received = 0;
  sigwait(&signals, &received);
  LogInfo("[Backend] stopping: answering the requests already read (up to " +
          std::to_string(settings.drain_seconds) + " s)");
  if (!server.Drain()) LogWarning("[Backend] requests still running after the drain were cut off");
  server.Stop();
  LogInfo("[Backend] stopped");
  return 0;
}

}  // namespace zelvaro::backend
