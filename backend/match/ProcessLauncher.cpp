/*
 * Runs each match server as a child process on a UDP port of its own. Launch picks a port,
 * prepares arguments and environment, forks, and records the child and its port under mutex_. A
 * reaper thread polls the children, drops ended ones, frees their ports and then reports each end
 * to the callback. The callback has a lock of its own, so it runs without mutex_ held.
 */
#include "backend/match/ProcessLauncher.h"

#include "common/base/Log.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace zelvaro::backend {
namespace {

bool UdpPortFree(int port) {
  int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  // Bound to the wildcard address, the probe fails when any local IPv4 address already holds the
  // port.
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  bool free = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return free;
}

std::string Substitute(std::string text, const std::string& name, const std::string& value) {
  // The search goes on behind the inserted value, so a value that contains the name is not
  // replaced again and the loop ends.
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
    text.replace(at, name.size(), value);
  }
  return text;
}

// Runs in the forked child of a threaded process, so only async-signal-safe calls. The match
// server must start as a process of its own: no descriptor of the back-end (a listening socket
// held by a child outlives a killed back-end and blocks its restart), none of the signals the
// back-end blocks or ignores (its SIGTERM must end the server), and its own session, so a
// terminal's Ctrl-C aimed at the back-end does not end the matches.
[[noreturn]] void ExecMatchServer(char* const* argv, char* const* environment) {
  sigset_t none;
  // A blocked-signal mask survives exec, so it has to be emptied here.
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Exec resets handled signals but keeps ignored ones ignored, hence the loop over all of them.
  // SIGKILL and SIGSTOP cannot be changed; those calls just fail.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::signal(signal_number, SIG_DFL);
  }
  ::setsid();
  ::close_range(3, ~0u, 0);
  ::execvpe(argv[0], argv, environment);
  ::_exit(127);
}

}  // namespace

ProcessLauncher::ProcessLauncher(ProcessLauncherOptions options)
    : options_(std::move(options)), next_port_(options_.port_first) {
  reaper_ = std::thread([this] { ReapLoop(); });
}

ProcessLauncher::~ProcessLauncher() {
  // The reaper ends first, after at most its current round and pause, so that it no longer waits
  // on the children signalled below. Their ends are not reported to the callback.
  stopping_ = true;
  reaper_.join();
  if (!options_.stop_servers_on_exit) return;
  std::lock_guard lock(mutex_);
  for (const auto& [pid, child] : children_) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
}

void ProcessLauncher::SetEndedCallback(EndedCallback callback) {
  // ReapLoop holds this lock while the callback runs, so the callback must not call
  // SetEndedCallback itself.
  std::lock_guard lock(callback_mutex_);
  ended_ = std::move(callback);
}

std::size_t ProcessLauncher::RunningCount() {
  std::lock_guard lock(mutex_);
  return children_.size();
}

// Needs mutex_ held by the caller. Ports go round in turn, so one just freed is not reused at
// once: with 7000 to 7002 and next_port_ at 7002, this gives 7002 and the next search starts at
// 7000.
Result<int> ProcessLauncher::PickPort() {
  const int span = options_.port_last - options_.port_first + 1;
  for (int tried = 0; tried < span; ++tried) {
    int port = next_port_;
    next_port_ = port >= options_.port_last ? options_.port_first : port + 1;
    // Both tests are needed: a server just forked may not have bound its port yet, and a port may
    // be held by a program this launcher did not start.
    if (!ports_in_use_.count(port) && UdpPortFree(port)) return port;
  }
  return MakeError("no free match-server port between " + std::to_string(options_.port_first) +
                   " and " + std::to_string(options_.port_last));
}

Result<LaunchedServer> ProcessLauncher::Launch(const MatchToLaunch& match) {
  const std::int64_t match_id = match.match_id;
  // Held until the child is recorded, so the reaper cannot see a child without its port and two
  // launches cannot pick the same one.
  std::lock_guard lock(mutex_);
  auto port = PickPort();
  if (!port) return port.error();
  std::vector<std::string> arguments{options_.program};
  for (const std::string& argument : options_.arguments) {
    arguments.push_back(Substitute(Substitute(argument, "{port}", std::to_string(port.value())),
                                   "{match_id}", std::to_string(match_id)));
  }
  if (!match.bot_side.empty()) {
    arguments.push_back("--bot-side");
    arguments.push_back(match.bot_side);
  }
  // These pointers lead into the strings of arguments, which must not change or grow from here
  // until the exec.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Built before the fork: the child of a threaded process may only exec.
  std::string secret_variable = "ZELVARO_MATCH_SECRET=" + match.secret;
  std::string report_variable = "ZELVARO_MATCH_REPORT_URL=" + options_.report_url;
  std::vector<char*> environment;
  for (char** variable = environ; *variable; ++variable) {
    // Inherited variables with this 14-character prefix are left out, so the server sees only the
    // values set for its own match.
    if (std::strncmp(*variable, "ZELVARO_MATCH_", 14) != 0) environment.push_back(*variable);
  }
  environment.push_back(secret_variable.data());
  if (!options_.report_url.empty()) environment.push_back(report_variable.data());
  environment.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return MakeError(std::string("cannot start a match server: ") + std::strerror(errno));
  // Only the parent goes on past this line. A program that cannot be started shows later, as exit
  // code 127 that the reaper reports as "died"; Launch has already succeeded by then.
  if (pid == 0) ExecMatchServer(argv.data(), environment.data());
  children_.emplace(pid, Child{match_id, port.value()});
  ports_in_use_.insert(port.value());
  LogInfo("[MatchLauncher] match " + std::to_string(match_id) + " started on port " +
          std::to_string(port.value()) + (match.bot_side.empty() ? "" : ", against a bot") +
          " (process " + std::to_string(pid) + ")");
  return LaunchedServer{options_.host, port.value()};
}

void ProcessLauncher::ReapLoop() {
  while (!stopping_) {
    // Ends are gathered under mutex_ and reported after its release, so the callback can call
    // Launch or RunningCount without a deadlock.
    std::vector<std::pair<std::int64_t, std::string>> ended;
    {
      std::lock_guard lock(mutex_);
      for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        // Asks for each known pid and not for any child, so other children of this process keep
        // their exit status. WNOHANG gives 0 for a server still running.
        if (::waitpid(it->first, &status, WNOHANG) == it->first) {
          // A normal end is exit code 0 only; another code or a death by signal counts as "died".
          bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
          ended.emplace_back(it->second.match_id, clean ? "exited" : "died");
          ports_in_use_.erase(it->second.port);
          it = children_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (const auto& [match_id, state] : ended) {
      LogInfo("[MatchLauncher] match " + std::to_string(match_id) + " server " + state);
      std::lock_guard lock(callback_mutex_);
      if (ended_) ended_(match_id, state);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace zelvaro::backend
