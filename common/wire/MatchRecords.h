/*
 * Plain data holders whose members are named a second time in their JSON field macro, so a member
 * added to a struct must be added to that list as well.
 */
#pragma once

#include "common/base/JsonRecord.h"

#include <cstdint>
#include <string>

// Records of matchmaking, the match-port lookup and the scene readiness handshake.
namespace zelvaro::wire {

struct JoinResp {
  std::string status;
  std::string ticket;
  int retryAfter = 0;
  std::string message;
  ZELVARO_JSON_FIELDS(status, ticket, retryAfter, message)
};

// `joinToken` is what the phone presents to the match server for its side; empty until matched.
struct WaitResp {
  std::string matchStatus;
  std::string playerRole;
  std::int64_t matchId = 0;
  int retryAfter = 0;
  std::string message;
  std::string joinToken;
  ZELVARO_JSON_FIELDS(matchStatus, playerRole, matchId, retryAfter, message, joinToken)
};

struct CancelResp {
  std::string status;
  std::string message;
  int removed = 0;
  ZELVARO_JSON_FIELDS(status, message, removed)
};

// A default record holds port 0, which is not a port one can connect to, so an unfilled result
// cannot pass for a real address.
struct MatchPortResult {
  int port = 0;
  std::string error;
  std::string message;
  ZELVARO_JSON_FIELDS(port, error, message)
};

// bothReady starts false, so a default or partly filled answer never reads as both sides being
// ready.
struct ReadyResp {
  bool bothReady = false;
  int retryAfter = 0;
  std::string message;
  ZELVARO_JSON_FIELDS(bothReady, retryAfter, message)
};

struct SceneArrivedResponse {
  bool ok = false;
  bool bothArrived = false;
  std::string error;
  ZELVARO_JSON_FIELDS(ok, bothArrived, error)
};

// Carries the members of SceneArrivedResponse plus a status text; ok and bothArrived are separate,
// so both need looking at.
struct ScenePollResponse {
  bool ok = false;
  bool bothArrived = false;
  std::string status;
  std::string error;
  ZELVARO_JSON_FIELDS(ok, bothArrived, status, error)
};

inline constexpr const char* kMatched = "matched";
inline constexpr const char* kRolePlayer1 = "player1";
inline constexpr const char* kRolePlayer2 = "player2";

}  // namespace zelvaro::wire
