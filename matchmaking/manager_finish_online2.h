#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "matchmaking/MatchResultRewards.h"

namespace zelvaro {

class GameObject;
class manager_online;
class receive_pack;
class SoundManager;

// The result screen of an online match: watches the match state, shows the result panel once
// the match is over, and applies the rewards when the player continues.
class manager_finish_online2 : public Behaviour {
 public:
  manager_online* managerOnline = nullptr;  // manager_online; looked up by tag when not set
  receive_pack* receivePack = nullptr;      // receive_pack
  GameObject* ErrorNetwork = nullptr;       // removed when leaving the scene
  SoundManager* sounds = nullptr;           // "Referee_end", "Match_Won", "Match_Lost"
  int emblems = 4;                          // ligue_sprite's count
  bool one_time1 = true;
  std::string ManagerTag = "manager_online";
  float _nextFindTime = 0;
  ResultPanelView finish;  // the result panel

  void Awake() override;
  void Update() override;
  void FillFinishUI_Safe();
  // Bound to the panel's continue control.
  void continue_rult();
  // For the panel's controls: stops this App's networking (host, client or server), then loads
  // the scene; loadscene2 loads it without stopping anything.
  void loadscene(const std::string& scene);
  void loadscene2(const std::string& scene);

 private:
  void FindManager();
  MatchFinalState Final() const;
};

}  // namespace zelvaro
