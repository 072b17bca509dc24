#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "common/base/Log.h"
#include "persistence/PrefsStore.h"
#include "tests/persistence/PrefsTestSupport.h"

namespace zelvaro {
namespace {

using testing::ManualSaveScheduler;
using testing::TemporaryDirectory;
using testing::TestLocation;

constexpr int kKeys = 300;  // as written by prefs_save_loop

// The save loop as a child process with its standard output on a pipe.
class SaveLoopProcess {
 public:
  explicit SaveLoopProcess(const std::filesystem::path& directory) {
    int pipe_ends[2];
    EXPECT_EQ(::pipe(pipe_ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    std::string program = ZELVARO_PREFS_SAVE_LOOP;
    std::string argument = directory.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    EXPECT_EQ(::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    output_ = pipe_ends[0];
  }
  ~SaveLoopProcess() { ::close(output_); }

  // Waits until the child reports a blocking save, or the time-out passes.
  void WaitForSave(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (text_.find("saved") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd poller{output_, POLLIN, 0};
      if (::poll(&poller, 1, 10) > 0) ReadSome();
    }
  }
  // Kills the child and returns the highest generation it reported as saved (0 for none).
  int KillAndCollect() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    while (ReadSome()) {
    }
    int highest = 0;
    std::istringstream lines(text_);
    std::string word;
    int generation = 0;
    while (lines >> word >> generation) {
      if (word == "saved") highest = std::max(highest, generation);
    }
    return highest;
  }

 private:
  bool ReadSome() {
    char buffer[4096];
    const ssize_t count = ::read(output_, buffer, sizeof buffer);
    if (count <= 0) return false;
    text_.append(buffer, static_cast<std::size_t>(count));
    return true;
  }

  pid_t pid_ = -1;
  int output_ = -1;
  std::string text_;
};

// Checks that the store holds one whole generation; returns it.
int LoadAndCheck(const std::filesystem::path& directory) {
  ManualSaveScheduler scheduler;
  PrefsStore store(TestLocation(directory), scheduler);
  const int generation = store.GetInt("generation", 0);
  if (generation == 0) {
    EXPECT_EQ(store.Snapshot().size(), 0u);
    return 0;
  }
  EXPECT_EQ(store.Snapshot().size(), static_cast<std::size_t>(kKeys + 2));
  for (int key = 0; key < kKeys; ++key) {
    EXPECT_EQ(store.GetInt("k" + std::to_string(key), -1), generation) << "key " << key;
  }
  EXPECT_EQ(store.GetString("text", ""), "generation " + std::to_string(generation));
  return generation;
}

// Kills a process that saves in a loop at random moments, many times over: each load after a kill
// must find one whole generation, never older than the newest save the process completed or than
// what an earlier load saw.
TEST(PrefsCrash, a_killed_writer_always_leaves_a_whole_state_no_older_than_its_last_save) {
  Logger::SetConsoleEnabled(false);
  TemporaryDirectory directory;
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delay_micros(0, 25000);
  int previous = 0;
  for (int run = 0; run < 80; ++run) {
    SaveLoopProcess child(directory.path());
    // Half of the kills land anywhere, start-up and load included; half after a completed save.
    if (run % 2 == 1) child.WaitForSave(std::chrono::seconds(5));
    std::this_thread::sleep_for(std::chrono::microseconds(delay_micros(random)));
    const int saved = child.KillAndCollect();
    const int loaded = LoadAndCheck(directory.path());
    EXPECT_GE(loaded, saved) << "run " << run;
    EXPECT_GE(loaded, previous) << "run " << run;
    previous = loaded;
  }
  EXPECT_GT(previous, 0);
  Logger::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace zelvaro
