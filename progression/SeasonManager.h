#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

// Keeps "season_number" current: fetches it from the back-end, waits, fetches again, for as long
// as its object lives. A changed number switches every season key at once.
class SeasonManager : public Behaviour {
 public:
  std::string seasonApiUrl;  // "/zelvaro/season_number/get_season.php" on the pack-time host
  float checkInterval = 1;   // seconds between fetches

  void Start() override;
  Routine CheckSeasonNumberRoutine();
  Routine GetSeasonNumber();
};

}  // namespace zelvaro
