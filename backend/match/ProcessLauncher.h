#pragma once

#include "backend/match/MatchLauncher.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace zelvaro::backend {

struct ProcessLauncherOptions {
  std::string host = "127.0.0.1";     // the address phones reach the servers at
  std::string program;                // path of the match server program
  // "{port}" and "{match_id}" are replaced; a match against a bot gets "--bot-side <side>" after
  // them.
  std::vector<std::string> arguments;
  int port_first = 7000;
  int port_last = 7999;
  // A back-end that stops leaves its matches playing to their end (they report it themselves);
  // tests set this to end their stand-in servers with the launcher.
  bool stop_servers_on_exit = false;
  // Given to each server in ZELVARO_MATCH_REPORT_URL: where it reports its match's end.
  std::string report_url;
};

// Starts each match server as a child process on a free UDP port of the range, passes it the
// match secret in the environment (ZELVARO_MATCH_SECRET, never on the command line where every
// local user could read it) and reaps it when it ends. A server inherits nothing of the back-end:
// no descriptor, no blocked or ignored signal, not its session.
class ProcessLauncher final : public MatchLauncher {
 public:
  explicit ProcessLauncher(ProcessLauncherOptions options);
  ~ProcessLauncher() override;

  Result<LaunchedServer> Launch(const MatchToLaunch& match) override;
  void SetEndedCallback(EndedCallback callback) override;
  std::size_t RunningCount();

 private:
  struct Child {
    std::int64_t match_id;
    int port;
  };

  Result<int> PickPort();
  void ReapLoop();

  ProcessLauncherOptions options_;
  std::mutex mutex_;
  std::map<int, Child> children_;  // by process id
  std::set<int> ports_in_use_;
  int next_port_;
  // Held while the callback runs, so that once SetEndedCallback returns the old one is done.
  std::mutex callback_mutex_;
  EndedCallback ended_;
  std::atomic<bool> stopping_{false};
  std::thread reaper_;
};

}  // namespace zelvaro::backend
