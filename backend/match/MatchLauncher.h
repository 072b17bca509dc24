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

// What one launch starts.
struct MatchToLaunch {
  std::int64_t match_id = 0;
  // The match's own key; the server derives the phones' join tokens from it.
  std::string secret;
  // "player1" or "player2": the side the server plays itself with its bot (a lone player's
  // match); empty: two phones play.
  std::string bot_side;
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
  virtual Result<LaunchedServer> Launch(const MatchToLaunch& match) = 0;
  virtual void SetEndedCallback(EndedCallback callback) = 0;
};

}  // namespace zelvaro::backend
