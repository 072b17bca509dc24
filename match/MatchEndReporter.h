#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

// Server: tells the back-end the moment the match is over (its final score, and whether it was
// played or nobody came), signed under the match's secret, so the back-end knows at once on
// every instance and for fleet matches too. One report, tried up to three times a second apart.
class MatchEndReporter : public Behaviour {
 public:
  std::string reportUrl;  // empty: nothing is reported
  std::string matchId;
  std::string secret;

  void Update() override;

 private:
  Routine Report(std::string body);
  bool reported_ = false;
};

}  // namespace zelvaro
