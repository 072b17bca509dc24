#pragma once

#include <string>
#include <vector>

#include "common/wire/AccountRecords.h"
#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace zelvaro {

// A short public summary of a player's profile.
struct ProfileSummary {
  std::string username;
  int level = 0;
  int league = 1;       // 1-4
  int champ_value = 0;  // cups
  int wins = 0;
  int goals = 0;
  int goals_un = 0;
  std::string selected_player;  // card key
  std::vector<wire::IntKV> player_hps;
};

// Fetches another player's summary by user name from the back-end.
class ProfileViewLoader : public Behaviour {
 public:
  std::string serverUrl;  // "/tavrin/zelvaro/profile_send/profile_view_get.php" on the back-end
  ProfileSummary currentProfile;
  bool hasProfileData = false;  // currentProfile holds a summary that finished loading
  bool loadFailed = false;      // the last load ended without a summary (the screen's notice)

  void LoadProfileForUsername(const std::string& username);
  // Card points of the card key in the loaded summary, 0 when absent.
  int GetCardHp(const std::string& card_key) const;

 private:
  Routine Load(std::string username);
  bool Take(const std::string& body);
  RoutineHandle loading_;
};

}  // namespace zelvaro
