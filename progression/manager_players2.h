#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "progression/CardScreenView.h"
#include "progression/PlayerCard1v1.h"
#include "progression/ProfileUploadRequest.h"

namespace zelvaro {

class manager_level;
class hps_Manager;

// The card catalogue, the player's collection and the card screen: selecting, upgrading,
// evolving. The catalogue comes from the back-end once per screen, with a fixed fallback.
class manager_players2 : public Behaviour {
 public:
  std::int32_t season_number = 0;
  std::vector<PlayerCard1v1> players;       // the catalogue, in document order
  std::vector<std::string> lockedPlayers;   // card keys, insertion order; they only grow
  std::vector<std::string> unlockedPlayers;
  std::string playersUrl;  // the back-end host with "/tavrin/cart_manager/data/players.json"
  bool dataReady = false;
  ProfileUploadRequest* FullProfileSenderV2 = nullptr;
  manager_level* managerLevel = nullptr;  // manager_level
  hps_Manager* hpsManager = nullptr;      // hps_Manager
  CardScreenView view;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  Routine addplayer2();
  void addplayer2_local();
  void AfterPlayersLoaded();
  void set_one_player();
  void set_level_hp_players();
  void set_setting2();
  void set_setting3();
  void set_head_evolution();
  void setting_player1();
  void setting_info_player_locked(const std::string& name);
  void setting_info_player_onlocked(const std::string& name);
  void select_player(const std::string& name);
  void set_evolution_card(bool offon, const std::string& id_player);
  void level_up_player(const std::string& name);
  void no_level_up(const std::string& name);
  void buy_gold_by_gem(const std::string& name, std::int32_t gem);
  void buy_gem_shop();
  int GetUnlockedCardCount() const;
  static std::int32_t GetPlayerXpRewardForCardLevelUp(rules::Rarity2 rarity,
                                                      std::int32_t cardLevelAfter);

  // The card of that key, or nullptr.
  const PlayerCard1v1* Find(const std::string& key) const;

 private:
  void Fill(std::vector<rules::CardDef> cards);
  CardSlotView SlotOf(const PlayerCard1v1& card, bool withProgress) const;
  void FillInfo(const PlayerCard1v1& card, bool unlocked);
  void ShowLevelUp(const PlayerCard1v1& card);
  bool firstEnable_ = true;
};

// The progress bar of a card: "hp/hpMax", blue below, green with the ready marker when full.
BarField CardBar(std::int32_t points, std::int32_t need);

}  // namespace zelvaro
