#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvaro::testing {

// How a test starts one of the programs.
struct ChildOptions {
  std::vector<std::string> arguments;      // the program's path first
  std::vector<std::string> environment{};  // "NAME=value" entries put before the test's own
  std::string input{};                     // written as one line to standard input, which then ends
  std::string outputFile{};  // standard output appended to this file instead of the output pipe
  std::string errorFile{};   // standard error appended to this file; empty: the test's own
  bool errorsWithOutput = false;  // standard error into the output pipe as well
  // On destruction of a child that was not waited for: seconds it is given to end after
  // SIGTERM before SIGKILL (a back-end stops its match servers on SIGTERM); 0: SIGKILL at once.
  double terminateGrace = 0;
};

// A program run by a test, its standard output read line by line from a pipe.
class ChildProcess {
 public:
  explicit ChildProcess(const ChildOptions& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The next line of standard output without its line end; "" once the output has ended.
  std::string ReadLine();
  // The next line if one comes within `seconds`; none when it did not or the output ended.
  std::optional<std::string> ReadLine(double seconds);
  void Signal(int signalNumber);
  // The exit code (128 + the signal for a killed child), or -1 when it did not end in time.
  int Wait(double seconds);

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
  int output_ = -1;
  bool outputEnded_ = false;
  std::string buffered_;
  double terminateGrace_ = 0;
};

// A program of this build: build/<flavour>/apps/<name>.
std::string Program(const char* name);

// Looks every 100 ms until `done` holds, for at most `seconds`; whether it held.
bool Eventually(const std::function<bool()>& done, double seconds);

// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The processes whose parent is `parent` and whose program name (as the kernel keeps it, at most
// 15 characters) is `name`.
std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name);

}  // namespace zelvaro::testing
