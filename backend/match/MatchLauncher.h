#pragma once

#include "common/base/Result.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zelvaro::backend {

struct LaunchedServer {
  std::string host;
  int port = 0;
};

// Starts one match server per match. Implementations: local child processes (ProcessLauncher)
// or a fleet allocator (AgonesLauncher); tests use a double.
class MatchLauncher {
 public:
  // Called once per launched server when it ends: "exited" after a normal end, "died" otherwise.
  // Only launchers that see their servers end call it: a fleet launcher never does, and the
  // fleet replaces ended servers by itself.
  using EndedCallback = std::function<void(std::int64_t match_id, const std::string& state)>;

  virtual ~MatchLauncher() = default;
  // `secret` is the match's own key; the server derives the phones' join tokens from it.
  virtual Result<LaunchedServer> Launch(std::int64_t match_id, const std::string& secret) = 0;
  virtual void SetEndedCallback(EndedCallback callback) = 0;
};

}  // namespace zelvaro::backend
