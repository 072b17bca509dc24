#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace zelvaro {

class GameObject;
class Matchmaking;
class Text;

// The main menu's first controller: the search for an opponent (play and cancel with the
// searching caption), the profile sender kept active only for a registered player, and the
// notices other scenes leave (the opponent never arrived; the match server went away).
class manager_menu_plus : public Behaviour {
 public:
  GameObject* FullProfileSenderV2 = nullptr;  // the object carrying the profile senders
  Matchmaking* matchmaking = nullptr;
  GameObject* matching = nullptr;  // the searching panel with the caption and cancel control
  Text* matching1 = nullptr;
  std::string matching1_1 = ".";
  GameObject* null_pl = nullptr;      // opponent-missing notice
  GameObject* server_lost = nullptr;  // match-server-lost notice
  Text* server_lost_text = nullptr;
  // The header: coins and gems (shown only once the store holds them) and the user name.
  Text* gold_value = nullptr;
  Text* gem_value = nullptr;
  Text* username_text = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;

  void play_online();
  void cancel_matching();

 private:
  void SetSenderActive();
  void Caption();
  void RefreshHeader();
};

}  // namespace zelvaro
