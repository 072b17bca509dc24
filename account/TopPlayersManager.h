#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/wire/SocialRecords.h"
#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

// The best players by cups, fetched from the back-end when it starts and then every
// updateInterval seconds; a failed fetch keeps the ranking it had.
class TopPlayersManager : public Behaviour {
 public:
  std::string apiUrl;           // "/quorvel/top_ten2.php" on the back-end
  float updateInterval = 3500;  // seconds between two fetches
  std::vector<wire::PlayerData> topPlayers;  // best first, as the back-end ordered it
  bool lastFetchFailed = false;  // the latest fetch ended in an error (the screen's notice)
  int lists = 0;                 // lists taken from the back-end so far

  const std::vector<wire::PlayerData>& GetTopPlayers() const { return topPlayers; }
  std::optional<wire::PlayerData> GetPlayerAtRank(int index) const;
  // Starts the fetch loop again (beside a running one).
  void update_top();

  void Start() override;

 private:
  Routine FetchLoop();
};

}  // namespace zelvaro
