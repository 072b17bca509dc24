#pragma once

#include "common/base/JsonRecord.h"

#include <string>
#include <vector>

// Records of the session heartbeat, the online mode, the maintenance flag, the version, the
// season number, the promotional gift switch and the card catalogue.
namespace zelvaro::wire {

struct ServerResponse {
  std::string status;
  bool duplicate = false;
  int activeCount = 0;
  std::string message;
  ZELVARO_JSON_FIELDS(status, duplicate, activeCount, message)
};

struct GameOnlineModeResponse {
  int game_online_mode = 0;
  ZELVARO_JSON_FIELDS(game_online_mode)
};

struct ServerState {
  bool enabled = false;
  std::string updated_at;
  ZELVARO_JSON_FIELDS(enabled, updated_at)
};

struct VersionResponse {
  std::string version;
  bool checkEnabled = false;
  ZELVARO_JSON_FIELDS(version, checkEnabled)
};

struct SeasonData {
  int season_number = 0;
  ZELVARO_JSON_FIELDS(season_number)
};

struct GameOnlineModeResponse1 {
  int enabled = 0;
  int manager_mili_gift = 0;
  ZELVARO_JSON_FIELDS(enabled, manager_mili_gift)
};

struct PlayerLite {
  std::string id;
  std::string displayName;
  std::string rarity;
  int shoot = 0;
  int speed = 0;
  int jump = 0;
  std::string headKey;
  std::string evolution;
  bool isActive = true;
  ZELVARO_JSON_FIELDS(id, displayName, rarity, shoot, speed, jump, headKey, evolution, isActive)
};

struct PlayersWrapper {
  std::vector<PlayerLite> players;
  ZELVARO_JSON_FIELDS(players)
};

}  // namespace zelvaro::wire
