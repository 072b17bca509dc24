#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "common/http/HttpRequest.h"
#include "engine/Behaviour.h"
#include "match/Role.h"

namespace zelvaro {

// The match a fleet's allocation gives this server, read from its GameServer's annotations.
struct FleetMatch {
  std::string matchId;
  std::string secret;
  std::optional<Role> botSide;  // a lone player's match: the side this server plays itself
};

inline constexpr std::string_view kAgonesSdkPortVariable = "AGONES_SDK_HTTP_PORT";
inline constexpr std::string_view kMatchIdAnnotation = "zelvaro.dev/match-id";
inline constexpr std::string_view kMatchSecretAnnotation = "zelvaro.dev/match-secret";
inline constexpr std::string_view kBotSideAnnotation = "zelvaro.dev/bot-side";

// The Agones SDK gateway on localhost when the environment names its port; nothing when the
// server does not run under Agones.
Result<std::optional<std::string>> AgonesSdkUrl(
    const std::function<std::optional<std::string>(std::string_view)>& environment);

// The match of an allocated GameServer (the gateway's "/gameserver" answer); nothing while it is
// not allocated yet; an error for an answer that cannot be read, an allocation without a match
// or with a bot side other than "player1" and "player2".
Result<std::optional<FleetMatch>> ReadFleetMatch(const std::string& gameServerJson);

// The match server's side of an Agones fleet: reports Ready once the match can be accepted,
// Health every `healthSeconds` of real time, waits for the allocation and hands its match to
// `startMatch`, and reports Shutdown when the App quits (the match has ended). A match that
// cannot be started quits the App with 1.
class AgonesGameServer : public Behaviour {
 public:
  std::string sdkUrl;          // e.g. "http://localhost:9358"
  float healthSeconds = 2.0f;  // Agones' default health check allows 5 s between reports
  float pollSeconds = 0.25f;   // between looks at the GameServer until it is allocated
  int requestSeconds = 2;      // time-out of each gateway call
  std::function<Result<void>(const FleetMatch&)> startMatch;

  void Start() override;
  void OnApplicationQuit() override;

 private:
  Routine ReportHealth();
  Routine AwaitMatch();
  std::shared_ptr<HttpRequest> Post(std::string_view path) const;
};

}  // namespace zelvaro
