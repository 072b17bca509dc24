/*
 * Starts a program with its standard streams redirected, reads its output through a pipe with time
 * limits, and collects its exit status. The constructor spawns the child and sends its one input
 * line; ReadLine then fills a buffer from the pipe and hands out one line at a time. Wait records
 * that the child has been collected, and both Signal and the destructor look at that record before
 * they send a signal. The free functions help tests poll for a condition, read files and find
 * child processes through /proc.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace zelvaro::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The extra entries come first, so a lookup that takes the first match finds them before an
// inherited entry of the same name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> environment(extra);
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  return environment;
}

// The pointers lead into the given strings, which must outlive them unchanged. The null at the end
// closes the list, as posix_spawn requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const ChildOptions& options) : terminateGrace_(options.terminateGrace) {
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (pipe(in) != 0 || pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they are added, so the pipe ends are copied
  // to 0, 1 and 2 before the others are closed.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  if (options.outputFile.empty()) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, options.outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  // Takes precedence over errorFile, and goes to the pipe even when standard output goes to a
  // file.
  if (options.errorsWithOutput) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  } else if (!options.errorFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, options.errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
  }
  // Without this the child would itself hold the writing end of its input and would not see that
  // input end.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> arguments = options.arguments;
  std::vector<std::string> environment = EnvironmentWith(options.environment);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // While the test kept this writing end open, reading the output would not report its end.
  close(out[1]);
  // A child that exits at once closes its input: no SIGPIPE for the test then.
  signal(SIGPIPE, SIG_IGN);
  if (!options.input.empty()) {
    const std::string line = options.input + "\n";
    [[maybe_unused]] ssize_t written = write(in[1], line.data(), line.size());
  }
  close(in[1]);
  output_ = out[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !waited_) {
    if (terminateGrace_ > 0) {
      kill(pid_, SIGTERM);
      Wait(terminateGrace_);
    }
    if (!waited_) {
      kill(pid_, SIGKILL);
      // Collects the killed child, so that it does not stay behind as a zombie.
      Wait(5);
    }
  }
  if (output_ >= 0) close(output_);
}

std::string ChildProcess::ReadLine() {
  std::optional<std::string> line;
  while (!(line = ReadLine(3600)) && !outputEnded_) {
  }
  return line.value_or("");
}

std::optional<std::string> ChildProcess::ReadLine(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Buffered lines are served before the time is looked at, so one that has already arrived is
    // returned even with 0 seconds.
    if (auto at = buffered_.find('\n'); at != std::string::npos) {
      std::string line = buffered_.substr(0, at);
      buffered_.erase(0, at + 1);
      return line;
    }
    if (outputEnded_ || output_ < 0) {
      if (buffered_.empty()) return std::nullopt;
      // A last line without a line end is still handed out, once.
      return std::exchange(buffered_, "");
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd ready{output_, POLLIN, 0};
    // A timeout and an interrupted poll both go round again; the check of the time left ends the
    // loop.
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[4096];
    const ssize_t read = ::read(output_, chunk, sizeof chunk);
    if (read <= 0) {
      outputEnded_ = true;
    } else {
      buffered_.append(chunk, static_cast<std::size_t>(read));
    }
  }
}

void ChildProcess::Signal(int signalNumber) {
  // Once the child has been collected the system may give its pid to another process, so nothing
  // is sent then.
  if (pid_ > 0 && !waited_) kill(pid_, signalNumber);
}

int ChildProcess::Wait(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (pid_ > 0 && Clock::now() < end) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      waited_ = true;
      // A child ended by SIGKILL, signal 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

std::string Program(const char* name) {
  return std::string(ZELVARO_BINARY_DIR) + "/apps/" + name;
}

bool Eventually(const std::function<bool()>& done, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    // /proc/<pid>/stat: "pid (name) state ppid ..."; the name may hold blanks and brackets.
    const std::string stat = ReadFile(entry.path() / "stat");
    const auto open = stat.find('('), close = stat.rfind(')');
    // A process may end between the listing and the read; its text is then empty and it is
    // skipped.
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    pid_t parentOf = 0;
    rest >> state >> parentOf;
    if (parentOf == parent && stat.substr(open + 1, close - open - 1) == name) {
      children.push_back(static_cast<pid_t>(std::stol(id)));
    }
  }
  return children;
}

}  // namespace zelvaro::testing
