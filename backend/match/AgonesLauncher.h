#pragma once

#include "backend/match/MatchLauncher.h"

#include <functional>
#include <string>

namespace zelvaro::backend {

// The allocation metadata a fleet's match server reads its match from (annotations of its
// GameServer object).
inline constexpr const char* kMatchIdAnnotation = "zelvaro.dev/match-id";
inline constexpr const char* kMatchSecretAnnotation = "zelvaro.dev/match-secret";
// Present only for a match against a bot: the side the server plays itself.
inline constexpr const char* kBotSideAnnotation = "zelvaro.dev/bot-side";

struct AgonesLauncherOptions {
  // The allocator service's allocation endpoint. https with mutual TLS; plain http is taken only
  // for a loopback address (a local stand-in).
  std::string allocator_url;
  std::string fleet_namespace = "default";
  std::string fleet = "zelvaro-match";
  std::string client_certificate_file;  // PEM, presented to the allocator
  std::string client_key_file;          // PEM
  std::string ca_file;                  // PEM of the allocator's certificate authority
  int timeout_seconds = 10;
  // Seconds on a monotonic clock for the time-out; empty: the steady real clock.
  std::function<double()> clock;
};

// Refuses settings the launcher cannot run with: no URL, a scheme other than https (or http to
// loopback), https without the certificate files.
Result<void> CheckAgonesLauncherOptions(const AgonesLauncherOptions& options);

// Allocates a Ready game server of the fleet from the Agones allocator for each match and hands
// it the match id, the secret and, against a bot, the bot's side in the allocation's annotations.
// Launch blocks its caller (a back-end worker) for at most the time-out.
//
// The end of a fleet server is seen by Agones, not by this process: the ended callback is never
// called, so matches launched here are not marked ended by the launcher.
class AgonesLauncher final : public MatchLauncher {
 public:
  explicit AgonesLauncher(AgonesLauncherOptions options);

  Result<LaunchedServer> Launch(const MatchToLaunch& match) override;
  // Never called back (see above).
  void SetEndedCallback(EndedCallback) override {}

 private:
  std::string RequestBody(const MatchToLaunch& match) const;

  AgonesLauncherOptions options_;
};

// The server an allocator answer names, or what went wrong in words.
Result<LaunchedServer> ReadAllocation(long status, const std::string& body);

}  // namespace zelvaro::backend
